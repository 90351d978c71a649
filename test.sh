#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite through ctest.
# Under CI (CI=true) the build uses the address and undefined-behaviour sanitizers.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
build=build
san=OFF
if [ "${CI:-}" = "true" ] || [ "${QB_SANITIZE:-}" = "1" ]; then build=build-san; san=ON; fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQB_SANITIZE=$san >/dev/null
cmake --build "$build" -j "$(nproc)"
cd "$build"
ctest --output-on-failure -j "$(nproc)" --timeout 600
