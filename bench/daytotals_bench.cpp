// The agency day totals of a day, the tables holding 100,000, 1,000,000 and 3,000,000 sold amounts
// over 1 day or over 30 days (the day the middle one: a real NUM_JUGA keeps the whole period), a
// lottery per 10,000 sold amounts of a day (triples and terminals under nine or ten signs) and a
// tenth as many prize records, each day's rows lying in the tables in a scattered order, as sales
// leave them, one day after the other. Timed, as the user waits for it: the tables opened, the
// totals computed (their TOTALES records written) and the tables closed; several rounds, the
// least, median and greatest of each figure reported, with the three stretches apart ("open_s",
// "sums_s", "close_s"). The TOTALES files made durable after the totals, as the screen does it
// with the figures shown, are timed apart ("durable_s"). Beside it, in each round:
// - "floor", like for like: the work the totals cannot do without, done the plainest way: the
//   seven tables and their indexes opened (OpenedFiles: the lock, the header, the root page), the
//   four small tables they seek in read whole, the day's records alone (the ranges of NUM_JUGA and
//   GANADORE the fixture put them in) read straight from the files on as many threads as the
//   totals' scans take for them and summed in whole cents (gross, excess over the limit,
//   commission, prizes per lottery and mode; limits and rates known beforehand), a TOTALES record
//   written per game mode (over a file of its own), every file closed;
// - "floor1": the day's records alone read and summed so, on one thread, nothing opened or written;
// - "vs_floor" = ours / floor, "vs_floor1" = ours / floor1 (each floor plus the time of one sync,
//   alone, when the totals forced anything to disk: their records through one durable journal);
//   "vs_floor_nosync" = ours / floor without that sync.
// "cpu" is the whole process's processor time over the totals (every thread, user and system);
// "record_locks" the record locks the totals asked for (their opens' check of the newest records
// takes none while the indexes lack nothing), "index_locks" the holds of the index lock they asked
// for (that check asks for one per index at most). At 1,000,000 sold amounts of one day SQLite computes
// the same figures too: with the key indexes alone and with covering indexes ("sqlite_s");
// "vs_sqlite" is over the latter.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/baresyncs.h"
#include "bench/benchsession.h"
#include "bench/floorread.h"
#include "bench/plainread.h"
#include "bench/scratch.h"
#include "bench/wallcpu.h"
#include "datafiles/indices.h"
#include "install/setup.h"
#include "reports/daytotals.h"
#include "runtime/dbf/partscan.h"
#include "runtime/dbf/table.h"
#include "bench/benchdisk.h"
#include "runtime/fs/filelock.h"
#include "runtime/term/headless.h"
#include "runtime/terminal/terminal.h"
#include "runtime/value/number.h"
#include "runtime/workarea/workarea.h"
#include "shell/session.h"
#include "store/hotjournals.h"

