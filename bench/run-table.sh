#!/bin/sh
# The table of the jobs as the user waits for them, measured in one run per size (1,000,000 and
# 3,000,000 lines, or the sizes given), each job beside its floor written apart from the program,
# timed in the same rounds: F2 whole over its one-sync floor (the same records and index pages
# written with one durable redo journal), with the syncs it waits for and the time its tables take
# to be made durable after it (before the sales screen reads its next key), and each job over tables (prize computation, day totals,
# daily list) at 1 and 30 days over its like-for-like floor and its one-thread floor; every ratio
# printed beside the same ratio over the floor without its syncs; the shared appends with two
# indexes over SQLite at the same durability in the same window, and without either side's syncs;
# the first sales screen after a power cut (its five indexes built again) over a plain rebuild of
# the same indexes, with the peak memory of each side's process; four terminals selling at once
# (four processes on one data directory): their F2s and the slowest over the median.
# Each figure is the least, median and greatest of the benchmark's rounds, with the median wall
# time, the median processor time of the whole process and the load average beside it. Printed as
# a Markdown table; each benchmark's file says what its figures cover. Run by hand, on a Release
# build with the benchmarks (-DCMAKE_BUILD_TYPE=Release -DQB_BENCH=ON, target qb_bench).
# Usage: bench/run-table.sh [build directory, default build-rel] [sizes...]
set -eu
build=${1:-build-rel}
[ $# -gt 0 ] && shift
sizes=${*:-1000000 3000000}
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
  if ! "$bin" --benchmark_filter="^(F2AsTheSellerWaits|PrizesOfOneLottery|AgencyDayTotals|DailyListOurs|SharedAppendTwoIndexesVsSqlite|AfterCutFirstSalesScreen|FourTerminalsSelling)/$size/" \
      --benchmark_out="$out/$size.json" --benchmark_out_format=json >"$out/$size.txt" 2>&1; then
    cat "$out/$size.txt" >&2
    exit 1
  fi
  # One benchmark a block of the JSON output, one "key": value a line.
  awk -v size="$size" '
    function num(k) { return (k in v) ? v[k] + 0 : 0 }
    function row(job, figure, lo, med, hi, wall, cpu, load, unit) {
      printf "| %d | %s | %s | %s | %.2f | %.2f | %.2f | %.1f %s | %.1f %s | %.1f |\n", size, job, days, figure, lo, med, hi, wall, unit, cpu, unit, load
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
      if (job == "SharedAppendTwoIndexesVsSqlite") days = "-"
      if (job == "AfterCutFirstSalesScreen") days = 30
      if (v["error_occurred"] == "true") { printf "| %d | %s | %s | error: %s | | | | | | |\n", size, job, days, v["error_message"]; next }
      if (job == "F2AsTheSellerWaits") {
        row("F2", "whole / one-sync floor", num("vs_floor_min"), num("vs_floor_med"), num("vs_floor_max"), num("wall_ms_med"), num("cpu_ms_med"), num("load1"), "ms")
        row("F2", "whole / floor without its sync", num("vs_floor_nosync_min"), num("vs_floor_nosync_med"), num("vs_floor_nosync_max"), num("wall_ms_med"), num("cpu_ms_med"), num("load1"), "ms")
        row("F2", "syncs on the wait", num("syncs_min"), num("syncs_med"), num("syncs_max"), num("wall_ms_med"), num("cpu_ms_med"), num("load1"), "ms")
        row("F2", "tables made durable after it, ms", num("durable_ms_min"), num("durable_ms_med"), num("durable_ms_max"), num("wall_ms_med"), num("cpu_ms_med"), num("load1"), "ms")
      } else if (job == "FourTerminalsSelling") {
        row("F2, four terminals at once", "ms, every F2 of the four", num("f2_ms_min"), num("f2_ms_med"), num("f2_ms_max"), num("f2_ms_med"), num("cpu_ms_med"), num("load1"), "ms")
        printf "| %d | %s | %s | %s | | %.2f | | %.1f ms | %.1f ms | %.1f |\n", size, "F2, four terminals at once", days, "slowest / median", num("slowest_vs_median"), num("f2_ms_med"), num("cpu_ms_med"), num("load1")
      } else if (job == "AfterCutFirstSalesScreen") {
        row("first sales screen after a cut", "/ plain rebuild floor", num("vs_floor_min"), num("vs_floor_med"), num("vs_floor_max"), num("open_ms_med"), num("open_cpu_ms_med"), num("load1"), "ms")
        row("first sales screen after a cut", "peak memory, MB", num("open_peak_mb_min"), num("open_peak_mb_med"), num("open_peak_mb_max"), num("open_ms_med"), num("open_cpu_ms_med"), num("load1"), "ms")
        row("first sales screen after a cut", "plain rebuild floor\047s peak memory, MB", num("floor_peak_mb_min"), num("floor_peak_mb_med"), num("floor_peak_mb_max"), num("floor_ms_med"), num("floor_cpu_ms_med"), num("load1"), "ms")
      } else if (job == "SharedAppendTwoIndexesVsSqlite") {
        row("shared appends", "/ SQLite, same durability", num("vs_sqlite_min"), num("vs_sqlite"), num("vs_sqlite_max"), num("us_per_append"), num("cpu_us_per_append"), num("load"), "µs")
        row("shared appends", "/ SQLite, without syncs", num("vs_sqlite_nosync_min"), num("vs_sqlite_nosync"), num("vs_sqlite_nosync_max"), num("us_per_append"), num("cpu_us_per_append"), num("load"), "µs")
      } else {
        name = job == "PrizesOfOneLottery" ? "prize computation" : job == "AgencyDayTotals" ? "day totals" : "daily list"
        row(name, "/ like-for-like floor", num("vs_floor_min"), num("vs_floor"), num("vs_floor_max"), 1000 * num("ours_s"), 1000 * num("cpu_s"), num("load"), "ms")
        if (job != "DailyListOurs")
          row(name, "/ one-thread floor", num("vs_floor1_min"), num("vs_floor1"), num("vs_floor1_max"), 1000 * num("ours_s"), 1000 * num("cpu_s"), num("load"), "ms")
        if (num("floor_syncs_s_max") > 0)
          row(name, "/ like-for-like floor without its sync", num("vs_floor_nosync_min"), num("vs_floor_nosync"), num("vs_floor_nosync_max"), 1000 * num("ours_s"), 1000 * num("cpu_s"), num("load"), "ms")
      }
    }' "$out/$size.json"
done
