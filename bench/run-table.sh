#!/bin/sh
# The table of the jobs as the user waits for them, measured in one run per size (100,000,
# 1,000,000 and 3,000,000 lines, or the sizes given): F2 whole over its syncs, and each job over
# tables (prize computation, day totals, daily list) at 1 and 30 days over its like-for-like floor
# and over its one-thread floor, each figure the least, median and greatest of the benchmark's
# rounds, with the median wall time, the median processor time of the whole process and the load
# average beside it. Printed as a Markdown table; each benchmark's file says what its figures
# cover. Run by hand, on a Release build with the benchmarks (-DCMAKE_BUILD_TYPE=Release
# -DQB_BENCH=ON, target qb_bench), at a quiet moment.
# Usage: bench/run-table.sh [build directory, default build-rel] [sizes...]
set -eu
build=${1:-build-rel}
[ $# -gt 0 ] && shift
sizes=${*:-100000 1000000 3000000}
bin=$build/bench/qb_bench
if [ ! -x "$bin" ]; then
  echo "run-table: no $bin (configure with -DQB_BENCH=ON and build qb_bench)" >&2
  exit 1
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT INT TERM

echo "| lines | job | days | figure | min | median | max | wall (median) | cpu (median) | load |"
echo "|---:|---|---:|---|---:|---:|---:|---:|---:|---:|"
for size in $sizes; do
  if ! "$bin" --benchmark_filter="^(F2AsTheSellerWaits|PrizesOfOneLottery|AgencyDayTotals|DailyListOurs)/$size/" \
      --benchmark_out="$out/$size.json" --benchmark_out_format=json >"$out/$size.txt" 2>&1; then
    cat "$out/$size.txt" >&2
    exit 1
  fi
  # One benchmark a block of the JSON output, one "key": value a line.
  awk -v size="$size" '
    function num(k) { return (k in v) ? v[k] + 0 : 0 }
    function row(job, figure, lo, med, hi, wall, cpu, load) {
      printf "| %d | %s | %s | %s | %.2f | %.2f | %.2f | %.1f ms | %.1f ms | %.1f |\n", size, job, days, figure, lo, med, hi, wall, cpu, load
    }
    /^    \{/ { split("", v); inside = 1; next }
    inside && /^      "[A-Za-z0-9_]+": / {
      key = $1; gsub(/[":]/, "", key)
      val = $0; sub(/^[^:]*: /, "", val); sub(/,$/, "", val); gsub(/"/, "", val)
      v[key] = val
      next
    }
    inside && /^    \}/ {
      inside = 0
      split(v["name"], part, "/"); job = part[1]; days = part[3]
      if (v["error_occurred"] == "true") { printf "| %d | %s | %s | error: %s | | | | | | |\n", size, job, days, v["error_message"]; next }
      if (job == "F2AsTheSellerWaits") {
        row("F2", "whole / its syncs", num("ratio_min"), num("ratio_med"), num("ratio_max"), num("wall_ms_med"), num("cpu_ms_med"), num("load1"))
      } else {
        name = job == "PrizesOfOneLottery" ? "prize computation" : job == "AgencyDayTotals" ? "day totals" : "daily list"
        row(name, "/ like-for-like floor", num("vs_floor_min"), num("vs_floor"), num("vs_floor_max"), 1000 * num("ours_s"), 1000 * num("cpu_s"), num("load"))
        row(name, "/ one-thread floor", num("vs_floor1_min"), num("vs_floor1"), num("vs_floor1_max"), 1000 * num("ours_s"), 1000 * num("cpu_s"), num("load"))
      }
    }' "$out/$size.json"
done
