#!/usr/bin/env bash
# Installs what is missing, builds, runs the short fuzzing step and then the whole test suite
# through ctest. Under CI (CI=true) the build uses the address and undefined-behaviour sanitizers.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
build=build
san=OFF
suites=OFF
if [ "${CI:-}" = "true" ] || [ "${QB_SANITIZE:-}" = "1" ]; then build=build-san; san=ON; fi
# Under CI each test suite runs in one process (a sanitized process takes a good part of a second
# to start and end); elsewhere each test has a ctest test of its own, for ctest -R.
if [ "${CI:-}" = "true" ]; then suites=ON; fi
# The sanitized build is compiled by clang where it is installed: the tests' sources, most of the
# build, compile in about three fifths of g++'s time (the product in four fifths); the everyday
# build goes on with g++, so that both compilers see the code.
compilers=()
if [ $san = ON ] && command -v clang++ >/dev/null 2>&1; then
  compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQB_SANITIZE=$san -DQB_SUITE_TESTS=$suites \
  "${compilers[@]}" >/dev/null
# How long each part took, printed as it ends: seconds of wall time, and of processor time
# (user and system) of the commands it ran.
cpu() { local s; read -ra s </proc/$$/stat; echo $(((s[15] + s[16]) / $(getconf CLK_TCK))); }
last=$SECONDS lastcpu=$(cpu)
phase() {
  local now; now=$(cpu)
  echo "time: $1 $((SECONDS - last)) s, processor $((now - lastcpu)) s"
  last=$SECONDS lastcpu=$now
}
cmake --build "$build" -j "$(nproc)"
phase "build ($build)"

# ---- Fuzzing (only where clang is available) -------------------------------------------------
# Every fuzz/<target>_fuzz.cpp runs 20 seconds under libFuzzer from its seeds in
# fuzz/corpus/<target>/; a crash, a sanitizer report or a hang fails the script.
if command -v clang++ >/dev/null 2>&1; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQB_FUZZ=ON -DQB_TESTS=OFF -DQB_SANITIZE=OFF >/dev/null
  fuzzers=()
  for src in fuzz/*_fuzz.cpp; do fuzzers+=("$(basename "$src" .cpp)"); done
  cmake --build build-fuzz -j "$(nproc)" --target "${fuzzers[@]}" >/dev/null
  phase "fuzz build"
  # The fuzzers run side by side, one per core: each still has a whole core for its 20 seconds.
  fuzz_one() {
    local f=$1 work="build-fuzz/corpus/$1" seeds=()
    mkdir -p "$work"
    [ -d "fuzz/corpus/$f" ] && seeds+=("fuzz/corpus/$f")
    "build-fuzz/fuzz/$f" -max_total_time=20 -timeout=10 -print_final_stats=1 \
      -artifact_prefix="build-fuzz/$f-" "$work" "${seeds[@]}" >"build-fuzz/$f.log" 2>&1
  }
  pids=() codes=()
  for i in "${!fuzzers[@]}"; do
    if [ "$i" -ge "$(nproc)" ]; then
      j=$((i - $(nproc))); codes[$j]=0; wait "${pids[$j]}" || codes[$j]=$?
    fi
    fuzz_one "${fuzzers[$i]}" &
    pids+=($!)
  done
  for i in "${!fuzzers[@]}"; do
    [ -n "${codes[$i]:-}" ] || { codes[$i]=0; wait "${pids[$i]}" || codes[$i]=$?; }
  done
  for i in "${!fuzzers[@]}"; do
    f=${fuzzers[$i]}
    if [ "${codes[$i]}" -ne 0 ]; then
      tail -n 40 "build-fuzz/$f.log" >&2
      echo "FUZZER $f FOUND A PROBLEM (see build-fuzz/$f-*)" >&2
      exit 1
    fi
    echo "fuzz: $f ran 20 seconds, no finding ($(grep -o 'stat::number_of_executed_units: *[0-9]*' "build-fuzz/$f.log" | grep -o '[0-9]*$') inputs)"
  done
  phase "fuzz runs"
fi
# ---- End of fuzzing ----------------------------------------------------------------------------

cd "$build"
status=0
# A suite runs in one process under CI: the kill rounds of every step, sanitized, take several
# minutes of a busy core, so the bound that catches a hang is set well above them.
ctest --output-on-failure -j "$(nproc)" --timeout 1500 || status=$?
phase "tests"
exit $status
