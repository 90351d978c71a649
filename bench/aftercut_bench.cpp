// The first sales screen after a power cut: the five sales indexes (SERIALES, FECHA, DETASERI,
// DETAVEND, NUM_JUGA) carry the unsynced mark of another boot, as a cut in the middle of their
// changes leaves them, and the terminal that opens the sales tables first builds them again (under
// the window that says so). On the demo agency with 1,000,000 or 3,000,000 ticket lines over 30 days.
// Beside it, in the same run, its floor (bench/rebuildfloor.h), written apart from the program: the
// same five indexes built from the same tables by a plain program (read, sort only what is out of
// order, pages written in a stream, one sync each).
// Each side runs in a process of its own, started afresh (the program's side as a terminal starts:
// a session on the directory, the tables opened as the sales screen opens them), so that its peak
// memory is its own: open_ms and floor_ms (least, median and greatest over the iterations), their
// processor times open_cpu_ms and floor_cpu_ms, open_peak_mb and floor_peak_mb (the high-water
// mark of the side's resident set), and vs_floor (the program's time over the floor's, iteration
// by iteration); load1, the load average at the end.
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/benchsession.h"
#include "bench/rebuildfloor.h"
#include "bench/salesfixture.h"
#include "bench/scratch.h"
#include "install/demo.h"
#include "install/setup.h"
#include "runtime/ntx/format.h"
#include "runtime/ntx/unsyncedmark.h"
#include "sales/defaultlottery.h"
#include "sales/salestables.h"
#include "shell/rebuildwindow.h"
#include "shell/session.h"

namespace {

using qbbench::ScratchDir;

const rt::Date kDay = rt::Date::fromYmd(2026, 1, 2);
const char* const kLots[] = {"AUR", "OCA"};
const char* const kIndexes[] = {"SERIALES", "FECHA", "DETASERI", "DETAVEND", "NUM_JUGA"};

constexpr const char* kDirVar = "QB_AFTERCUT_DIR";
constexpr const char* kSideVar = "QB_AFTERCUT_SIDE";
constexpr const char* kOutVar = "QB_AFTERCUT_OUT";

double msSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// The processor time of the whole process (every thread, user and system) so far, in ms.
double cpuMs() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// One side's figures: wall and processor time of the timed work, peak memory of its process.
struct SideRun {
  double ms = 0, cpuMs = 0, peakMb = 0;
};

// ---- the two sides, each in its own process ----

SideRun openAsTheSalesScreen(const std::string& data) {
  qbbench::disk().boot = "boot-after-the-cut";
  qbbench::BenchSession bs(data, kDay);
  shell::Session& s = bs.s;
  s.g.arch_tem = "CAJA_1";
  s.g.tipo_user = "VENDEDOR";
  shell::RebuildsShown window(s);
  sales::SalesState st;
  if (!sales::markClosedLotteries(s)) throw std::runtime_error("LOTERIAS");
  sales::chooseDefaultLottery(s, st);
  const double cpu = cpuMs();
  const auto start = std::chrono::steady_clock::now();
  if (!sales::openSalesTables(s, st)) throw std::runtime_error("open");
  SideRun r;
  r.ms = msSince(start);
  r.cpuMs = cpuMs() - cpu;
  s.t.areas().closeAll();
  return r;
}

SideRun floorOfTheFive(const std::string& data) {
  using Part = qbbench::FloorKeyPart;
  const double cpu = cpuMs();
  const auto start = std::chrono::steady_clock::now();
  const std::string floor = data + "/../FLOOR_";
  qbbench::RebuildFloor::build(data + "/SERIALES.DBF", floor + "SERIALES.NTX", {Part{"SERIAL"}});
  qbbench::RebuildFloor::build(data + "/SERIALES.DBF", floor + "FECHA.NTX", {Part{"FECHA"}});
  qbbench::RebuildFloor::build(data + "/DETASERI.DBF", floor + "DETASERI.NTX", {Part{"SERIAL"}});
  qbbench::RebuildFloor::build(data + "/DETASERI.DBF", floor + "DETAVEND.NTX",
                               {Part{"FECHA"}, Part{"VENDEDOR"}, Part{"LOTERIA"}});
  qbbench::RebuildFloor::build(data + "/NUM_JUGA.DBF", floor + "NUM_JUGA.NTX",
                               {Part{"FECHA", true}, Part{"NO_LISTA"}, Part{"LOTERIA"}, Part{"TIPO"}, Part{"NUMERO"},
                                Part{"SIGNO"}});
  SideRun r;
  r.ms = msSince(start);
  r.cpuMs = cpuMs() - cpu;
  return r;
}

// Run only as the child of AfterCutFirstSalesScreen (its variables set): one side, its time
// written to the file the parent named.
void AfterCutSide(benchmark::State& state) {
  const std::string data = std::getenv(kDirVar), side = std::getenv(kSideVar), out = std::getenv(kOutVar);
  SideRun r;
  for (auto _ : state) r = side == "floor" ? floorOfTheFive(data) : openAsTheSalesScreen(data);
  // The peak of this process's own memory: the high-water mark of its resident set since its
  // start (a forked process's count through getrusage would hold its parent's pages too).
  double peakKb = 0;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) peakKb = std::stod(line.substr(6));
  std::ofstream(out) << r.ms << " " << r.cpuMs << " " << peakKb / 1024 << "\n";
}

