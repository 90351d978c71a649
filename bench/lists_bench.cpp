// The daily list of one lottery and game mode built from a NUM_JUGA of 1,000,000 sold amounts
// (20 days of ten lotteries, each day 1,000 triples under 4 signs and 100 terminals under 10
// signs, stored in the order a day's sales arrive), beside SQLite grouping the same rows of the
// same data with an index on the same key, in the same run. Each iteration is one list: the seek
// and walk of the sold amounts, their sums per number and sign, and the grouped table with its
// index written (ours); the grouped query read into memory (SQLite).
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/scratch.h"
#include "datafiles/indices.h"
#include "install/setup.h"
#include "lists/grouping.h"
#include "lists/listfiles.h"
#include "runtime/term/headless.h"
#include "runtime/terminal/terminal.h"
#include "runtime/value/number.h"
#include "runtime/workarea/workarea.h"
#include "shell/session.h"

namespace {

using qbbench::ScratchDir;

constexpr int kDays = 20;
const char* const kLotteries[] = {"ZUL", "CAR", "TAC", "MAN", "AUR", "OCA", "ZOD", "C1 ", "C5 ", "T  "};
const char kTripleSigns[] = {' ', '1', '2', '3'};
const char kTerminalSigns[] = {' ', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
const rt::Date kToday = rt::Date::fromYmd(2026, 1, 20);


struct Row {
  int32_t day;  // days before today
  int lottery;
  char tipo;
  int numero;
  char signo;
  double bolivares;
};

// The rows: day after day, each day's rows shuffled.
std::vector<Row> rows() {
  std::vector<Row> out;
  out.reserve(1000000);
  std::mt19937 rng(5);
  for (int d = kDays - 1; d >= 0; --d) {
    const size_t first = out.size();
    for (int l = 0; l < 10; ++l) {
      for (int n = 0; n < 1000; ++n)
        for (char s : kTripleSigns) out.push_back({d, l, '3', n, s, static_cast<double>((n * 7 + d + l) % 300) / 4});
      for (int n = 0; n < 100; ++n)
        for (char s : kTerminalSigns) out.push_back({d, l, '2', n, s, static_cast<double>((n * 3 + d) % 200) / 4});
    }
    std::shuffle(out.begin() + static_cast<long>(first), out.end(), rng);
  }
  return out;
}

struct Fixture {
  ScratchDir dir{"qblists"};
  std::string data;
  rt::VirtualClock clock{kToday, 9 * 3600};
  std::unique_ptr<rt::Terminal> terminal;
  std::unique_ptr<shell::Session> session;
  sqlite3* db = nullptr;

  Fixture() {
    data = dir.path() + "/data";
    install::SetupOptions options;
    options.today = kToday;
    install::SetupResult made = install::createDataDirectory(data, options);
    if (!made.ok) throw std::runtime_error(made.message);
    const std::vector<Row> all = rows();
    fillTable(all);
    fillSqlite(all);
    terminal = std::make_unique<rt::Terminal>(clock, data, std::make_unique<rt::term::HeadlessBackend>(clock),
                                              rt::printer::DeviceMap{});
    session = std::make_unique<shell::Session>(shell::Session{*terminal, {}});
    datafiles::INDICES(*session);  // NUM_JUGA.NTX over the million rows
    terminal->areas().closeAll();
  }
  ~Fixture() { sqlite3_close(db); }

  void fillTable(const std::vector<Row>& all) {
    rt::fs::Names names(data);
    rt::WorkArea num(names);
    num.open("NUM_JUGA", rt::OpenMode::Exclusive);
    for (const Row& r : all) {
      num.append();
      num.setField("FECHA", rt::Value::date(kToday.plusDays(-r.day)));
      num.setField("NO_LISTA", rt::Value::text("2"));
      num.setField("LOTERIA", rt::Value::text(kLotteries[r.lottery]));
      num.setField("TIPO", rt::Value::text(std::string(1, r.tipo)));
      num.setField("NUMERO", rt::Value::number(r.numero));
      num.setField("SIGNO", rt::Value::text(std::string(1, r.signo)));
      num.setField("BOLIVARES", rt::Value::number(r.bolivares, 2));
    }
    num.close();
  }

  void fillSqlite(const std::vector<Row>& all) {
    sqlite3_open((dir.path() + "/num_juga.db").c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE num_juga(fecha TEXT, no_lista TEXT, loteria TEXT, tipo TEXT, numero INTEGER, "
                 "signo TEXT, bolivares REAL)",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO num_juga VALUES(?,'2',?,?,?,?,?)", -1, &ins, nullptr);
    for (const Row& r : all) {
      const std::string fecha = kToday.plusDays(-r.day).dmy();
      sqlite3_bind_text(ins, 1, fecha.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(ins, 2, kLotteries[r.lottery], 3, SQLITE_STATIC);
      sqlite3_bind_text(ins, 3, &r.tipo, 1, SQLITE_TRANSIENT);
      sqlite3_bind_int(ins, 4, r.numero);
      sqlite3_bind_text(ins, 5, &r.signo, 1, SQLITE_TRANSIENT);
      sqlite3_bind_double(ins, 6, r.bolivares);
      sqlite3_step(ins);
      sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    // The same key as NUM_JUGA.NTX.
    sqlite3_exec(db, "CREATE INDEX num_juga_key ON num_juga(fecha, no_lista, loteria, tipo, numero, signo)", nullptr,
                 nullptr, nullptr);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// Lottery TAC, triples, a day in the middle of the period.
lists::ListContext context() {
  lists::ListContext c;
  c.fec = kToday.plusDays(-7);
  c.lot = "TAC";
  c.modo = "3";
  return c;
}

void DailyListOurs(benchmark::State& state) {
  Fixture& f = fixture();
  const lists::ListContext c = context();
  size_t grouped = 0;
  double collecting = 0, writing = 0;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    const auto start = Clock::now();
    {
      lists::ListFiles files(*f.session);
      std::vector<lists::GroupedRow> out;
      files.takeGrouped();
      lists::collect(*f.session, c, c.fec, lists::Gather::BySign, out);
      const auto collected = Clock::now();
      lists::writeGrouped(*f.session, files, lists::Gather::BySign, out);
      collecting += std::chrono::duration<double, std::milli>(collected - start).count();
      writing += std::chrono::duration<double, std::milli>(Clock::now() - collected).count();
      grouped = out.size();
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  state.counters["grouped"] = static_cast<double>(grouped);
  state.counters["collect_ms"] = collecting / static_cast<double>(state.iterations());
  state.counters["write_ms"] = writing / static_cast<double>(state.iterations());
}

void DailyListSqlite(benchmark::State& state) {
  Fixture& f = fixture();
  const lists::ListContext c = context();
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(f.db,
                     "SELECT numero, signo, SUM(bolivares) FROM num_juga WHERE fecha=? AND no_lista='2' AND "
                     "loteria=? AND tipo=? GROUP BY numero, signo ORDER BY numero, signo",
                     -1, &q, nullptr);
  size_t grouped = 0;
  const std::string fecha = c.fec.dmy();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<lists::GroupedRow> out;
    sqlite3_bind_text(q, 1, fecha.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(q, 2, c.lot.c_str(), 3, SQLITE_STATIC);
    sqlite3_bind_text(q, 3, c.modo.c_str(), 1, SQLITE_STATIC);
    while (sqlite3_step(q) == SQLITE_ROW)
      out.push_back({c.fec, c.lot, c.modo, sqlite3_column_int(q, 0),
                     reinterpret_cast<const char*>(sqlite3_column_text(q, 1)), sqlite3_column_double(q, 2)});
    sqlite3_reset(q);
    grouped = out.size();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  sqlite3_finalize(q);
  state.counters["grouped"] = static_cast<double>(grouped);
}

}  // namespace

BENCHMARK(DailyListOurs)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(DailyListSqlite)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);