namespace {

using qbbench::ScratchDir;

constexpr int kSalesPerLottery = 10000;
constexpr int kPrizesPerLottery = 1000;
int kSalesPerDay = 1000000;  // the sizes benchmarked: the sold amounts over the days
int kDays = 1;
int lotteries() { return (kSalesPerDay + kSalesPerLottery - 1) / kSalesPerLottery; }
int prizesPerDay() { return lotteries() * kPrizesPerLottery; }
const rt::Date kDay = rt::Date::fromYmd(2026, 1, 2);  // the day of the totals, the middle one
const char* const kSigns = "123456789A";
int midDay() { return kDays / 2; }
rt::Date dateOf(int day) { return kDay.plusDays(day - midDay()); }

using qbbench::Clock;
using qbbench::secondsSince;

std::string lotteryCode(int l) {
  const char* const digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  return {'L', digits[l / 36 % 36], digits[l % 36]};
}

// Every sold amount, shared by both engines, day after day: per lottery of a day 9,000 triples
// (1,000 numbers under nine signs) and 1,000 terminals (100 numbers under ten signs), appended in a
// scattered order as a day of sales leaves them (never in key order).
constexpr int kStride = 7919;  // a prime: k * kStride mod the day's sales visits every row once
template <typename F>
void forEachSale(F&& f) {
  for (int day = 0; day < kDays; ++day)
    for (int k = 0; k < kSalesPerDay; ++k) {
      const int j = static_cast<int>((static_cast<long long>(k) * kStride) % kSalesPerDay);
      const int l = j / kSalesPerLottery;
      int r = j % kSalesPerLottery;
      const std::string code = lotteryCode(l);
      if (r < 1000) {
        const int n = r / 10, s = r % 10;
        f(day, code, "2", n, kSigns[s], 0.5 * (1 + (n * 7 + s + l + day) % 40));
      } else {
        r -= 1000;
        const int n = r / 9, s = r % 9;
        f(day, code, "3", n, kSigns[s], 0.25 * (1 + (n * 13 + s + l + day) % 100));
      }
    }
}
template <typename F>
void forEachPrize(F&& f) {
  for (int day = 0; day < kDays; ++day)
    for (int l = 0; l < lotteries(); ++l)
      for (int k = 0; k < kPrizesPerLottery; ++k)
        f(day, lotteryCode(l), k % 5 == 0 ? "2" : "3", static_cast<double>(l * kPrizesPerLottery + k + 1),
          std::string(1, kSigns[k % 9]), 10.0 * (1 + (k + day) % 7));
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
  for (int l = 0; l < lotteries(); ++l) {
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
  forEachSale([&](int day, const std::string& code, const char* mode, int n, char sign, double bs) {
    sold.append();
    sold.setField("FECHA", rt::Value::date(dateOf(day)));
    sold.setField("NO_LISTA", rt::Value::text("2"));
    sold.setField("LOTERIA", rt::Value::text(code));
    sold.setField("TIPO", rt::Value::text(mode));
    sold.setField("NUMERO", rt::Value::number(n));
    sold.setField("SIGNO", rt::Value::text(std::string(1, sign)));
    sold.setField("BOLIVARES", rt::Value::number(bs, 2));
  });
  forEachPrize([&](int day, const std::string& code, const char* mode, double serial, const std::string& sign,
                   double amount) {
    prizes.append();
    prizes.setField("FECHA", rt::Value::date(dateOf(day)));
    prizes.setField("NO_LISTA", rt::Value::text("2"));
    prizes.setField("SERIAL", rt::Value::number(serial));
    prizes.setField("LOTERIA", rt::Value::text(code));
    prizes.setField("TIPO", rt::Value::text(mode));
    prizes.setField("SIGNO", rt::Value::text(sign));
    prizes.setField("MONTO_PAGA", rt::Value::number(amount, 2));
  });
}

// The figures both engines give: gross, commission and prizes of every mode, and the modes.
struct Sums {
  double gross = 0, commission = 0, prizes = 0;
  long modes = 0;
};

// SQLite holding the same rows of one day (one table each, indexed on the keys of the program's index files);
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
  for (int l = 0; l < lotteries(); ++l) {
    const std::string code = lotteryCode(l);
    std::string sql = "INSERT INTO loterias VALUES('" + code + "'," + std::to_string(10 + l % 3) + ",5)";
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    for (const char* m : {"2", "3"}) {
      sql = "INSERT INTO todo_por VALUES('" + code + "','" + m + "'," + std::to_string(limitOf(l, m)) + ")";
      sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
  }
  sqlite3_prepare_v2(db, "INSERT INTO num_juga VALUES('02/01/2026','2',?,?,?,?,?)", -1, &ins, nullptr);
  forEachSale([&](int, const std::string& code, const char* mode, int n, char sign, double bs) {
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
  forEachPrize([&](int, const std::string& code, const char* mode, double serial, const std::string& sign,
                   double amount) {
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
      "  ROUND((m.g - m.x) * IFNULL(l.porc_venta, 0) / 100 + m.x * IFNULL(l.porc_desca, 0) / 100, 2),"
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
  qbbench::TableFile file;
  size_t date = 0, lottery = 0, mode = 0, amount = 0, amountLength = 0;
};
Shape shapeOf(const std::string& path, const char* amountField) {
  auto t = rt::dbf::Table::open(path, rt::dbf::Access::Shared);
  Shape sh{{path, t->header().headerLength, t->recordLength()}};
  for (size_t i = 0; i < t->fields().size(); ++i) {
    const rt::dbf::FieldDef& f = t->fields()[i];
    if (f.name == "FECHA") sh.date = t->offsetOf(i);
    if (f.name == "LOTERIA") sh.lottery = t->offsetOf(i);
    if (f.name == "TIPO") sh.mode = t->offsetOf(i);
    if (f.name == amountField) sh.amount = t->offsetOf(i), sh.amountLength = static_cast<size_t>(f.length);
  }
  return sh;
}

// The floor: the day's sums computed from the day's records alone by a minimal loop on `threads`
// threads (0: as many as the totals' scans take), each part summing whole cents into a table of
// its own indexed by lottery and mode, the parts added up afterwards; the limits and rates known
// beforehand.
struct Known {
  int64_t limit = 0;  // cents
  double rate = 0;
};
struct ModeCents {
  int64_t gross = 0, excess = 0, prizes = 0;
};
// The slot of a lottery code "Lxy" and mode ("2" or "3"); -1 for anything else.
int slotOf(const char* code, char mode) {
  auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'Z' ? c - 'A' + 10 : -1; };
  const int a = digit(code[1]), b = digit(code[2]);
  if (code[0] != 'L' || a < 0 || b < 0 || (mode != '2' && mode != '3')) return -1;
  return (a * 36 + b) * 2 + (mode == '3');
}
// Whole cents of an amount field of two decimals ("   12.50"); blanks and digits only.
int64_t centsOf(const char* p, size_t n) {
  int64_t v = 0;
  for (size_t i = 0; i < n; ++i)
    if (p[i] >= '0' && p[i] <= '9') v = v * 10 + (p[i] - '0');
  return v;
}
unsigned floorThreads(uint32_t count, size_t length, unsigned threads) {
  return threads ? threads : rt::dbf::scanParts(count, length);
}
Sums floorSums(qbbench::FloorReader& reader, const Shape& sold, const Shape& prizes, const std::vector<Known>& known,
               unsigned threads) {
  constexpr size_t kSlots = 36 * 36 * 2;
  const uint32_t soldFirst = static_cast<uint32_t>(midDay()) * kSalesPerDay + 1;
  const uint32_t prizeFirst = static_cast<uint32_t>(midDay() * prizesPerDay()) + 1;
  const char* const day = "20260102";
  const unsigned soldParts = floorThreads(kSalesPerDay, sold.file.length, threads);
  const unsigned prizeParts = floorThreads(prizesPerDay(), prizes.file.length, threads);
  struct alignas(64) Part {
    std::vector<ModeCents> modes = std::vector<ModeCents>(kSlots);
    std::vector<char> met = std::vector<char>(kSlots, 0);
  };
  std::vector<Part> parts(std::max(soldParts, prizeParts));
  reader.read(sold.file, soldFirst, kSalesPerDay, soldParts, [&](unsigned p, const char* run, uint32_t n, uint32_t) {
    Part& part = parts[p];
    for (const char* r = run; r < run + n * sold.file.length; r += sold.file.length) {
      if (r[0] == '*' || std::memcmp(r + sold.date, day, 8) != 0) continue;
      const int slot = slotOf(r + sold.lottery, r[sold.mode]);
      if (slot < 0) continue;
      const int64_t cents = centsOf(r + sold.amount, sold.amountLength);
      ModeCents& m = part.modes[static_cast<size_t>(slot)];
      part.met[static_cast<size_t>(slot)] = 1;
      m.gross += cents;
      m.excess += std::max<int64_t>(cents - known[static_cast<size_t>(slot)].limit, 0);
    }
  });
  reader.read(prizes.file, prizeFirst, static_cast<uint32_t>(prizesPerDay()), prizeParts,
              [&](unsigned p, const char* run, uint32_t n, uint32_t) {
                Part& part = parts[p];
                for (const char* r = run; r < run + n * prizes.file.length; r += prizes.file.length) {
                  if (r[0] == '*' || std::memcmp(r + prizes.date, day, 8) != 0) continue;
                  const int slot = slotOf(r + prizes.lottery, r[prizes.mode]);
                  if (slot >= 0) part.modes[static_cast<size_t>(slot)].prizes += centsOf(r + prizes.amount, prizes.amountLength);
                }
              });
  Sums out;
  for (size_t slot = 0; slot < kSlots; ++slot) {
    ModeCents m;
    bool met = false;
    for (const Part& part : parts) {
      m.gross += part.modes[slot].gross;
      m.excess += part.modes[slot].excess;
      m.prizes += part.modes[slot].prizes;
      met = met || part.met[slot];
    }
    if (!met) continue;
    const double gross = static_cast<double>(m.gross) / 100, excess = static_cast<double>(m.excess) / 100;
    out.gross += gross;
    // the commission of a mode rounded to the cent, as the totals give it
    out.commission += std::round(((gross - excess) * known[slot].rate + excess * 5)) / 100;
    out.prizes += static_cast<double>(m.prizes) / 100;
    ++out.modes;
  }
  return out;
}

// The like-for-like floor (see the top of the file): `totals` the TOTALES-shaped file it writes
// its records into, one per game mode the sums met.
Sums floorWhole(qbbench::FloorReader& reader, const std::string& data, const Shape& sold, const Shape& prizes,
                const std::vector<Known>& known, const qbbench::TableFile& totals) {
  Sums out;
  {
    qbbench::OpenedFiles files;
    for (const char* t : {"LOTERIAS", "TIPOLOTE", "NUM_JUGA", "GANADORE", "TOTALES", "NGANADOR", "TODO_POR"}) {
      const std::string name = data + "/" + t;
      files.table(name + ".DBF");
      files.index(data + "/" + (std::string(t) == "GANADORE" ? "GANADOR3" : t) + ".NTX");
    }
    for (const char* t : {"LOTERIAS", "TIPOLOTE", "NGANADOR", "TODO_POR"}) {
      std::string whole(1 << 16, '\0');
      benchmark::DoNotOptimize(qbbench::plainRead({data + "/" + t + ".DBF"}, whole));
    }
    out = floorSums(reader, sold, prizes, known, 0);
    const int fd = ::open(totals.path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("open " + totals.path);
    std::string record(totals.length, ' ');
    for (long m = 0; m < out.modes; ++m)
      if (::pwrite(fd, record.data(), record.size(), static_cast<off_t>(totals.header + m * totals.length)) !=
          static_cast<ssize_t>(record.size()))
        throw std::runtime_error("write " + totals.path);
    ::close(fd);
  }
  return out;
}

bool agree(const Sums& a, const Sums& b) {
  return a.modes == b.modes && std::fabs(a.gross - b.gross) < 0.005 && std::fabs(a.commission - b.commission) < 0.005 &&
         std::fabs(a.prizes - b.prizes) < 0.005;
}

void AgencyDayTotals(benchmark::State& state) {
  kDays = static_cast<int>(state.range(1));
  kSalesPerDay = static_cast<int>(state.range(0) / kDays);
  ScratchDir dir{"qbdaytot"};
  const std::string data = dir.path() + "/data";
  fill(data);
  qbbench::BenchSession bs(data, kDay);
  bs.buildIndexes();
  rt::Terminal& terminal = bs.terminal;
  shell::Session& s = bs.s;
  Sums lite;
  double sqliteKeySeconds = 0, sqliteSeconds = 0;
  const bool withSqlite = state.range(0) == 1000000 && kDays == 1;
  if (withSqlite) sqliteSeconds = sqliteDayTotals(dir.path(), lite, sqliteKeySeconds);
  const Shape sold = shapeOf(data + "/NUM_JUGA.DBF", "BOLIVARES"), won = shapeOf(data + "/GANADORE.DBF", "MONTO_PAGA");
  std::vector<Known> known(36 * 36 * 2);
  for (int l = 0; l < lotteries(); ++l)
    for (const char* m : {"2", "3"})
      known[static_cast<size_t>(slotOf(lotteryCode(l).c_str(), m[0]))] = {rt::toCents(limitOf(l, m)), 10.0 + l % 3};
  qbbench::FloorReader reader;
  qbbench::BareSyncs bare(dir.path());
  // the file the like-for-like floor writes its TOTALES records into: TOTALES's header, room for a
  // record per game mode
  const qbbench::TableFile floorTotals{dir.path() + "/FLOORTOT.DBF", shapeOf(data + "/TOTALES.DBF", "PREMIOS").file.header,
                                      shapeOf(data + "/TOTALES.DBF", "PREMIOS").file.length};
  {
    std::string blank(floorTotals.header + floorTotals.length * 36 * 36 * 2, ' ');
    const int fd = ::open(floorTotals.path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::pwrite(fd, blank.data(), blank.size(), 0) != static_cast<ssize_t>(blank.size()))
      throw std::runtime_error("floor totals");
    ::close(fd);
  }
  constexpr int kRounds = 9;

  for (auto _ : state) {
    qbbench::JobRounds job;
    std::vector<double> opening, summing, closing, settling;
    Sums got, least;
    uint64_t syncCount = 0, lockCount = 0, indexLockCount = 0;
    for (int round = 0; round < kRounds; ++round) {
      auto t = Clock::now();
      least = floorWhole(reader, data, sold, won, known, floorTotals);
      const double floor = secondsSince(t);
      t = Clock::now();
      if (!agree(floorSums(reader, sold, won, known, 1), least)) state.SkipWithError("the floors disagree");
      const double floor1 = secondsSince(t);

      const uint64_t syncsBefore = qbbench::disk().syncs();
      const uint64_t locksBefore = qbbench::disk().recordLockRequests();
      const uint64_t indexLocksBefore = qbbench::disk().indexLockRequests();
      const qbbench::Window window;
      if (!reports::openDayTotalTables(s)) throw std::runtime_error("open");
      const double opened = window.taken().wall;
      const reports::DayTotals totals = reports::computeDayTotals(s, kDay, "");
      const qbbench::WallCpu summed = window.taken();
      // What the screen does next, with the figures shown and before it reads a key: the TOTALES
      // files made durable. Timed apart: the user waits for it only with a key typed.
      const uint64_t durableSyncsBefore = qbbench::disk().syncs();
      const qbbench::Window durable;
      store::settleWritten(s, store::totalsJournal(s));
      settling.push_back(durable.taken().wall);
      const uint64_t settlingSyncs = qbbench::disk().syncs() - durableSyncsBefore;
      const qbbench::Window closingWindow;
      terminal.areas().closeAll();
      const qbbench::WallCpu closed = closingWindow.taken();
      const qbbench::WallCpu taken{summed.wall + closed.wall, summed.cpu + closed.cpu};
      opening.push_back(opened);
      summing.push_back(summed.wall - opened);
      closing.push_back(closed.wall);
      syncCount = qbbench::disk().syncs() - syncsBefore - settlingSyncs;
      lockCount = qbbench::disk().recordLockRequests() - locksBefore;
      indexLockCount = qbbench::disk().indexLockRequests() - indexLocksBefore;
      // A totals that forces its records to disk is set against its floor plus one sync (the
      // records written through one durable journal), never plus as many syncs as it made.
      job.add(taken, floor, floor1, syncCount ? bare.run(1) / 1e6 : 0);
      got = Sums{};
      for (const reports::LotteryFigures& l : totals.lotteries) got.modes += static_cast<long>(l.modes.size());
      got.gross = totals.gross.number();
      got.commission = totals.commission.number();
      got.prizes = totals.prizes.number();
    }
    if (!agree(got, least) || (withSqlite && !agree(got, lite))) {
      std::fprintf(stderr, "day totals %ld modes %.2f %.2f %.2f, floor %ld modes %.2f %.2f %.2f\n", got.modes, got.gross,
                   got.commission, got.prizes, least.modes, least.gross, least.commission, least.prizes);
      state.SkipWithError("the computations disagree");
    }
    state.counters["sold"] = static_cast<double>(state.range(0));
    state.counters["days"] = kDays;
    state.counters["threads"] = rt::dbf::scanParts(kSalesPerDay, sold.file.length);
    state.counters["syncs"] = static_cast<double>(syncCount);
    state.counters["record_locks"] = static_cast<double>(lockCount);
    state.counters["index_locks"] = static_cast<double>(indexLockCount);
    job.report(state);
    qbbench::reportSpread(state, "open_s", opening);
    qbbench::reportSpread(state, "sums_s", summing);
    qbbench::reportSpread(state, "close_s", closing);
    qbbench::reportSpread(state, "durable_s", settling);
    state.counters["load"] = qbbench::loadAverage();
    if (withSqlite) {
      state.counters["sqlite_s"] = sqliteSeconds;
      state.counters["sqlite_keyidx_s"] = sqliteKeySeconds;
      state.counters["vs_sqlite"] = job.median() / sqliteSeconds;
    }
    state.counters["modes"] = static_cast<double>(got.modes);
    state.SetIterationTime(job.median());
  }
}

}  // namespace

// Arguments: the sold amounts the tables hold, the days they cover.
BENCHMARK(AgencyDayTotals)
    ->ArgsProduct({{100000, 1000000, 3000000}, {1, 30}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