// ---- the run ----

// The demo agency with `lines` ticket lines over 30 days and 63 days of sold amounts, every index
// built.
void fill(const std::string& data, int lines) {
  install::SetupOptions options;
  options.today = kDay;
  options.terminals = {"1"};
  install::SetupResult made = install::createDemoDirectory(data, options);
  if (!made.ok) throw std::runtime_error(made.message);
  const int tickets = lines / 10;
  qbbench::fillSales(data, kDay, tickets, {std::begin(kLots), std::end(kLots)}, (tickets + 29) / 30);
  qbbench::BenchSession bs(data, kDay);
  bs.buildIndexes();
}

// The five indexes marked as a power cut in the middle of their changes leaves them.
void markTorn(const std::string& data) {
  qbbench::disk().boot = "boot-of-the-sales";
  for (const char* index : kIndexes) {
    const std::string mark = rt::ntx::unsyncedMark(qbbench::disk());
    std::fstream f(data + "/" + index + ".NTX", std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(rt::ntx::kUnsyncedAt));
    f.write(mark.data(), static_cast<std::streamsize>(mark.size()));
    if (!f) throw std::runtime_error(std::string("mark ") + index);
  }
  qbbench::disk().boot.reset();
}

// Runs one side in a fresh process of this program, which tells its time and its peak memory.
SideRun runSide(const std::string& data, const std::string& side, const std::string& scratch) {
  const std::string out = scratch + "/side.ms";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv(kDirVar, data.c_str(), 1);
    ::setenv(kSideVar, side.c_str(), 1);
    ::setenv(kOutVar, out.c_str(), 1);
    ::execl("/proc/self/exe", "qb_bench", "--benchmark_filter=^AfterCutSide/", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error(side + " side failed");
  SideRun r;
  std::ifstream told(out);
  if (!(told >> r.ms >> r.cpuMs >> r.peakMb)) throw std::runtime_error(side + " side told nothing");
  ::unlink(out.c_str());
  return r;
}

void report(benchmark::State& state, const std::string& name, std::vector<double> v) {
  std::sort(v.begin(), v.end());
  state.counters[name + "_min"] = v.front();
  state.counters[name + "_med"] = v[v.size() / 2];
  state.counters[name + "_max"] = v.back();
}

void AfterCutFirstSalesScreen(benchmark::State& state) {
  ScratchDir dir{"qbcut"};
  const std::string data = dir.path() + "/data";
  fill(data, static_cast<int>(state.range(0)));
  std::vector<double> open, floor, vs, cpu, floorCpu, openPeak, floorPeak;
  for (auto _ : state) {
    markTorn(data);
    const SideRun ours = runSide(data, "open", dir.path());
    const SideRun plain = runSide(data, "floor", dir.path());
    open.push_back(ours.ms);
    floor.push_back(plain.ms);
    vs.push_back(ours.ms / plain.ms);
    cpu.push_back(ours.cpuMs);
    floorCpu.push_back(plain.cpuMs);
    openPeak.push_back(ours.peakMb);
    floorPeak.push_back(plain.peakMb);
    state.SetIterationTime(ours.ms / 1e3);
  }
  report(state, "open_ms", open);
  report(state, "floor_ms", floor);
  report(state, "vs_floor", vs);
  report(state, "open_cpu_ms", cpu);
  report(state, "floor_cpu_ms", floorCpu);
  report(state, "open_peak_mb", openPeak);
  report(state, "floor_peak_mb", floorPeak);
  double load[3] = {0, 0, 0};
  getloadavg(load, 3);
  state.counters["load1"] = load[0];
}

const bool registered = [] {
  if (std::getenv(kDirVar) && std::getenv(kSideVar) && std::getenv(kOutVar))
    benchmark::RegisterBenchmark("AfterCutSide", AfterCutSide)->Iterations(1);
  return true;
}();

}  // namespace

// Argument: the ticket lines the tables hold; each iteration is one cut met (both sides).
BENCHMARK(AfterCutFirstSalesScreen)
    ->Arg(1000000)
    ->Arg(3000000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
