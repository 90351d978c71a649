// What every benchmark reports of a timed window: its wall time and the processor time the whole
// process took meanwhile (every thread, user and system: a job's worker threads count, and so do
// its system calls), never the calling thread's alone.
#pragma once
#include <sys/resource.h>
#include <time.h>

#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/scratch.h"

namespace qbbench {

// The processor time of the whole process so far (user and system, every thread).
inline double processSeconds() {
  timespec ts;
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// The system part of it alone.
inline double systemSeconds() {
  rusage u;
  ::getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_stime.tv_sec) + static_cast<double>(u.ru_stime.tv_usec) / 1e6;
}

// A window's wall time and the process's processor time over it.
struct WallCpu {
  double wall = 0, cpu = 0;
};

// Started when made; taken() gives the window so far.
class Window {
 public:
  Window() : wall_(Clock::now()), cpu_(processSeconds()) {}
  WallCpu taken() const { return {secondsSince(wall_), processSeconds() - cpu_}; }

 private:
  Clock::time_point wall_;
  double cpu_;
};

// The least wall time and the least processor time of several rounds, each taken apart (the
// quietest round of each).
struct Least {
  WallCpu least{1e9, 1e9};
  void add(const WallCpu& w) {
    least.wall = std::min(least.wall, w.wall);
    least.cpu = std::min(least.cpu, w.cpu);
  }
};

// Sets `<name>_s` (wall) and `<name>_cpu_s` (the process's processor time) on the state.
inline void report(benchmark::State& state, const std::string& name, const WallCpu& w) {
  state.counters[name + "_s"] = w.wall;
  state.counters[name + "_cpu_s"] = w.cpu;
}

// The values of several rounds: the least, the median and the greatest.
struct Spread {
  double min = 0, med = 0, max = 0;
};
inline Spread spreadOf(std::vector<double> v) {
  if (v.empty()) return {};
  std::sort(v.begin(), v.end());
  return {v.front(), v[v.size() / 2], v.back()};
}

// Sets `<name>` to the median of the rounds' values, `<name>_min` and `<name>_max` to the least and
// the greatest.
inline void reportSpread(benchmark::State& state, const std::string& name, const std::vector<double>& values) {
  const Spread s = spreadOf(values);
  state.counters[name] = s.med;
  state.counters[name + "_min"] = s.min;
  state.counters[name + "_max"] = s.max;
}

// The rounds of a job beside its floors: in each round the job (wall and processor time), its floor
// on the job's threads ("floor") and on one ("floor1"), each without syncs, and the syncs the floor
// makes ("syncs": 0 for a job that forces nothing to disk, else the floor's own, never the job's
// count), each floor's ratio taken with the floor's syncs ("vs_floor", "vs_floor1") and without
// ("vs_floor_nosync"); reported as least, median and greatest.
struct JobRounds {
  std::vector<double> ours, cpu, floor, floor1, syncs, vsFloor, vsFloor1, vsNoSync;
  void add(const WallCpu& job, double floorSeconds, double floor1Seconds, double syncSeconds = 0) {
    ours.push_back(job.wall);
    cpu.push_back(job.cpu);
    floor.push_back(floorSeconds);
    floor1.push_back(floor1Seconds);
    syncs.push_back(syncSeconds);
    vsFloor.push_back(job.wall / (floorSeconds + syncSeconds));
    vsFloor1.push_back(job.wall / (floor1Seconds + syncSeconds));
    vsNoSync.push_back(job.wall / floorSeconds);
  }
  double median() const { return spreadOf(ours).med; }
  void report(benchmark::State& state) const {
    reportSpread(state, "ours_s", ours);
    reportSpread(state, "cpu_s", cpu);
    reportSpread(state, "floor_s", floor);
    reportSpread(state, "floor1_s", floor1);
    reportSpread(state, "vs_floor", vsFloor);
    reportSpread(state, "vs_floor1", vsFloor1);
    reportSpread(state, "vs_floor_nosync", vsNoSync);
    reportSpread(state, "floor_syncs_s", syncs);
  }
};

// The machine's load average over the last minute, for the figures' context.
inline double loadAverage() {
  double load[3] = {0, 0, 0};
  return ::getloadavg(load, 3) > 0 ? load[0] : 0;
}

}  // namespace qbbench
