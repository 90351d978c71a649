// Storing one ticket of ten bets (the ticket record under a new serial, its lines, the game-mode
// counters and the sold amounts) into tables that already hold 100,000, 1,000,000 or 3,000,000
// ticket lines (a tenth as many tickets) and 250,000 sold amounts, with every index of the sales
// screen open. Each iteration is one ticket stored the F8 way, with or without the final commit of
// every table; median and 99th percentile reported (microseconds).
// Beside the store's time, the cost of its syncs alone, measured right after each store: as many
// data syncs as the store made, each of a file of its own in the same directory just grown by one
// record (the least a sync of a changed table costs); and the ratio of the two: best of the run
// (the quietest store over the quietest syncs) and median of the iterations' own ratios. The time
// the store's own syncs took inside it is shown too (in_store_syncs_us), and the whole process's
// processor time of a store (median_cpu_us). The machine's load average
// is reported with them, and the read and write system calls per ticket (from /proc/self/io; count
// the rest with strace -c -f).
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/baresyncs.h"
#include "bench/benchsession.h"
#include "bench/salesfixture.h"
#include "bench/scratch.h"
#include "bench/wallcpu.h"
#include "datafiles/indices.h"
#include "install/setup.h"
#include "bench/benchdisk.h"
#include "runtime/term/headless.h"
#include "runtime/terminal/terminal.h"
#include "runtime/workarea/workarea.h"
#include "sales/betlist.h"
#include "sales/salestables.h"
#include "sales/ticketsave.h"
#include "shell/session.h"

namespace {

using qbbench::ScratchDir;

const char* const kLots[] = {"ZUL", "CAR", "TAC", "MAN"};
const rt::Date kDay = rt::Date::fromYmd(2026, 1, 2);

// Read and write system calls of this process so far (syscr, syscw of /proc/self/io).
std::pair<double, double> ioCalls() {
  std::ifstream in("/proc/self/io");
  double r = 0, w = 0;
  for (std::string name; in >> name;) {
    double v = 0;
    in >> v;
    if (name == "syscr:") r = v;
    if (name == "syscw:") w = v;
  }
  return {r, w};
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void fill(const std::string& dir, int tickets) {
  install::SetupOptions options;
  options.today = kDay;
  install::SetupResult made = install::createDataDirectory(dir, options);
  if (!made.ok) throw std::runtime_error(made.message);
  {
    rt::fs::Names names(dir);
    rt::WorkArea lot(names), modes(names), limits(names);
    lot.open("LOTERIAS", rt::OpenMode::Exclusive);
    modes.open("TIPOLOTE", rt::OpenMode::Exclusive);
    limits.open("TODO_POR", rt::OpenMode::Exclusive);
    for (const char* l : kLots) {
      // a limit no ticket of the run reaches: the final check passes and every ticket is stored
      limits.append();
      limits.setField("LOTERIA", rt::Value::text(l));
      limits.setField("TIPO", rt::Value::text("3"));
      limits.setField("SIGNO", rt::Value::text(" "));
      limits.setField("BOLIVARES2", rt::Value::number(900, 2));
      lot.append();
      lot.setField("LOTERIA", rt::Value::text(l));
      // open all day, as the demo's lotteries are (a blank closing time counts as passed)
      lot.setField("HORA_APERT", rt::Value::text("00:00A"));
      lot.setField("HORA_CIERR", rt::Value::text("11:59P"));
      modes.append();
      modes.setField("LOTERIA", rt::Value::text(l));
      modes.setField("TIPO", rt::Value::text("3"));
      modes.setField("NO_DIGITOS", rt::Value::number(3));
    }
  }
  qbbench::fillSales(dir, kDay, tickets, {std::begin(kLots), std::end(kLots)});
}

void StoreTicketOfTenBets(benchmark::State& state) {
  ScratchDir dir{"qbstore"};
  const std::string data = dir.path() + "/data";
  fill(data, static_cast<int>(state.range(1) / 10));
  qbbench::BenchSession bs(data, kDay);
  rt::Terminal& terminal = bs.terminal;
  shell::Session& s = bs.s;
  s.g.arch_tem = "CAJA_1";
  datafiles::checkIndexesAtStartup(s);
  sales::SalesState st;
  if (!sales::openSalesTables(s, st)) throw std::runtime_error("open");
  std::mt19937 rng(3);
  qbbench::BareSyncs bare(dir.path());
  std::vector<double> micros, cpuMicros, syncMicros, bareMicros, ratios;
  const uint64_t syncsBefore = qbbench::disk().syncs();
  const auto callsBefore = ioCalls();
  for (auto _ : state) {
    sales::startTicket(st);
    for (int j = 0; j < 10; ++j) {
      std::string n = std::to_string(rng() % 1000);
      n = std::string(3 - n.size(), '0') + n;
      st.ticket.push_back({kLots[rng() % 4], "3", n, rt::Money::ofCents(100), " "});
    }
    const uint64_t syncNanos = qbbench::disk().syncNanos();
    const uint64_t syncCount = qbbench::disk().syncs();
    const qbbench::Window window;
    if (!sales::storeTicketUnprinted(s, st)) {
      state.SkipWithError("a ticket was not stored");
      break;
    }
    if (state.range(0)) terminal.areas().commitAll();
    const qbbench::WallCpu taken = window.taken();
    const double us = taken.wall * 1e6;
    cpuMicros.push_back(taken.cpu * 1e6);
    const double syncUs = static_cast<double>(qbbench::disk().syncNanos() - syncNanos) / 1e3;
    state.SetIterationTime(us / 1e6);
    const double bareUs = bare.run(qbbench::disk().syncs() - syncCount);
    micros.push_back(us);
    syncMicros.push_back(syncUs);
    bareMicros.push_back(bareUs);
    ratios.push_back(us / std::max(bareUs, 1.0));
  }
  if (micros.empty()) return;
  const auto callsAfter = ioCalls();
  const double tickets = static_cast<double>(micros.size());
  double load[3] = {0, 0, 0};
  getloadavg(load, 3);
  state.counters["syncs_per_ticket"] = static_cast<double>(qbbench::disk().syncs() - syncsBefore) / tickets;
  state.counters["read_calls"] = (callsAfter.first - callsBefore.first) / tickets;
  // less the syncs alone's own writes, one per sync
  state.counters["write_calls"] = (callsAfter.second - callsBefore.second) / tickets - state.counters["syncs_per_ticket"];
  state.counters["best_us"] = *std::min_element(micros.begin(), micros.end());
  state.counters["best_syncs_us"] = *std::min_element(bareMicros.begin(), bareMicros.end());
  state.counters["best_ratio"] = state.counters["best_us"] / std::max(1.0, double(state.counters["best_syncs_us"]));
  state.counters["median_syncs_us"] = median(bareMicros);
  state.counters["median_ratio"] = median(ratios);
  state.counters["in_store_syncs_us"] = median(syncMicros);
  state.counters["median_cpu_us"] = median(cpuMicros);
  state.counters["load1"] = load[0];
  std::sort(micros.begin(), micros.end());
  state.counters["lines"] = terminal.areas().area(sales::area::DETASERI).recCount();
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
  terminal.areas().closeAll();
}

}  // namespace

// First argument 1: all tables committed after each ticket (as F2 does); 0: as F8 leaves them.
// Second: the ticket lines the tables hold before the first ticket.
BENCHMARK(StoreTicketOfTenBets)
    ->ArgsProduct({{1, 0}, {100000, 1000000, 3000000}})
    ->Iterations(500)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
