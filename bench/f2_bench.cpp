// F2 as the seller waits: from the key to the ticket printed (to a file) and the sales screen ready
// for the next ticket, through the key dispatch of the sales screen (the printer check, the look at
// the ticket's lotteries, the re-check of every bet, the sort, the store, the print, the sales
// tables made ready again, the frame drawn), on the demo agency whose tables already hold 100,000,
// 1,000,000 or 3,000,000 ticket lines (a tenth as many tickets) over 1 day or 30 days, the last of
// them the day of the sale, and 126,000 sold amounts.
// Every ticket is ten bets of 1.00 on AUR and OCA.
// Beside it, in the same run, its syncs alone: every fsync and fdatasync the process makes is
// counted and timed here (the functions of the C library are stood in for by this file's own, which
// make the same system calls), so that no sync of any layer is missed. Reported per size, over the
// tickets of the run: least, median and greatest of the whole F2 (wall_ms), of the time inside its
// syncs (syncs_ms), of their ratio (ratio, ticket by ticket), of the whole process's processor time
// (cpu_ms); the syncs per ticket, and the load average.
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/benchsession.h"
#include "bench/salesfixture.h"
#include "bench/scratch.h"
#include "install/demo.h"
#include "install/setup.h"
#include "runtime/keys/keys.h"
#include "sales/betlist.h"
#include "sales/defaultlottery.h"
#include "sales/frame.h"
#include "sales/functionkeys.h"
#include "sales/salestables.h"
#include "shell/session.h"

namespace {

std::atomic<uint64_t> syncCalls{0};
std::atomic<uint64_t> syncNanos{0};

long countedSync(long call, int fd) {
  const auto start = std::chrono::steady_clock::now();
  const long r = ::syscall(call, fd);
  const auto took = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
  syncNanos.fetch_add(static_cast<uint64_t>(took.count()), std::memory_order_relaxed);
  syncCalls.fetch_add(1, std::memory_order_relaxed);
  return r;
}

}  // namespace

extern "C" int fsync(int fd) { return static_cast<int>(countedSync(SYS_fsync, fd)); }
extern "C" int fdatasync(int fd) { return static_cast<int>(countedSync(SYS_fdatasync, fd)); }

namespace {

using qbbench::ScratchDir;

const rt::Date kDay = rt::Date::fromYmd(2026, 1, 2);
const char* const kLots[] = {"AUR", "OCA"};

double processCpuNanos() {
  struct timespec ts;
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e9 + static_cast<double>(ts.tv_nsec);
}

// The demo agency with `tickets` tickets of ten lines over `days` days up to the day and 63 days of
// sold amounts of every triple of its two triple lotteries.
void fill(const std::string& dir, int tickets, int days) {
  install::SetupOptions options;
  options.today = kDay;
  options.terminals = {"1"};
  install::SetupResult made = install::createDemoDirectory(dir, options);
  if (!made.ok) throw std::runtime_error(made.message);
  qbbench::fillSales(dir, kDay, tickets, {std::begin(kLots), std::end(kLots)}, (tickets + days - 1) / days);
}

// A triple the demo sells up to the lottery's limit (not one of the numbers with a limit of its own).
std::string freeTriple(std::mt19937& rng) {
  for (;;) {
    const int n = static_cast<int>(rng() % 1000);
    if (n == 0 || n == 123 || n == 777) continue;
    std::string text = std::to_string(n);
    return std::string(3 - text.size(), '0') + text;
  }
}

struct Spread {
  double least, median, greatest;
};

Spread spread(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v.front(), v[v.size() / 2], v.back()};
}

void report(benchmark::State& state, const std::string& name, const std::vector<double>& v) {
  const Spread s = spread(v);
  state.counters[name + "_min"] = s.least;
  state.counters[name + "_med"] = s.median;
  state.counters[name + "_max"] = s.greatest;
}

void F2AsTheSellerWaits(benchmark::State& state) {
  ScratchDir dir{"qbf2"};
  const std::string data = dir.path() + "/data";
  fill(data, static_cast<int>(state.range(0) / 10), static_cast<int>(state.range(1)));
  rt::printer::DeviceMap devices;
  const std::string printed = dir.path() + "/lpt1.out";
  devices.set("LPT1", printed);
  qbbench::BenchSession bs(data, kDay, devices);
  shell::Session& s = bs.s;
  s.g.arch_tem = "CAJA_1";
  s.g.tipo_user = "VENDEDOR";
  bs.buildIndexes();
  // The sales screen as it opens (VENTAS6): the closing flags, the default lottery and the
  // ticket texts, the tables, the frame, an empty ticket.
  sales::SalesState st;
  if (!sales::markClosedLotteries(s)) throw std::runtime_error("LOTERIAS");
  sales::chooseDefaultLottery(s, st);
  if (!sales::OPEN_DBF(s, st)) throw std::runtime_error("open");
  sales::PANVENTAS(s, st, false);
  sales::startTicket(st);

  std::mt19937 rng(5);
  std::vector<double> wall, syncs, ratio, cpu, count;
  for (auto _ : state) {
    state.PauseTiming();
    s.t.keyboard().clearTypeAhead();
    sales::startTicket(st);
    for (int j = 0; j < 10; ++j) st.ticket.push_back({kLots[rng() % 2], "3", freeTriple(rng), 1.0, " "});
    st.i = sales::CALC_TOP_I(st);
    sales::REPANT(s, st);
    const double serial = st.ser;
    state.ResumeTiming();

    const uint64_t callsBefore = syncCalls.load();
    const uint64_t nanosBefore = syncNanos.load();
    const double cpuBefore = processCpuNanos();
    const auto start = std::chrono::steady_clock::now();
    const sales::KeyAction action = sales::dispatchKey(s, st, rt::key::F2, sales::FieldEnded::Lottery);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const double cpuMs = (processCpuNanos() - cpuBefore) / 1e6;
    const double syncMs = static_cast<double>(syncNanos.load() - nanosBefore) / 1e6;
    if (action != sales::KeyAction::Restart || st.bets() != 0 || st.ser <= serial) {
      state.SkipWithError("a ticket was not stored");
      break;
    }
    wall.push_back(ms);
    syncs.push_back(syncMs);
    ratio.push_back(ms / std::max(syncMs, 1e-3));
    cpu.push_back(cpuMs);
    count.push_back(static_cast<double>(syncCalls.load() - callsBefore));
  }
  if (wall.empty()) return;
  if (std::filesystem::file_size(printed) == 0) state.SkipWithError("nothing printed");
  report(state, "wall_ms", wall);
  report(state, "syncs_ms", syncs);
  report(state, "ratio", ratio);
  report(state, "cpu_ms", cpu);
  report(state, "syncs", count);
  double load[3] = {0, 0, 0};
  getloadavg(load, 3);
  state.counters["load1"] = load[0];
  state.counters["lines"] = s.t.areas().area(sales::area::DETASERI).recCount();
  state.counters["days"] = static_cast<double>(state.range(1));
  s.t.areas().closeAll();
}

}  // namespace

// Arguments: the ticket lines the tables hold before the first ticket, the days they cover; each
// iteration is one ticket.
BENCHMARK(F2AsTheSellerWaits)
    ->ArgsProduct({{100000, 1000000, 3000000}, {1, 30}})
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond);
