// Computing one lottery's prizes over a day of 100,000, 1,000,000 and 3,000,000 ticket lines
// (tickets of five lines, four lotteries, triples and terminals; about 8,000 prizes a million
// lines), the prize records and totals written on fresh prize tables. In the same run and the same
// iteration, several times over (the best of each kept, so that a loaded machine weighs on all
// alike): one plain read of the two tables the computation reads (SERIALES and DETASERI) through
// one buffer ("read_s"), and the floor, a minimal loop finding the same winning lines, their prizes
// and the stakes from the same bytes, in the order of the tickets, with nothing written
// ("floor_s"). "vs_read" and "vs_floor" are the computation's time over them; "syncs" the syncs
// it forced to disk and "sync_s" the time they took in its best round, "cpu_s" its least processor
// time. At 1,000,000 SQLite finds the same winning lines ("sqlite_s", outside the rounds).
#include <sqlite3.h>
#include <stdlib.h>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/benchsession.h"
#include "bench/scratch.h"
#include "datafiles/indices.h"
#include "install/setup.h"
#include "prizes/computation.h"
#include "prizes/drawrecords.h"
#include "prizes/results.h"
#include "runtime/dbf/table.h"
#include "runtime/fs/datasync.h"
#include "runtime/terminal/terminal.h"
#include "runtime/value/number.h"
#include "runtime/workarea/workarea.h"
#include "shell/session.h"

