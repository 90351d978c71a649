// Four terminals selling at once: four processes, each a terminal of its own (CAJA_1 … CAJA_4,
// sellers 1 to 4) on one shared data directory, each selling tickets of ten bets of 1.00 on AUR and
// OCA through the sales screen's key dispatch of F2 (the printer check, the look at the ticket's
// lotteries, the re-check of every bet, the sort, the store, the print, the tables made ready, the
// frame), one ticket after the other with nothing between them, as four sellers with queues do.
// The data directory is the demo agency whose tables already hold 100,000, 1,000,000 or 3,000,000
// ticket lines over 1 day or 30 days, the last of them the day of the sale, and 63 days of sold
// amounts of every triple of the two lotteries (the F2 benchmark's fixture), every file of it on
// disk before the terminals start.
// Each terminal opens its sales screen, says it is ready and waits; once all four are ready they are
// let go together, and each times each of its F2s from the key to the screen ready for the next
// ticket (the ticket's tables made durable after it, as the screen does before its next key, untimed). Reported over the F2s of all four: least, median, 90th percentile and greatest wall time
// (f2_ms), the median processor time of the terminal's process over one F2 (cpu_ms_med), the
// slowest over the median (slowest_vs_median, the figure that tells whether a
// terminal queues behind the others), each terminal's own median (terminal_med_ms: least and
// greatest of the four), the tickets stored, and the load average.
#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/benchsession.h"
#include "bench/salesfixture.h"
#include "bench/salesscreen.h"
#include "bench/scratch.h"
#include "install/demo.h"
#include "install/setup.h"
#include "shell/session.h"

namespace {

using qbbench::ScratchDir;

const rt::Date kDay = rt::Date::fromYmd(2026, 1, 2);
const char* const kLots[] = {"AUR", "OCA"};
constexpr int kTerminals = 4;
constexpr int kTicketsEach = 25;

// What the parent tells each terminal's process.
constexpr const char* kDirVar = "QB_FOURTERM_DIR";
constexpr const char* kIdVar = "QB_FOURTERM_ID";
constexpr const char* kOutVar = "QB_FOURTERM_OUT";
constexpr const char* kReadyVar = "QB_FOURTERM_READY";  // the pipe it says it is ready on
constexpr const char* kGoVar = "QB_FOURTERM_GO";        // the pipe whose end lets it go

// ---- one terminal, in a process of its own ----

// Run only as a child of FourTerminalsSelling (its variables set): terminal `id` opens its sales
// screen, says it is ready, waits to be let go, sells its tickets and writes each F2's time, one a
// line, to the file the parent named.
void OneOfFourTerminals(benchmark::State& state) {
  const std::string data = std::getenv(kDirVar), id = std::getenv(kIdVar), out = std::getenv(kOutVar);
  const int ready = std::atoi(std::getenv(kReadyVar)), go = std::atoi(std::getenv(kGoVar));
  std::vector<double> times, cpus;
  for (auto _ : state) {
    rt::printer::DeviceMap devices;
    devices.set("LPT1", data + "/../lpt" + id + ".out");
    qbbench::BenchSession bs(data, kDay, devices);
    shell::Session& s = bs.s;
    s.g.arch_tem = "CAJA_" + id;
    s.g.nven = id;
    s.g.tipo_user = "VENDEDOR";
    sales::SalesState st;
    qbbench::openSalesScreen(s, st);
    std::mt19937 rng(static_cast<unsigned>(std::atoi(id.c_str())));
    const char byte = 1;
    if (::write(ready, &byte, 1) != 1) throw std::runtime_error("ready");
    ::close(ready);  // so that the parent learns at once when a terminal fails before it is ready
    char none;
    if (::read(go, &none, 1) != 0) throw std::runtime_error("go");
    auto cpuMs = [] {
      timespec ts{};
      ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
      return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
    };
    for (int t = 0; t < kTicketsEach; ++t) {
      qbbench::putTicket(s, st, {std::begin(kLots), std::end(kLots)}, rng);
      const double cpu = cpuMs();
      const auto start = std::chrono::steady_clock::now();
      const bool stored = qbbench::pressF2(s, st);
      times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      cpus.push_back(cpuMs() - cpu);
      if (!stored) throw std::runtime_error("a ticket was not stored");
      qbbench::beforeTheNextKey(s, st);  // with the screen ready: not part of the F2 timed
    }
    s.t.areas().closeAll();
  }
  std::ofstream told(out);
  for (size_t k = 0; k < times.size(); ++k) told << times[k] << " " << cpus[k] << "\n";
}

// ---- the run ----

void fill(const std::string& dir, int tickets, int days) {
  install::SetupOptions options;
  options.today = kDay;
  options.terminals = {"1", "2", "3", "4"};
  install::SetupResult made = install::createDemoDirectory(dir, options);
  if (!made.ok) throw std::runtime_error(made.message);
  qbbench::fillSales(dir, kDay, tickets, {std::begin(kLots), std::end(kLots)}, (tickets + days - 1) / days);
  qbbench::BenchSession bs(dir, kDay);
  bs.buildIndexes();
  // Every file of the fixture on disk before the terminals sell, as an agency's tables long are:
  // else the first ticket's forcing of its tables writes out the hundreds of megabytes the fixture
  // left in the machine's cache, and the first F2 of every terminal waits for that.
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) throw std::runtime_error("sync " + entry.path().string());
    ::close(fd);
  }
  const int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d < 0 || ::fsync(d) != 0) throw std::runtime_error("sync " + dir);
  ::close(d);
}

