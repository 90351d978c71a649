// The agency day totals of a day of 100,000, 1,000,000 and 3,000,000 sold amounts (a lottery per
// 10,000 of them, triples and terminals under nine or ten signs) and a tenth as many prize
// records, the rows lying in the tables in a scattered order, as sales leave them. In the same run
// and the same iteration, several times over (the best of each kept, so that a loaded machine
// weighs on all alike): one plain read of the two tables through one buffer ("read_s"), and the
// floor, a minimal loop computing the same sums from the same bytes ("floor_s"). "vs_read" and
// "vs_floor" are the day totals' time over them. At 1,000,000 SQLite computes the same figures
// (gross, excess over the limit, commission, prizes per lottery and mode) too: with the key
// indexes alone and with covering indexes ("sqlite_s", its best); "vs_sqlite" is over the latter.
#include <sqlite3.h>
#include <stdlib.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include <benchmark/benchmark.h>

#include "bench/benchsession.h"
#include "bench/scratch.h"
#include "datafiles/indices.h"
#include "install/setup.h"
#include "reports/daytotals.h"
#include "runtime/dbf/table.h"
#include "runtime/term/headless.h"
#include "runtime/terminal/terminal.h"
#include "runtime/workarea/workarea.h"
#include "shell/session.h"

namespace {

using qbbench::ScratchDir;

constexpr int kSalesPerLottery = 10000;
constexpr int kPrizesPerLottery = 1000;
int kLotteries = 100;  // the size benchmarked over kSalesPerLottery
const rt::Date kDay = rt::Date::fromYmd(2026, 1, 2);
const char* const kSigns = "123456789A";

using qbbench::Clock;
using qbbench::secondsSince;


std::string lotteryCode(int l) {
  const char* const digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  return {'L', digits[l / 36 % 36], digits[l % 36]};
}

// Every sold amount of the day, shared by both engines: 9,000 triples (1,000 numbers under nine
// signs) and 1,000 terminals (100 numbers under ten signs) per lottery, appended in a scattered
// order as a day of sales leaves them (never in key order).
constexpr int kStride = 7919;  // a prime: k * kStride mod kSales visits every row once
template <typename F>
void forEachSale(F&& f) {
  const int kSales = kLotteries * kSalesPerLottery;
  for (int k = 0; k < kSales; ++k) {
    const int j = static_cast<int>((static_cast<long long>(k) * kStride) % kSales);
    const int l = j / 10000;
    int r = j % 10000;
    const std::string code = lotteryCode(l);
    if (r < 1000) {
      const int n = r / 10, s = r % 10;
      f(code, "2", n, kSigns[s], 0.5 * (1 + (n * 7 + s + l) % 40));
    } else {
      r -= 1000;
      const int n = r / 9, s = r % 9;
      f(code, "3", n, kSigns[s], 0.25 * (1 + (n * 13 + s + l) % 100));
    }
  }
}
template <typename F>
void forEachPrize(F&& f) {
  for (int l = 0; l < kLotteries; ++l)
    for (int k = 0; k < kPrizesPerLottery; ++k)
      f(lotteryCode(l), k % 5 == 0 ? "2" : "3", static_cast<double>(l * kPrizesPerLottery + k + 1),
        std::string(1, kSigns[k % 9]), 10.0 * (1 + k % 7));
}
double limitOf(int l, const std::string& mode) { return mode == "3" ? 15 + l % 5 : 12; }

void fill(const std::string& dir) {
  install::SetupOptions options;
  options.today = kDay;
  install::SetupResult made = install::createDataDirectory(dir, options);
  if (!made.ok) throw std::runtime_error(made.message);
  rt::fs::Names names(dir);
  rt::WorkArea lot(names), modes(names), limits(names), sold(names), prizes(names);
  lot.open("LOTERIAS", rt::OpenMode::Exclusive);
  modes.open("TIPOLOTE", rt::OpenMode::Exclusive);
  limits.open("TODO_POR", rt::OpenMode::Exclusive);
  sold.open("NUM_JUGA", rt::OpenMode::Exclusive);
  prizes.open("GANADORE", rt::OpenMode::Exclusive);
  for (int l = 0; l < kLotteries; ++l) {
    lot.append();
    lot.setField("LOTERIA", rt::Value::text(lotteryCode(l)));
    lot.setField("NOMBRE", rt::Value::text("LOTERIA " + std::to_string(l)));
    lot.setField("PORC_VENTA", rt::Value::number(10 + l % 3, 0));
    lot.setField("PORC_DESCA", rt::Value::number(5, 0));
    lot.setField("CERRADA", rt::Value::text("N"));
    for (const char* m : {"2", "3"}) {
      modes.append();
      modes.setField("LOTERIA", rt::Value::text(lotteryCode(l)));
      modes.setField("TIPO", rt::Value::text(m));
      modes.setField("NOMBRE", rt::Value::text(m[0] == '3' ? "TRIPLE" : "TERMINAL"));
      limits.append();
      limits.setField("LOTERIA", rt::Value::text(lotteryCode(l)));
      limits.setField("TIPO", rt::Value::text(m));
      limits.setField("SIGNO", rt::Value::text(" "));
      limits.setField("BOLIVARES2", rt::Value::number(limitOf(l, m), 2));
    }
  }
  const rt::Value day = rt::Value::date(kDay);
  forEachSale([&](const std::string& code, const char* mode, int n, char sign, double bs) {
    sold.append();
    sold.setField("FECHA", day);
    sold.setField("NO_LISTA", rt::Value::text("2"));
    sold.setField("LOTERIA", rt::Value::text(code));
    sold.setField("TIPO", rt::Value::text(mode));
    sold.setField("NUMERO", rt::Value::number(n));
    sold.setField("SIGNO", rt::Value::text(std::string(1, sign)));
    sold.setField("BOLIVARES", rt::Value::number(bs, 2));
  });
  forEachPrize([&](const std::string& code, const char* mode, double serial, const std::string& sign, double amount) {
    prizes.append();
    prizes.setField("FECHA", day);
    prizes.setField("NO_LISTA", rt::Value::text("2"));
    prizes.setField("SERIAL", rt::Value::number(serial));
    prizes.setField("LOTERIA", rt::Value::text(code));
    prizes.setField("TIPO", rt::Value::text(mode));
    prizes.setField("SIGNO", rt::Value::text(sign));
    prizes.setField("MONTO_PAGA", rt::Value::number(amount, 2));
  });
}

struct Sums {
  double gross = 0, commission = 0, prizes = 0;
  long modes = 0;
};

// SQLite holding the same rows (one table each, indexed on the keys of the program's index files);
// the time of the query that gives the figures of every lottery and mode of the day with those
// indexes (`keyIndexSeconds`) and, returned, with covering indexes added.
double sqliteDayTotals(const std::string& dir, Sums& out, double& keyIndexSeconds) {
  sqlite3* db = nullptr;
  if (sqlite3_open((dir + "/daytotals.db").c_str(), &db) != SQLITE_OK) throw std::runtime_error("sqlite");
  sqlite3_exec(db,
               "CREATE TABLE loterias(loteria TEXT PRIMARY KEY, porc_venta REAL, porc_desca REAL);"
               "CREATE TABLE todo_por(loteria TEXT, tipo TEXT, bolivares2 REAL, PRIMARY KEY(loteria, tipo));"
               "CREATE TABLE num_juga(fecha TEXT, no_lista TEXT, loteria TEXT, tipo TEXT, numero INTEGER,"
               " signo TEXT, bolivares REAL);"
               "CREATE TABLE ganadore(fecha TEXT, loteria TEXT, tipo TEXT, signo TEXT, serial INTEGER,"
               " monto_paga REAL);",
               nullptr, nullptr, nullptr);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* ins = nullptr;
  for (int l = 0; l < kLotteries; ++l) {
    const std::string code = lotteryCode(l);
    std::string sql = "INSERT INTO loterias VALUES('" + code + "'," + std::to_string(10 + l % 3) + ",5)";
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    for (const char* m : {"2", "3"}) {
      sql = "INSERT INTO todo_por VALUES('" + code + "','" + m + "'," + std::to_string(limitOf(l, m)) + ")";
      sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
  }
  sqlite3_prepare_v2(db, "INSERT INTO num_juga VALUES('02/01/2026','2',?,?,?,?,?)", -1, &ins, nullptr);
  forEachSale([&](const std::string& code, const char* mode, int n, char sign, double bs) {
    sqlite3_bind_text(ins, 1, code.c_str(), 3, SQLITE_TRANSIENT);
    sqlite3_bind_text(ins, 2, mode, 1, SQLITE_STATIC);
    sqlite3_bind_int(ins, 3, n);
    sqlite3_bind_text(ins, 4, &sign, 1, SQLITE_TRANSIENT);
    sqlite3_bind_double(ins, 5, bs);
    sqlite3_step(ins);
    sqlite3_reset(ins);
  });
  sqlite3_finalize(ins);
  sqlite3_prepare_v2(db, "INSERT INTO ganadore VALUES('02/01/2026',?,?,?,?,?)", -1, &ins, nullptr);
  forEachPrize([&](const std::string& code, const char* mode, double serial, const std::string& sign, double amount) {
    sqlite3_bind_text(ins, 1, code.c_str(), 3, SQLITE_TRANSIENT);
    sqlite3_bind_text(ins, 2, mode, 1, SQLITE_STATIC);
    sqlite3_bind_text(ins, 3, sign.c_str(), 1, SQLITE_TRANSIENT);
    sqlite3_bind_double(ins, 4, serial);
    sqlite3_bind_double(ins, 5, amount);
    sqlite3_step(ins);
    sqlite3_reset(ins);
  });
  sqlite3_finalize(ins);
  sqlite3_exec(db,
               "CREATE INDEX num_juga_key ON num_juga(fecha, no_lista, loteria, tipo, numero, signo);"
               "CREATE INDEX ganadore_key ON ganadore(fecha, loteria, tipo, signo);",
               nullptr, nullptr, nullptr);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);

  // The figures with the key indexes alone (as the program's index files), then again with
  // covering indexes that hold the amounts too (SQLite's best plan for this query).
  const char* const query =
      "WITH m AS (SELECT n.loteria, n.tipo, SUM(n.bolivares) AS g,"
      "   SUM(MAX(n.bolivares - IFNULL(t.bolivares2, 0), 0)) AS x"
      "  FROM num_juga n LEFT JOIN todo_por t ON t.loteria = n.loteria AND t.tipo = n.tipo"
      "  WHERE n.fecha = '02/01/2026' GROUP BY n.loteria, n.tipo),"
      " p AS (SELECT loteria, tipo, SUM(monto_paga) AS p FROM ganadore"
      "  WHERE fecha = '02/01/2026' GROUP BY loteria, tipo)"
      " SELECT m.loteria, m.tipo, m.g, m.x,"
      "  (m.g - m.x) * IFNULL(l.porc_venta, 0) / 100 + m.x * IFNULL(l.porc_desca, 0) / 100,"
      "  IFNULL(p.p, 0)"
      " FROM m LEFT JOIN loterias l ON l.loteria = m.loteria"
      " LEFT JOIN p ON p.loteria = m.loteria AND p.tipo = m.tipo ORDER BY m.loteria, m.tipo";
  auto timed = [&](Sums& sums) {
    sums = Sums{};
    const auto t = Clock::now();
    sqlite3_stmt* sel = nullptr;
    sqlite3_prepare_v2(db, query, -1, &sel, nullptr);
    while (sqlite3_step(sel) == SQLITE_ROW) {
      sums.gross += sqlite3_column_double(sel, 2);
      sums.commission += sqlite3_column_double(sel, 4);
      sums.prizes += sqlite3_column_double(sel, 5);
      ++sums.modes;
    }
    sqlite3_finalize(sel);
    return secondsSince(t);
  };
  keyIndexSeconds = timed(out);
  sqlite3_exec(db,
               "CREATE INDEX num_juga_cover ON num_juga(fecha, loteria, tipo, bolivares);"
               "CREATE INDEX ganadore_cover ON ganadore(fecha, loteria, tipo, monto_paga);",
               nullptr, nullptr, nullptr);
  Sums covered;
  const double seconds = timed(covered);
  if (covered.modes != out.modes || std::fabs(covered.gross - out.gross) > 0.005) throw std::runtime_error("sqlite plans disagree");
  sqlite3_close(db);
  return seconds;
}

// Where a table's records start, their length and the offsets of the fields the day totals read.
struct Shape {
  std::string path;
  size_t header = 0, length = 0, date = 0, lottery = 0, mode = 0, amount = 0, amountLength = 0;
};
Shape shapeOf(const std::string& path, const char* amountField) {
  auto t = rt::dbf::Table::open(path, rt::dbf::Access::Shared);
  Shape sh{path, t->header().headerLength, t->recordLength()};
  for (size_t i = 0; i < t->fields().size(); ++i) {
    const rt::dbf::FieldDef& f = t->fields()[i];
    if (f.name == "FECHA") sh.date = t->offsetOf(i);
    if (f.name == "LOTERIA") sh.lottery = t->offsetOf(i);
    if (f.name == "TIPO") sh.mode = t->offsetOf(i);
    if (f.name == amountField) sh.amount = t->offsetOf(i), sh.amountLength = static_cast<size_t>(f.length);
  }
  return sh;
}

// Reads the records of a table from its file through one buffer, calling `each` with every run.
template <typename F>
void readThrough(const Shape& sh, std::string& buffer, F&& each) {
  const int fd = ::open(sh.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("open " + sh.path);
  off_t at = static_cast<off_t>(sh.header);
  const size_t whole = buffer.size() / sh.length * sh.length;  // whole records at a time
  for (;;) {
    const ssize_t n = ::pread(fd, buffer.data(), whole, at);
    if (n <= 0) break;
    each(buffer.data(), static_cast<size_t>(n) / sh.length);
    at += n;
  }
  ::close(fd);
}

// One plain read of the tables: every byte of their records read once.
size_t plainRead(const Shape& sold, const Shape& prizes, std::string& buffer) {
  size_t records = 0;
  for (const Shape* sh : {&sold, &prizes}) readThrough(*sh, buffer, [&](const char*, size_t n) { records += n; });
  return records;
}

// The floor: the sums of the day computed from the same bytes by a minimal loop (a hash map on
// the lottery and mode, the amount read with strtod), the limits and rates known beforehand.
struct Known {
  double limit = 0, rate = 0;
};
Sums floorSums(const Shape& sold, const Shape& prizes, std::string& buffer, const std::unordered_map<uint32_t, Known>& known) {
  struct Mode {
    double gross = 0, excess = 0;
    Known known;
  };
  std::unordered_map<uint32_t, Mode> modes;
  std::unordered_map<uint32_t, double> paid;
  const std::string day = "20260102";
  auto keyOf = [](const char* r, const Shape& sh) {
    uint32_t k;
    std::memcpy(&k, r + sh.lottery, 3);
    return (k & 0xFFFFFF) | static_cast<uint32_t>(static_cast<unsigned char>(r[sh.mode])) << 24;
  };
  auto amountOf = [](const char* r, const Shape& sh) {
    char text[32];
    std::memcpy(text, r + sh.amount, sh.amountLength);
    text[sh.amountLength] = 0;
    return std::strtod(text, nullptr);
  };
  readThrough(sold, buffer, [&](const char* run, size_t n) {
    for (const char* r = run; r < run + n * sold.length; r += sold.length) {
      if (r[0] == '*' || std::memcmp(r + sold.date, day.data(), 8) != 0) continue;
      auto [it, added] = modes.try_emplace(keyOf(r, sold));
      if (added) it->second.known = known.at(it->first);
      const double a = amountOf(r, sold);
      it->second.gross += a;
      if (a > it->second.known.limit) it->second.excess += a - it->second.known.limit;
    }
  });
  readThrough(prizes, buffer, [&](const char* run, size_t n) {
    for (const char* r = run; r < run + n * prizes.length; r += prizes.length)
      if (r[0] != '*' && std::memcmp(r + prizes.date, day.data(), 8) == 0) paid[keyOf(r, prizes)] += amountOf(r, prizes);
  });
  Sums out;
  for (const auto& [key, m] : modes) {
    out.gross += m.gross;
    out.commission += (m.gross - m.excess) * m.known.rate / 100 + m.excess * 5 / 100;
    ++out.modes;
  }
  for (const auto& [key, p] : paid) out.prizes += p;
  return out;
}

bool agree(const Sums& a, const Sums& b) {
  return a.modes == b.modes && std::fabs(a.gross - b.gross) < 0.005 && std::fabs(a.commission - b.commission) < 0.005 &&
         std::fabs(a.prizes - b.prizes) < 0.005;
}

void AgencyDayTotals(benchmark::State& state) {
  kLotteries = static_cast<int>(state.range(0) / kSalesPerLottery);
  ScratchDir dir{"qbdaytot"};
  const std::string data = dir.path() + "/data";
  fill(data);
  qbbench::BenchSession bs(data, kDay);
  bs.buildIndexes();
  rt::Terminal& terminal = bs.terminal;
  shell::Session& s = bs.s;
  Sums lite;
  double sqliteKeySeconds = 0, sqliteSeconds = 0;
  const bool withSqlite = state.range(0) == 1000000;
  if (withSqlite) sqliteSeconds = sqliteDayTotals(dir.path(), lite, sqliteKeySeconds);
  const Shape sold = shapeOf(data + "/NUM_JUGA.DBF", "BOLIVARES"), won = shapeOf(data + "/GANADORE.DBF", "MONTO_PAGA");
  std::unordered_map<uint32_t, Known> known;
  for (int l = 0; l < kLotteries; ++l)
    for (const char* m : {"2", "3"}) {
      const std::string code = lotteryCode(l);
      known[static_cast<uint32_t>(code[0]) | static_cast<uint32_t>(code[1]) << 8 | static_cast<uint32_t>(code[2]) << 16 |
            static_cast<uint32_t>(m[0]) << 24] = {limitOf(l, m), 10.0 + l % 3};
    }
  std::string buffer(4096 * std::max(sold.length, won.length), '\0');
  constexpr int kRounds = 7;

  for (auto _ : state) {
    double ours = 1e9, read = 1e9, floor = 1e9;
    Sums got, least;
    for (int round = 0; round < kRounds; ++round) {
      auto t = Clock::now();
      benchmark::DoNotOptimize(plainRead(sold, won, buffer));
      read = std::min(read, secondsSince(t));

      t = Clock::now();
      least = floorSums(sold, won, buffer, known);
      floor = std::min(floor, secondsSince(t));

      if (!reports::openDayTotalTables(s)) throw std::runtime_error("open");
      t = Clock::now();
      const reports::DayTotals totals = reports::computeDayTotals(s, kDay, "");
      ours = std::min(ours, secondsSince(t));
      terminal.areas().closeAll();
      got = Sums{};
      for (const reports::LotteryFigures& l : totals.lotteries) got.modes += static_cast<long>(l.modes.size());
      got.gross = totals.gross;
      got.commission = totals.commission;
      got.prizes = totals.prizes;
    }
    if (!agree(got, least) || (withSqlite && !agree(got, lite))) {
      std::fprintf(stderr, "day totals %ld modes %.2f %.2f %.2f, floor %ld modes %.2f %.2f %.2f\n", got.modes, got.gross,
                   got.commission, got.prizes, least.modes, least.gross, least.commission, least.prizes);
      state.SkipWithError("the computations disagree");
    }
    state.counters["daytotals_s"] = ours;
    state.counters["read_s"] = read;
    state.counters["floor_s"] = floor;
    state.counters["vs_read"] = ours / read;
    state.counters["vs_floor"] = ours / floor;
    if (withSqlite) {
      state.counters["sqlite_s"] = sqliteSeconds;
      state.counters["sqlite_keyidx_s"] = sqliteKeySeconds;
      state.counters["vs_sqlite"] = ours / sqliteSeconds;
    }
    state.counters["modes"] = static_cast<double>(got.modes);
    state.counters["gross"] = got.gross;
    state.counters["prizes"] = got.prizes;
    state.SetIterationTime(ours);
  }
}

}  // namespace

BENCHMARK(AgencyDayTotals)->Arg(100000)->Arg(1000000)->Arg(3000000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
