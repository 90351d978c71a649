// The sale-limit check of one bet against a NUM_JUGA of 1,000,000 sold amounts (250 days of four
// lotteries and their 1,000 triples), as the re-check before printing and the amount entry run it
// on the sales screen's work areas. Each iteration is one bet; the mean, the median and the 99th
// percentile of the bets are reported as counters (microseconds), and the whole process's
// processor time per bet over the loop.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/scratch.h"
#include "bench/wallcpu.h"
#include "datafiles/indices.h"
#include "install/setup.h"
#include "runtime/term/headless.h"
#include "runtime/terminal/terminal.h"
#include "runtime/value/number.h"
#include "runtime/workarea/workarea.h"
#include "sales/limitcheck.h"
#include "sales/salestate.h"
#include "shell/indexedopen.h"
#include "shell/session.h"

namespace {

using qbbench::ScratchDir;

constexpr int kDays = 250;
const char* const kLotteries[] = {"ZUL", "CAR", "TAC", "MAN"};
const rt::Date kToday = rt::Date::fromYmd(2026, 1, 2);


// The installation's directory with the four lotteries, their limits, a per-number maximum for
// every tenth number, and the sold amounts of 250 days ending today.
void fill(const std::string& dir) {
  install::SetupOptions options;
  options.today = kToday;
  install::SetupResult made = install::createDataDirectory(dir, options);
  if (!made.ok) throw std::runtime_error(made.message);
  rt::fs::Names names(dir);
  rt::WorkArea lot(names), all(names), per(names), num(names);
  lot.open("LOTERIAS", rt::OpenMode::Exclusive);
  all.open("TODO_POR", rt::OpenMode::Exclusive);
  per.open("BS_NUMER", rt::OpenMode::Exclusive);
  num.open("NUM_JUGA", rt::OpenMode::Exclusive);
  for (int l = 0; l < 4; ++l) {
    lot.append();
    lot.setField("LOTERIA", rt::Value::text(kLotteries[l]));
    lot.setField("LIMITA_CUP", rt::Value::logical(l == 3));
    all.append();
    all.setField("LOTERIA", rt::Value::text(kLotteries[l]));
    all.setField("TIPO", rt::Value::text("3"));
    all.setField("BOLIVARES2", rt::Value::number(500, 2));
    all.setField("BOLIVARES1", rt::Value::number(800, 2));
    for (int n = 0; n < 1000; n += 10) {
      per.append();
      per.setField("LOTERIA", rt::Value::text(kLotteries[l]));
      per.setField("TIPO", rt::Value::text("3"));
      per.setField("NUMERO", rt::Value::number(n));
      per.setField("BOLIVARES", rt::Value::number(200, 2));
    }
  }
  for (int d = kDays - 1; d >= 0; --d) {
    const rt::Value day = rt::Value::date(kToday.plusDays(-d));
    for (int l = 0; l < 4; ++l) {
      for (int n = 0; n < 1000; ++n) {
        num.append();
        num.setField("FECHA", day);
        num.setField("NO_LISTA", rt::Value::text("2"));
        num.setField("LOTERIA", rt::Value::text(kLotteries[l]));
        num.setField("TIPO", rt::Value::text("3"));
        num.setField("NUMERO", rt::Value::number(n));
        num.setField("SIGNO", rt::Value::text(" "));
        num.setField("BOLIVARES", rt::Value::number((n * 7 + d) % 300, 2));
      }
    }
  }
  lot.close();
  all.close();
  per.close();
  num.close();
}

// One data directory for every benchmark of this file, made on first use.
struct Fixture {
  ScratchDir dir{"qblimit"};
  std::string data;
  rt::VirtualClock clock{kToday, 9 * 3600};
  std::unique_ptr<rt::Terminal> terminal;
  std::unique_ptr<shell::Session> session;

