// F2 as the seller waits: from the key to the ticket printed (to a file) and the sales screen ready
// for the next ticket, through the key dispatch of the sales screen (the printer check, the look at
// the ticket's lotteries, the re-check of every bet, the sort, the store, the print, the sales
// tables made ready again, the frame drawn), on the demo agency whose tables already hold 100,000,
// 1,000,000 or 3,000,000 ticket lines (a tenth as many tickets) over 1 day or 30 days, the last of
// them the day of the sale, and 126,000 sold amounts.
// Every ticket is ten bets of 1.00 on AUR and OCA.
// Beside it, ticket by ticket in the same run, its floor (bench/onesyncfloor.h), written apart from
// the program: a plain program that writes the same records and index pages with one durable redo
// journal, one sync: the ticket record and its count, the ten lines in one write and their count,
// the counters record of each lottery of the ticket, the sold-amount record of each number (every
// number the ticket sells has its record today already, as the fixture leaves them), a leaf page of
// each index the ticket's keys go into (SERIALES, FECHA, DETASERI, DETAVEND), all in a journal
// forced to disk, then in place in files of its own as large as the tables.
// Every fsync and fdatasync the process makes is counted and timed here too (the functions of the
// C library are stood in for by this file's own, which make the same system calls), so that no
// sync of any layer is missed. Reported per size, over the tickets of the run: least, median and
// greatest of the whole F2 (wall_ms), of the floor (floor_ms) and of the floor without its sync
// (floor_nosync_ms), of F2 over the floor (vs_floor, ticket by ticket) and over the floor without
// its sync (vs_floor_nosync), of the time inside F2's syncs (syncs_ms) and of F2 over it (ratio), of
// the whole process's processor time (cpu_ms); the syncs per ticket, and the load average. Apart
// from F2, after it: the ticket's tables made durable as the sales screen does before it reads the
// next key (durable_ms, durable_syncs).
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
#include "bench/onesyncfloor.h"
#include "bench/salesfixture.h"
#include "bench/salesscreen.h"
#include "bench/scratch.h"
#include "dictionary/agencyfiles.h"
#include "install/demo.h"
#include "install/setup.h"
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