namespace {

using qbbench::ScratchDir;

constexpr int kLines = 5;
int kTickets = 200000;  // the size benchmarked over kLines
const char* const kLots[] = {"ZUL", "CAR", "TAC", "MAN"};
const rt::Date kDay = rt::Date::fromYmd(2026, 1, 2);
const char* const kWinning[] = {"512", "300", "047"};
constexpr int64_t kPayout[] = {500, 60, 40};

using qbbench::Clock;
using qbbench::secondsSince;

// Line j of ticket t: its lottery, mode and number text, shared by every engine.
struct Line {
  const char* lottery;
  bool triple;
  std::string number;
  double stake;
};
Line lineOf(int t, int j) {
  Line l;
  l.lottery = kLots[(t + j) % 4];
  l.triple = (t + j) % 3 != 0;
  const int n = (t * 7 + j * 131) % 1000;
  char text[8];
  if (l.triple) std::snprintf(text, sizeof text, "%03d", n);
  else std::snprintf(text, sizeof text, "%02d ", n % 100);
  l.number = text;
  l.stake = 0.25 * (1 + (t + j) % 8);
  return l;
}

void fill(const std::string& dir) {
  install::SetupOptions options;
  options.today = kDay;
  install::SetupResult made = install::createDataDirectory(dir, options);
  if (!made.ok) throw std::runtime_error(made.message);
  rt::fs::Names names(dir);
  rt::WorkArea lot(names), modes(names), ser(names), det(names);
  lot.open("LOTERIAS", rt::OpenMode::Exclusive);
  modes.open("TIPOLOTE", rt::OpenMode::Exclusive);
  ser.open("SERIALES", rt::OpenMode::Exclusive);
  det.open("DETASERI", rt::OpenMode::Exclusive);
  for (const char* l : kLots) {
    lot.append();
    lot.setField("LOTERIA", rt::Value::text(l));
    for (const char* tipo : {"3", "2"}) {
      modes.append();
      modes.setField("LOTERIA", rt::Value::text(l));
      modes.setField("TIPO", rt::Value::text(tipo));
      modes.setField("NO_DIGITOS", rt::Value::number(tipo[0] == '3' ? 3 : 2));
      modes.setField("NO_LUGARES", rt::Value::number(3));
      modes.setField("POR_CADA1", rt::Value::number(1, 2));
      modes.setField("POR_CADA2", rt::Value::number(1, 2));
      modes.setField("POR_CADA3", rt::Value::number(1, 2));
      modes.setField("PAGAN_BS1", rt::Value::number(500, 2));
      modes.setField("PAGAN_BS2", rt::Value::number(60, 2));
      modes.setField("PAGAN_BS3", rt::Value::number(40, 2));
    }
  }
  const rt::Value day = rt::Value::date(kDay);
  for (int t = 1; t <= kTickets; ++t) {
    ser.append();
    ser.setField("SERIAL", rt::Value::number(t));
    ser.setField("FECHA", day);
    ser.setField("HORA", rt::Value::text("10:00:00AM"));
    for (int j = 0; j < kLines; ++j) {
      const Line l = lineOf(t, j);
      det.append();
      det.setField("FECHA", day);
      det.setField("SERIAL", rt::Value::number(t));
      det.setField("NO_LISTA", rt::Value::text("2"));
      det.setField("NUMERO", rt::Value::text(l.number));
      det.setField("LOTERIA", rt::Value::text(l.lottery));
      det.setField("TIPO", rt::Value::text(l.triple ? "3" : "2"));
      det.setField("BOLIVARES", rt::Value::number(l.stake, 2));
      det.setField("VENDEDOR", rt::Value::text(std::to_string(1 + t % 3)));
      det.setField("SIGNO", rt::Value::text(" "));
    }
  }
}

// SQLite holding the same lines; the time of the query that finds the winning lines of ZUL.
double sqliteFind(const std::string& dir, long& found) {
  sqlite3* db = nullptr;
  if (sqlite3_open((dir + "/lines.db").c_str(), &db) != SQLITE_OK) throw std::runtime_error("sqlite");
  sqlite3_exec(db,
               "CREATE TABLE detaseri(fecha TEXT, serial INTEGER, numero TEXT, loteria TEXT, tipo TEXT,"
               " bolivares REAL, vendedor TEXT, signo TEXT)",
               nullptr, nullptr, nullptr);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO detaseri VALUES('20260102',?,?,?,?,?,?,' ')", -1, &ins, nullptr);
  for (int t = 1; t <= kTickets; ++t)
    for (int j = 0; j < kLines; ++j) {
      const Line l = lineOf(t, j);
      const std::string seller = std::to_string(1 + t % 3);
      sqlite3_bind_int(ins, 1, t);
      sqlite3_bind_text(ins, 2, l.number.c_str(), 3, SQLITE_TRANSIENT);
      sqlite3_bind_text(ins, 3, l.lottery, 3, SQLITE_STATIC);
      sqlite3_bind_text(ins, 4, l.triple ? "3" : "2", 1, SQLITE_STATIC);
      sqlite3_bind_double(ins, 5, l.stake);
      sqlite3_bind_text(ins, 6, seller.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(ins);
      sqlite3_reset(ins);
    }
  sqlite3_finalize(ins);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  const auto t = Clock::now();
  sqlite3_stmt* sel = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT serial, numero, bolivares, vendedor FROM detaseri WHERE fecha='20260102' AND "
                     "loteria='ZUL' AND signo=' ' AND ((tipo='3' AND numero IN ('512','300','047')) OR "
                     "(tipo='2' AND numero IN ('12 ','00 ','47 ')))",
                     -1, &sel, nullptr);
  found = 0;
  while (sqlite3_step(sel) == SQLITE_ROW) ++found;
  sqlite3_finalize(sel);
  const double seconds = secondsSince(t);
  sqlite3_close(db);
  return seconds;
}

// Where a table's records start, their length and the offsets of the fields read.
struct Shape {
  std::string path;
  size_t header = 0, length = 0;
  size_t date = 0, serial = 0, serialLength = 0, lottery = 0, mode = 0, number = 0, stake = 0, stakeLength = 0,
         sign = 0;
};
Shape shapeOf(const std::string& path) {
  auto t = rt::dbf::Table::open(path, rt::dbf::Access::Shared);
  Shape sh{path, t->header().headerLength, t->recordLength()};
  for (size_t i = 0; i < t->fields().size(); ++i) {
    const rt::dbf::FieldDef& f = t->fields()[i];
    const size_t at = t->offsetOf(i);
    if (f.name == "FECHA") sh.date = at;
    if (f.name == "SERIAL") sh.serial = at, sh.serialLength = static_cast<size_t>(f.length);
    if (f.name == "LOTERIA") sh.lottery = at;
    if (f.name == "TIPO") sh.mode = at;
    if (f.name == "NUMERO") sh.number = at;
    if (f.name == "BOLIVARES") sh.stake = at, sh.stakeLength = static_cast<size_t>(f.length);
    if (f.name == "SIGNO") sh.sign = at;
  }
  return sh;
}

// Reads the records of a table from its file through one buffer, calling `each` with every run of
// whole records and the number of the run's first.
template <typename F>
void readThrough(const Shape& sh, std::string& buffer, F&& each) {
  const int fd = ::open(sh.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("open " + sh.path);
  off_t at = static_cast<off_t>(sh.header);
  const size_t whole = buffer.size() / sh.length * sh.length;
  uint32_t first = 1;
  for (;;) {
    const ssize_t n = ::pread(fd, buffer.data(), whole, at);
    if (n <= 0) break;
    const size_t records = static_cast<size_t>(n) / sh.length;
    each(buffer.data(), records, first);
    first += static_cast<uint32_t>(records);
    at += n;
  }
  ::close(fd);
}

// One plain read of the tables: every byte of their records read once.
size_t plainRead(const Shape& tickets, const Shape& lines, std::string& buffer) {
  size_t records = 0;
  for (const Shape* sh : {&tickets, &lines})
    readThrough(*sh, buffer, [&](const char*, size_t n, uint32_t) { records += n; });
  return records;
}

// What both computations give: the prizes, their sum, and the stakes of the lottery's lines.
struct Found {
  long prizes = 0;
  int64_t prizeCents = 0, stakeCents = 0;
  bool operator==(const Found&) const = default;
};

// The floor: a minimal loop over the same bytes. The tickets of the day numbered in table order by
// their serial; every line of them of ZUL adds its stake, and each of its numbers that ends one of
// the winning numbers is a prize; the prizes put in the order of their tickets and lines.
Found floorPrizes(const Shape& tickets, const Shape& lines, std::string& buffer) {
  std::vector<int32_t> ordinal;
  int32_t count = 0;
  auto serialOf = [](const char* r, const Shape& sh) {
    long v = 0;
    for (size_t i = 0; i < sh.serialLength; ++i)
      if (r[sh.serial + i] >= '0' && r[sh.serial + i] <= '9') v = v * 10 + (r[sh.serial + i] - '0');
    return v;
  };
  readThrough(tickets, buffer, [&](const char* run, size_t n, uint32_t) {
    for (const char* r = run; r < run + n * tickets.length; r += tickets.length) {
      if (r[0] == '*' || std::memcmp(r + tickets.date, "20260102", 8) != 0) continue;
      const long serial = serialOf(r, tickets);
      if (static_cast<size_t>(serial) >= ordinal.size()) ordinal.resize(static_cast<size_t>(serial) * 2 + 1, -1);
      ordinal[static_cast<size_t>(serial)] = count++;
    }
  });
  struct Prize {
    int32_t ticket;
    uint32_t line;
    int64_t cents;
  };
  std::vector<Prize> won;
  Found f;
  readThrough(lines, buffer, [&](const char* run, size_t n, uint32_t first) {
    uint32_t recno = first;
    for (const char* r = run; r < run + n * lines.length; r += lines.length, ++recno) {
      if (r[0] == '*' || std::memcmp(r + lines.lottery, "ZUL", 3) != 0) continue;
      const long serial = serialOf(r, lines);
      if (static_cast<size_t>(serial) >= ordinal.size() || ordinal[static_cast<size_t>(serial)] < 0) continue;
      int64_t stake = 0;
      for (size_t i = 0; i < lines.stakeLength; ++i)
        if (r[lines.stake + i] >= '0' && r[lines.stake + i] <= '9') stake = stake * 10 + (r[lines.stake + i] - '0');
      f.stakeCents += stake;
      if (r[lines.sign] != ' ') continue;
      const bool triple = r[lines.mode] == '3';
      for (int k = 0; k < 3; ++k) {
        const bool wins = triple ? std::memcmp(r + lines.number, kWinning[k], 3) == 0
                                 : std::memcmp(r + lines.number, kWinning[k] + 1, 2) == 0;
        if (wins) won.push_back({ordinal[static_cast<size_t>(serial)], recno, stake * kPayout[k]});
      }
    }
  });
  std::stable_sort(won.begin(), won.end(),
                   [](const Prize& a, const Prize& b) { return a.ticket != b.ticket ? a.ticket < b.ticket : a.line < b.line; });
  f.prizes = static_cast<long>(won.size());
  for (const Prize& p : won) f.prizeCents += p.cents;
  return f;
}

// Empty prize tables and their indexes, as before a draw's first computation.
void freshPrizeTables(shell::Session& s) {
  rt::Terminal& terminal = s.t;
  terminal.areas().closeAll();
  for (const char* table : {"GANADORE", "TOTALES", "TOTALCAJ"}) {
    terminal.areas().select(1);
    terminal.use(table, rt::OpenMode::Exclusive);
    terminal.areas().current().zap();
    terminal.areas().closeAll();
  }
  for (const char* index : {"GANADORE.NTX", "GANADOR2.NTX", "GANADOR3.NTX", "GANADOR4.NTX", "TOTALES.NTX",
                            "TOTALCAJ.NTX"})
    rt::fs::erase(terminal.names(), index);
  datafiles::INDICES(s);
  terminal.areas().closeAll();
}

// The draw of ZUL with 512, 300, 047, its modes as the tables hold them.
prizes::Draw zulDraw(shell::Session& s) {
  prizes::Draw d;
  d.date = kDay;
  d.lottery = "ZUL";
  d.fields = {kWinning[0], kWinning[1], kWinning[2]};
  rt::WorkArea& modes = s.t.areas().area(prizes::area::TIPOLOTE);
  for (modes.seek(rt::Value::text("ZUL")); !modes.eof() && modes.field("LOTERIA").asText() == "ZUL"; modes.skip()) {
    prizes::ModeEntry m;
    m.mode = modes.field("TIPO").asText();
    m.digits = static_cast<int>(modes.field("NO_DIGITOS").asNumber());
    m.places = 3;
    m.unit = {1, 1, 1};
    m.payout = {static_cast<double>(kPayout[0]), static_cast<double>(kPayout[1]), static_cast<double>(kPayout[2])};
    d.modes.push_back(m);
  }
  return d;
}

// The prize records the computation wrote.
Found written(shell::Session& s, int64_t stakeCents) {
  Found f;
  f.stakeCents = stakeCents;
  rt::WorkArea& g = s.t.areas().area(prizes::area::GANADORE);
  g.setOrder(0);
  for (g.goTop(); !g.eof(); g.skip()) {
    ++f.prizes;
    f.prizeCents += rt::toCents(g.field("MONTO_PAGA").asNumber());
  }
  return f;
}

// The processor time of this thread so far.
double threadSeconds() {
  timespec ts;
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

void PrizesOfOneLottery(benchmark::State& state) {
  kTickets = static_cast<int>(state.range(0) / kLines);
  ScratchDir dir{"qbprize"};
  const std::string data = dir.path() + "/data";
  fill(data);
  qbbench::BenchSession bs(data, kDay);
  bs.buildIndexes();
  shell::Session& s = bs.s;
  long sqliteFound = 0;
  const double sqliteSeconds = state.range(0) == 1000000 ? sqliteFind(dir.path(), sqliteFound) : 0;
  const Shape tickets = shapeOf(data + "/SERIALES.DBF"), lines = shapeOf(data + "/DETASERI.DBF");
  std::string buffer(4096 * std::max(tickets.length, lines.length), '\0');
  const int rounds = state.range(0) >= 3000000 ? 3 : 5;

  for (auto _ : state) {
    double ours = 1e9, read = 1e9, floor = 1e9;
    Found got, least;
    uint64_t syncs = 0;
    double syncSeconds = 0, cpu = 1e9;
    for (int round = 0; round < rounds; ++round) {
      auto t = Clock::now();
      benchmark::DoNotOptimize(plainRead(tickets, lines, buffer));
      read = std::min(read, secondsSince(t));

      t = Clock::now();
      least = floorPrizes(tickets, lines, buffer);
      floor = std::min(floor, secondsSince(t));

      freshPrizeTables(s);
      if (!prizes::openResultTables(s)) throw std::runtime_error("open");
      s.t.areas().area(prizes::area::MTOTALES).setOrder(2);
      const prizes::Draw d = zulDraw(s);
      const uint64_t syncsBefore = rt::fs::dataSyncCount(), syncNanosBefore = rt::fs::dataSyncNanos();
      const double cpuBefore = threadSeconds();
      t = Clock::now();
      prizes::computePrizes(s, d);
      const double seconds = secondsSince(t);
      cpu = std::min(cpu, threadSeconds() - cpuBefore);
      if (seconds < ours) syncSeconds = static_cast<double>(rt::fs::dataSyncNanos() - syncNanosBefore) / 1e9;
      ours = std::min(ours, seconds);
      syncs = rt::fs::dataSyncCount() - syncsBefore;
      got = written(s, least.stakeCents);
      s.t.areas().closeAll();
    }
    if (!(got == least)) {
      std::fprintf(stderr, "computed %ld prizes %lld cents, floor %ld prizes %lld cents\n", got.prizes,
                   static_cast<long long>(got.prizeCents), least.prizes, static_cast<long long>(least.prizeCents));
      state.SkipWithError("the computations disagree");
    }
    state.counters["lines"] = static_cast<double>(state.range(0));
    state.counters["prizes_s"] = ours;
    state.counters["read_s"] = read;
    state.counters["floor_s"] = floor;
    state.counters["vs_read"] = ours / read;
    state.counters["vs_floor"] = ours / floor;
    state.counters["prizes"] = static_cast<double>(got.prizes);
    state.counters["syncs"] = static_cast<double>(syncs);
    state.counters["sync_s"] = syncSeconds;
    state.counters["cpu_s"] = cpu;
    if (sqliteSeconds > 0) {
      state.counters["sqlite_s"] = sqliteSeconds;
      state.counters["sqlite_rows"] = static_cast<double>(sqliteFound);
    }
    state.SetIterationTime(ours);
  }
}

}  // namespace

BENCHMARK(PrizesOfOneLottery)->Arg(100000)->Arg(1000000)->Arg(3000000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