  Fixture() {
    data = dir.path() + "/data";
    fill(data);
    terminal = std::make_unique<rt::Terminal>(clock, data, std::make_unique<rt::term::HeadlessBackend>(clock),
                                              rt::printer::DeviceMap{});
    session = std::make_unique<shell::Session>(shell::Session{*terminal, {}});
    datafiles::checkIndexesAtStartup(*session);
    open(sales::area::LOTERIAS, "LOTERIAS", {"LOTERIAS"});
    open(sales::area::TODO_POR, "TODO_POR", {"TODO_POR"});
    open(sales::area::BS_NUMER, "BS_NUMER", {"BS_NUME2", "BS_NUMER"});
    open(sales::area::NUM_JUGA, "NUM_JUGA", {"NUM_JUGA"});
  }
  void open(int area, const std::string& table, std::initializer_list<std::string> indexes) {
    terminal->areas().select(area);
    if (!shell::useIndexed(*session, table, indexes)) throw std::runtime_error("open " + table);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// The bets' times; `whole` the window of the loop over them all, whose processor time per bet
// (the whole process's) is set beside their mean wall time.
void report(benchmark::State& state, std::vector<double>& micros, const qbbench::WallCpu& whole) {
  state.counters["rows"] = fixture().terminal->areas().area(sales::area::NUM_JUGA).recCount();
  if (micros.empty()) return;
  double sum = 0;
  for (double us : micros) sum += us;
  state.counters["mean_us"] = sum / static_cast<double>(micros.size());
  state.counters["cpu_us_per_bet"] = whole.cpu * 1e6 / static_cast<double>(micros.size());
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

// The rule of the re-check before printing, one random bet of today per iteration.
void SaleLimitCheckFinal(benchmark::State& state) {
  Fixture& f = fixture();
  sales::LimitCheck check(f.terminal->areas(), kToday);
  std::mt19937 rng(7);
  std::vector<double> micros;
  micros.reserve(static_cast<size_t>(state.max_iterations));
  int found = 0;
  const qbbench::Window whole;
  for (auto _ : state) {
    const sales::LimitBet bet{kLotteries[rng() % 4], "3", static_cast<int>(rng() % 1000), " ", rt::Money::ofCents(1000)};
    const auto start = std::chrono::steady_clock::now();
    const sales::LimitOutcome o = check.check(sales::limitRule(sales::LimitStep::Recheck), bet);
    found += o.facts.soldFound;
    const auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(o);
    const double us = std::chrono::duration<double, std::micro>(end - start).count();
    micros.push_back(us);
    state.SetIterationTime(us / 1e6);
  }
  state.counters["found"] = found;  // every bet of today has its sold amount
  report(state, micros, whole.taken());
}

// The amount entry's two readings: its own limit, the sold amount before and after the amount.
void SaleLimitCheckEntry(benchmark::State& state) {
  Fixture& f = fixture();
  sales::LimitCheck check(f.terminal->areas(), kToday);
  std::mt19937 rng(11);
  std::vector<double> micros;
  micros.reserve(static_cast<size_t>(state.max_iterations));
  const qbbench::Window whole;
  for (auto _ : state) {
    const sales::LimitBet bet{kLotteries[rng() % 4], "3", static_cast<int>(rng() % 1000), " ", rt::Money::ofCents(1000)};
    const auto start = std::chrono::steady_clock::now();
    const rt::Money limit = check.entryLimit(bet);
    const rt::Money first = check.sold(bet, bet.sign);
    const rt::Money second = check.sold(bet, bet.sign);
    const auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize((limit + first + second).cents());
    const double us = std::chrono::duration<double, std::micro>(end - start).count();
    micros.push_back(us);
    state.SetIterationTime(us / 1e6);
  }
  report(state, micros, whole.taken());
}

}  // namespace

BENCHMARK(SaleLimitCheckFinal)->Iterations(20000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(SaleLimitCheckEntry)->Iterations(20000)->UseManualTime()->Unit(benchmark::kMicrosecond);