// `asTheProgram`: the printer as the program's start-up sets it (LPT1 unmapped, its stand-in file
// LPT1_1.PRN in the data directory, the agency's own files refused); else LPT1 mapped to a file
// beside the data directory.
void runF2(benchmark::State& state, bool asTheProgram) {
  ScratchDir dir{"qbf2"};
  const std::string data = dir.path() + "/data";
  fill(data, static_cast<int>(state.range(0) / 10), static_cast<int>(state.range(1)));
  rt::printer::DeviceMap devices;
  const std::string printed = asTheProgram ? data + "/LPT1_1.PRN" : dir.path() + "/lpt1.out";
  if (!asTheProgram) devices.set("LPT1", printed);
  qbbench::BenchSession bs(data, kDay, devices);
  shell::Session& s = bs.s;
  if (asTheProgram) {
    s.t.printer().setDeviceFileTag("1");
    s.t.printer().refuseFiles(dictionary::isAgencyFile);
  }
  s.g.arch_tem = "CAJA_1";
  s.g.tipo_user = "VENDEDOR";
  bs.buildIndexes();
  sales::SalesState st;
  qbbench::openSalesScreen(s, st);

  // The floor's files, beside the data directory.
  qbbench::FloorTable floorSerials(dir.path(), "SER", data + "/SERIALES.DBF", {data + "/SERIALES.NTX", data + "/FECHA.NTX"});
  qbbench::FloorTable floorLines(dir.path(), "DET", data + "/DETASERI.DBF", {data + "/DETASERI.NTX", data + "/DETAVEND.NTX"});
  qbbench::FloorTable floorModes(dir.path(), "MOD", data + "/TIPOLOTE.DBF", {});
  qbbench::FloorTable floorSold(dir.path(), "NUM", data + "/NUM_JUGA.DBF", {});
  qbbench::OneSyncStep floorStep(dir.path() + "/FLOOR.JRN");
  std::mt19937 floorRng(7);

  std::mt19937 rng(5);
  std::vector<double> wall, syncs, ratio, cpu, count, floorMs, floorNoSyncMs, vsFloor, vsFloorNoSync, durableMs,
      durableSyncs;
  for (auto _ : state) {
    state.PauseTiming();
    qbbench::putTicket(s, st, {std::begin(kLots), std::end(kLots)}, rng);
    const std::vector<shell::Bet> bets = st.ticket;
    state.ResumeTiming();

    const uint64_t callsBefore = syncCalls.load();
    const uint64_t nanosBefore = syncNanos.load();
    const double cpuBefore = processCpuNanos();
    const auto start = std::chrono::steady_clock::now();
    const bool stored = qbbench::pressF2(s, st);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const double cpuMs = (processCpuNanos() - cpuBefore) / 1e6;
    const double syncMs = static_cast<double>(syncNanos.load() - nanosBefore) / 1e6;
    const uint64_t calls = syncCalls.load() - callsBefore;
    if (!stored) {
      state.SkipWithError("a ticket was not stored");
      break;
    }
    // What the sales screen does next, with the screen ready and before it reads the next key: the
    // ticket's tables made durable. Timed apart: the seller waits for it only with a key typed.
    const uint64_t durableCallsBefore = syncCalls.load();
    const auto durableStart = std::chrono::steady_clock::now();
    qbbench::beforeTheNextKey(s, st);
    durableMs.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - durableStart).count());
    durableSyncs.push_back(static_cast<double>(syncCalls.load() - durableCallsBefore));
    // The floor of the same ticket: its records and pages through one durable journal.
    floorStep.append(floorSerials, 1);
    for (size_t i = 0; i < floorSerials.indexCount(); ++i) floorStep.page(floorSerials, i, floorRng);
    floorStep.append(floorLines, 10);
    for (size_t i = 0; i < floorLines.indexCount(); ++i) floorStep.page(floorLines, i, floorRng);
    std::vector<std::string> lotteries, numbers;
    for (const shell::Bet& b : bets) {
      if (std::find(lotteries.begin(), lotteries.end(), b.lottery) == lotteries.end()) lotteries.push_back(b.lottery);
      if (std::find(numbers.begin(), numbers.end(), b.lottery + b.number) == numbers.end()) numbers.push_back(b.lottery + b.number);
    }
    for (size_t i = 0; i < lotteries.size(); ++i) floorStep.change(floorModes, static_cast<uint32_t>(1 + i));
    for (size_t i = 0; i < numbers.size(); ++i)
      floorStep.change(floorSold, 1 + static_cast<uint32_t>(floorRng() % floorSold.count()));
    const qbbench::OneSyncStep::Taken floor = floorStep.run();
    floorMs.push_back(floor.whole * 1e3);
    floorNoSyncMs.push_back((floor.whole - floor.sync) * 1e3);
    vsFloor.push_back(ms / (floor.whole * 1e3));
    vsFloorNoSync.push_back(ms / std::max((floor.whole - floor.sync) * 1e3, 1e-3));

    wall.push_back(ms);
    syncs.push_back(syncMs);
    ratio.push_back(ms / std::max(syncMs, 1e-3));
    cpu.push_back(cpuMs);
    count.push_back(static_cast<double>(calls));
  }
  if (wall.empty()) return;
  if (std::filesystem::file_size(printed) == 0) state.SkipWithError("nothing printed");
  report(state, "wall_ms", wall);
  report(state, "floor_ms", floorMs);
  report(state, "floor_nosync_ms", floorNoSyncMs);
  report(state, "vs_floor", vsFloor);
  report(state, "vs_floor_nosync", vsFloorNoSync);
  report(state, "syncs_ms", syncs);
  report(state, "ratio", ratio);
  report(state, "cpu_ms", cpu);
  report(state, "syncs", count);
  report(state, "durable_ms", durableMs);
  report(state, "durable_syncs", durableSyncs);
  double load[3] = {0, 0, 0};
  getloadavg(load, 3);
  state.counters["load1"] = load[0];
  state.counters["lines"] = s.t.areas().area(sales::area::DETASERI).recCount();
  state.counters["days"] = static_cast<double>(state.range(1));
  s.t.areas().closeAll();
}

void F2AsTheSellerWaits(benchmark::State& state) { runF2(state, false); }
void F2AsTheProgramPrints(benchmark::State& state) { runF2(state, true); }

}  // namespace

// Arguments: the ticket lines the tables hold before the first ticket, the days they cover; each
// iteration is one ticket.
BENCHMARK(F2AsTheSellerWaits)
    ->ArgsProduct({{100000, 1000000, 3000000}, {1, 30}})
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond);
// The same F2 with the printer as the program sets it up.
BENCHMARK(F2AsTheProgramPrints)
    ->ArgsProduct({{100000, 1000000}, {1}})
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond);