double at(const std::vector<double>& sorted, double q) {
  return sorted[std::min(sorted.size() - 1, static_cast<size_t>(q * static_cast<double>(sorted.size())))];
}

void FourTerminalsSelling(benchmark::State& state) {
  ScratchDir dir{"qbfour"};
  const std::string data = dir.path() + "/data";
  fill(data, static_cast<int>(state.range(0) / 10), static_cast<int>(state.range(1)));
  std::vector<double> all, cpus, medians;
  for (auto _ : state) {
    int ready[2], go[2];
    if (::pipe(ready) != 0 || ::pipe(go) != 0) throw std::runtime_error("pipe");
    std::vector<pid_t> pids;
    for (int k = 1; k <= kTerminals; ++k) {
      // the child's environment made before the fork: between the fork and the exec it only
      // closes the pipes' other ends
      const std::string id = std::to_string(k);
      std::vector<std::string> env;
      for (char** e = environ; *e; ++e) env.emplace_back(*e);
      env.push_back(std::string(kDirVar) + "=" + data);
      env.push_back(std::string(kIdVar) + "=" + id);
      env.push_back(std::string(kOutVar) + "=" + dir.path() + "/f2." + id);
      env.push_back(std::string(kReadyVar) + "=" + std::to_string(ready[1]));
      env.push_back(std::string(kGoVar) + "=" + std::to_string(go[0]));
      std::vector<char*> envp;
      for (std::string& e : env) envp.push_back(e.data());
      envp.push_back(nullptr);
      char name[] = "qb_bench", filter[] = "--benchmark_filter=^OneOfFourTerminals/";
      char* argv[] = {name, filter, nullptr};
      // what it prints kept apart, told only when it fails
      const int said = ::open((dir.path() + "/said." + id).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (said < 0) throw std::runtime_error("said");
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::close(ready[0]);
        ::close(go[1]);
        ::dup2(said, 1);
        ::dup2(said, 2);
        ::execve("/proc/self/exe", argv, envp.data());
        ::_exit(127);
      }
      ::close(said);
      if (pid < 0) throw std::runtime_error("fork");
      pids.push_back(pid);
    }
    ::close(ready[1]);
    ::close(go[0]);
    // every terminal at its sales screen before any sells: a byte from each, or the end of the
    // pipe when one of them failed first
    int readyCount = 0;
    for (char byte; readyCount < kTerminals && ::read(ready[0], &byte, 1) == 1;) ++readyCount;
    ::close(ready[0]);
    ::close(go[1]);  // lets them go
    bool failed = readyCount != kTerminals;
    for (pid_t pid : pids) {
      int status = 0;
      if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) failed = true;
    }
    if (failed) {
      for (int k = 1; k <= kTerminals; ++k) {
        std::ifstream said(dir.path() + "/said." + std::to_string(k));
        std::cerr << "terminal " << k << ":\n" << said.rdbuf();
      }
      state.SkipWithError("a terminal failed");
      return;
    }
    for (int k = 1; k <= kTerminals; ++k) {
      std::vector<double> own;
      std::ifstream told(dir.path() + "/f2." + std::to_string(k));
      for (double ms, cpu; told >> ms >> cpu;) {
        own.push_back(ms);
        cpus.push_back(cpu);
      }
      if (own.size() != static_cast<size_t>(kTicketsEach)) {
        state.SkipWithError("a terminal told too few tickets");
        return;
      }
      std::sort(own.begin(), own.end());
      medians.push_back(own[own.size() / 2]);
      all.insert(all.end(), own.begin(), own.end());
    }
    state.SetIterationTime(1e-3 * std::accumulate(all.begin(), all.end(), 0.0) / static_cast<double>(all.size()));
  }
  std::sort(all.begin(), all.end());
  std::sort(medians.begin(), medians.end());
  std::sort(cpus.begin(), cpus.end());
  state.counters["f2_ms_min"] = all.front();
  state.counters["f2_ms_med"] = at(all, 0.5);
  state.counters["f2_ms_p90"] = at(all, 0.9);
  state.counters["f2_ms_max"] = all.back();
  state.counters["cpu_ms_med"] = at(cpus, 0.5);
  state.counters["slowest_vs_median"] = all.back() / at(all, 0.5);
  state.counters["terminal_med_ms_min"] = medians.front();
  state.counters["terminal_med_ms_max"] = medians.back();
  state.counters["tickets"] = static_cast<double>(all.size());
  double load[3] = {0, 0, 0};
  getloadavg(load, 3);
  state.counters["load1"] = load[0];
}

const bool registered = [] {
  if (std::getenv(kDirVar) && std::getenv(kIdVar) && std::getenv(kOutVar) && std::getenv(kReadyVar) &&
      std::getenv(kGoVar))
    benchmark::RegisterBenchmark("OneOfFourTerminals", OneOfFourTerminals)->Iterations(1);
  return true;
}();

}  // namespace

// Arguments: the ticket lines the tables hold before the first ticket, the days they cover; one
// iteration, in which each of the four terminals sells its tickets.
BENCHMARK(FourTerminalsSelling)
    ->ArgsProduct({{100000, 1000000, 3000000}, {1, 30}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
