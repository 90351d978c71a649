// The daily list of one lottery and game mode built from a NUM_JUGA of 100,000, 1,000,000 and
// 3,000,000 sold amounts (2, 20 and 60 days of ten lotteries, each day 1,000 triples under 4 signs
// and 100 terminals under 10 signs, stored in the order a day's sales arrive). Each iteration is
// one list: the seek and walk of the sold amounts, their sums per number and sign, and the grouped
// table with its index written (ours). In the same iteration: one plain read of the whole table
// through one buffer ("read_ms"), and the floor, a minimal walk of the same index range summing the
// same amounts per number and sign with nothing written ("floor_ms"); "vs_read" and "vs_floor" are
// the list's time over them, each the best of the iterations. At 1,000,000 SQLite groups the same
// rows with an index on the same key in the same run (the grouped query read into memory).
#include <sqlite3.h>
#include <stdlib.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/plainread.h"
#include "bench/scratch.h"
#include "datafiles/indices.h"
#include "install/setup.h"
#include "lists/grouping.h"
#include "lists/listfiles.h"
#include "runtime/dbf/table.h"
#include "runtime/ntx/index.h"
#include "runtime/term/headless.h"
#include "runtime/terminal/terminal.h"
#include "runtime/value/number.h"
#include "runtime/workarea/workarea.h"
#include "shell/session.h"

namespace {

using qbbench::ScratchDir;

constexpr int kRowsPerDay = 50000;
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
std::vector<Row> rows(int days) {
  std::vector<Row> out;
  out.reserve(static_cast<size_t>(days) * kRowsPerDay);
  std::mt19937 rng(5);
  for (int d = days - 1; d >= 0; --d) {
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

  int days;
  explicit Fixture(int rowCount) : days(rowCount / kRowsPerDay) {
    data = dir.path() + "/data";
    install::SetupOptions options;
    options.today = kToday;
    install::SetupResult made = install::createDataDirectory(data, options);
    if (!made.ok) throw std::runtime_error(made.message);
    const std::vector<Row> all = rows(days);
    fillTable(all);
    if (rowCount == 1000000) fillSqlite(all);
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

Fixture& fixture(int rowCount) {
  static std::map<int, std::unique_ptr<Fixture>> made;
  std::unique_ptr<Fixture>& f = made[rowCount];
  if (!f) {
    made.clear();  // one table on disk at a time
    made[rowCount] = std::make_unique<Fixture>(rowCount);
  }
  return *made[rowCount];
}

// Lottery TAC, triples, a day in the middle of the period.
lists::ListContext context(const Fixture& f) {
  lists::ListContext c;
  c.fec = kToday.plusDays(-std::min(7, f.days / 2));
  c.lot = "TAC";
  c.modo = "3";
  return c;
}

// The floor: the index range of the list walked and its amounts summed in cents per number and
// sign, nothing else.
size_t floorList(const std::string& data, const std::string& prefix) {
  auto table = rt::dbf::Table::open(data + "/NUM_JUGA.DBF", rt::dbf::Access::Shared);
  rt::ntx::Index index(data + "/NUM_JUGA.NTX", true);
  size_t at[3] = {};
  size_t length = 0;
  for (size_t i = 0; i < table->fields().size(); ++i) {
    const std::string& name = table->fields()[i].name;
    const int k = name == "NUMERO" ? 0 : name == "SIGNO" ? 1 : name == "BOLIVARES" ? 2 : -1;
    if (k >= 0) at[k] = table->offsetOf(i);
    if (k == 2) length = static_cast<size_t>(table->fields()[i].length);
  }
  static std::array<int64_t, 1000 * 256> sums;
  sums.fill(0);
  std::string rec(table->recordLength(), ' ');
  size_t rows = 0;
  for (auto e = index.seek(prefix); e && e->key.compare(0, prefix.size(), prefix) == 0; e = index.next(*e)) {
    table->read(e->recno, rec.data());
    if (rec[0] == '*') continue;
    const int n = static_cast<int>(rt::textToNumber(std::string_view(rec).substr(at[0], 3))) % 1000;
    int64_t cents = 0;
    rt::textToCents(std::string_view(rec).substr(at[2], length), cents);
    sums[static_cast<size_t>(n) * 256 + static_cast<unsigned char>(rec[at[1]])] += cents;
    ++rows;
  }
  return rows;
}

void DailyListOurs(benchmark::State& state) {
  Fixture& f = fixture(static_cast<int>(state.range(0)));
  const lists::ListContext c = context(f);
  const std::string prefix = lists::soldKeyPrefix(c.fec, "2", c.lot, c.modo);
  std::string buffer(1 << 17, '\0');
  size_t grouped = 0;
  double collecting = 0, writing = 0, best = 1e9, read = 1e9, floor = 1e9;
  using Clock = std::chrono::steady_clock;
  auto ms = [](Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); };
  for (auto _ : state) {
    auto t = Clock::now();
    benchmark::DoNotOptimize(qbbench::plainRead({f.data + "/NUM_JUGA.DBF"}, buffer));
    read = std::min(read, ms(t));
    t = Clock::now();
    benchmark::DoNotOptimize(floorList(f.data, prefix));
    floor = std::min(floor, ms(t));

    const auto start = Clock::now();
    {
      lists::ListFiles files(*f.session);
      lists::Grouped out;
      files.takeGrouped();
      lists::collect(*f.session, c, c.fec, lists::Gather::BySign, out);
      const auto collected = Clock::now();
      lists::writeGrouped(*f.session, files, lists::Gather::BySign, out);
      collecting += std::chrono::duration<double, std::milli>(collected - start).count();
      writing += ms(collected);
      grouped = out.rows.size();
    }
    best = std::min(best, ms(start));
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  state.counters["grouped"] = static_cast<double>(grouped);
  state.counters["collect_ms"] = collecting / static_cast<double>(state.iterations());
  state.counters["write_ms"] = writing / static_cast<double>(state.iterations());
  state.counters["best_ms"] = best;
  state.counters["read_ms"] = read;
  state.counters["floor_ms"] = floor;
  state.counters["vs_read"] = best / read;
  state.counters["vs_floor"] = best / floor;
}

void DailyListSqlite(benchmark::State& state) {
  Fixture& f = fixture(1000000);
  const lists::ListContext c = context(f);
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

BENCHMARK(DailyListOurs)->Arg(100000)->Arg(1000000)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(DailyListSqlite)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(DailyListOurs)->Arg(3000000)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);
