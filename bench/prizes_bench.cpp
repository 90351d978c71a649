// Computing one lottery's prizes for a draw day, the tables holding 100,000, 1,000,000 and
// 3,000,000 ticket lines over 1 day or over 30 days (the draw day the middle one: a real DETASERI
// keeps the whole period): tickets of five lines, four lotteries, triples and terminals, about 8,000
// prizes a million lines of the day. Timed, as the user waits for it: the prize tables opened, the
// computation (its prize records and totals written on fresh prize tables, forced to disk) and the
// tables closed; several rounds, the least, median and greatest of each figure reported.
// Beside it, in each round:
// - "floor": the files the computation cannot do without opened the least way (OpenedFiles: the
//   lock, the header, the root page; see openComputationFiles), then a minimal loop reading the
//   draw day's records alone (the day's tickets of SERIALES and their lines of DETASERI, the ranges
//   the fixture put them in) straight from the files, on as many threads as the computation's scan
//   takes for them, finding the same winning lines, their prizes and the stakes in the order of the
//   tickets, writing nothing, the files closed; "floor1" the loop alone on one thread, nothing
//   opened;
//   each floor then writes what the computation wrote the plainest durable way
//   (bench/onesyncfloor.h): as many new records as the computation added to each table it writes
//   (GANADORE, TOTALES, TOTALCAJ, NGANADOR, MTOTALES, BLOQUEO: the counts read from the files'
//   headers) and the index pages their keys fill (each index's keys per page from its header, one
//   page more for the first partly filled one), through one redo journal forced to disk: one
//   sync, never as many as the computation made;
// - "vs_floor" = ours / floor, "vs_floor1" = ours / floor1, "vs_floor_nosync" = ours / floor
//   without its one sync ("floor_syncs_s").
// "cpu" is the whole process's processor time over the computation (every thread, user and
// system); the stretches apart: the tables opened ("open_s"), the computation ("compute_s", its
// processor time "compute_cpu_s") and the tables closed ("close_s"), and the time inside the
// job's own syncs ("syncs_s", "syncs" of them). Apart from the job, between the computation and
// the close: its files made durable as the results screen does while the outcome is read, before
// it reads the next key ("durable_s", "durable_syncs"). At 1,000,000 lines of one day SQLite finds
// the same winning lines ("sqlite_s").
#include <sched.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/benchsession.h"
#include "bench/floorread.h"
#include "bench/onesyncfloor.h"
#include "bench/plainread.h"
#include "bench/scratch.h"
#include "bench/wallcpu.h"
#include "datafiles/indices.h"
#include "install/setup.h"
#include "prizes/computation.h"
#include "prizes/drawrecords.h"
#include "prizes/prizeplan.h"
#include "prizes/results.h"
#include "runtime/dbf/partscan.h"
#include "runtime/dbf/table.h"
#include "bench/benchdisk.h"
#include "runtime/terminal/terminal.h"
#include "runtime/value/number.h"
#include "runtime/workarea/workarea.h"
#include "shell/session.h"
#include "store/hotjournals.h"

namespace {

using qbbench::ScratchDir;

constexpr int kLines = 5;
const char* const kLots[] = {"ZUL", "CAR", "TAC", "MAN"};
const rt::Date kDay = rt::Date::fromYmd(2026, 1, 2);  // the draw day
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

// The period: `days` days of as many tickets each, sold one day after the other (serials and
// records in that order), the draw day the middle one.
struct Period {
  int tickets = 0, days = 1;
  int perDay() const { return tickets / days; }
  int drawDay() const { return days / 2; }
  rt::Date dateOf(int t) const { return kDay.plusDays((t - 1) / perDay() - drawDay()); }
  // The draw day's tickets, and their lines' records.
  int firstTicket() const { return drawDay() * perDay() + 1; }
  int lastTicket() const { return (drawDay() + 1) * perDay(); }
};

void fill(const std::string& dir, const Period& period) {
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
  for (int t = 1; t <= period.tickets; ++t) {
    const rt::Value day = rt::Value::date(period.dateOf(t));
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

// SQLite holding the same lines (one day); the time of the query that finds the winning lines of ZUL.
double sqliteFind(const std::string& dir, int tickets, long& found) {
  sqlite3* db = nullptr;
  if (sqlite3_open((dir + "/lines.db").c_str(), &db) != SQLITE_OK) throw std::runtime_error("sqlite");
  sqlite3_exec(db,
               "CREATE TABLE detaseri(fecha TEXT, serial INTEGER, numero TEXT, loteria TEXT, tipo TEXT,"
               " bolivares REAL, vendedor TEXT, signo TEXT)",
               nullptr, nullptr, nullptr);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO detaseri VALUES('20260102',?,?,?,?,?,?,' ')", -1, &ins, nullptr);
  for (int t = 1; t <= tickets; ++t)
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
  qbbench::TableFile file;
  size_t date = 0, serial = 0, serialLength = 0, lottery = 0, mode = 0, number = 0, stake = 0, stakeLength = 0,
         sign = 0;
};
Shape shapeOf(const std::string& path) {
  auto t = rt::dbf::Table::open(path, rt::dbf::Access::Shared);
  Shape sh{{path, t->header().headerLength, t->recordLength()}};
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

// The threads the computation's scan takes for `count` records of `length` bytes: one part a
// megabyte, four parts a thread when there are several, at most four threads and the processors.
unsigned scanThreads(uint32_t count, size_t length) {
  const unsigned parts = rt::dbf::scanParts(count, length);
  if (parts == 1) return 1;
  cpu_set_t allowed;
  unsigned processors = std::thread::hardware_concurrency();
  if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) processors = std::min<unsigned>(processors, CPU_COUNT(&allowed));
  return std::max(1u, std::min({parts * 4, processors, 4u}));
}

// What both computations give: the prizes, their sum, and the stakes of the lottery's lines.
struct Found {
  long prizes = 0;
  int64_t prizeCents = 0, stakeCents = 0;
  bool operator==(const Found&) const = default;
};

// What the like-for-like floor opens before it reads (OpenedFiles: the lock, the header, the root
// page): every table the computation reads or writes, with the index it seeks the day's tickets
// and lines by and every index of a table it adds records to; the game modes' small table read
// whole (the computation takes the lottery's modes from it; the floor knows their prizes already).
void openComputationFiles(qbbench::OpenedFiles& files, const std::string& data) {
  const std::pair<const char*, std::vector<const char*>> opened[] = {
      {"TIPOLOTE", {"TIPOLOTE"}},
      {"SERIALES", {"FECHA"}},
      {"DETASERI", {"DETASERI"}},
      {"NGANADOR", {"NGANADOR", "NGANADO2", "NGANADO3", "NGANADO4"}},
      {"GANADORE", {"GANADOR3", "GANADOR2", "GANADORE", "GANADOR4"}},
      {"BLOQUEO", {}},
      {"TOTALES", {"TOTALES"}},
      {"TOTALCAJ", {"TOTALCAJ"}},
      {"MTOTALES", {"MTOTALE2", "MTOTALES"}}};
  for (const auto& [table, indexes] : opened) {
    files.table(data + "/" + table + ".DBF");
    for (const char* index : indexes) files.index(data + "/" + index + ".NTX");
  }
  std::string whole(1 << 16, '\0');
  benchmark::DoNotOptimize(qbbench::plainRead({data + "/TIPOLOTE.DBF"}, whole));
}

// The floor: a minimal loop over the draw day's records alone, on `threads` threads (or the
// computation's). The day's tickets numbered in table order by their serial; every line of them of
// ZUL adds its stake, and each of its numbers that ends one of the winning numbers is a prize; the
// prizes of each part kept in record order and the parts joined in order (the lines of a ticket
// follow its ticket).
Found floorPrizes(qbbench::FloorReader& reader, const Shape& tickets, const Shape& lines, const Period& period,
                  unsigned threads) {
  const uint32_t firstTicket = static_cast<uint32_t>(period.firstTicket());
  const uint32_t ticketCount = static_cast<uint32_t>(period.lastTicket()) - firstTicket + 1;
  const uint32_t firstLine = (firstTicket - 1) * kLines + 1, lineCount = ticketCount * kLines;
  auto serialOf = [](const char* r, const Shape& sh) {
    long v = 0;
    for (size_t i = 0; i < sh.serialLength; ++i)
      if (r[sh.serial + i] >= '0' && r[sh.serial + i] <= '9') v = v * 10 + (r[sh.serial + i] - '0');
    return v;
  };
  const unsigned ticketThreads = threads ? threads : scanThreads(ticketCount, tickets.file.length);
  const unsigned lineThreads = threads ? threads : scanThreads(lineCount, lines.file.length);
  // the day's serials lie from `least` on; each part's tickets in order, numbered once joined
  std::vector<std::vector<long>> serials(ticketThreads);
  reader.read(tickets.file, firstTicket, ticketCount, ticketThreads, [&](unsigned p, const char* run, uint32_t n, uint32_t) {
    for (const char* r = run; r < run + n * tickets.file.length; r += tickets.file.length)
      if (r[0] != '*' && std::memcmp(r + tickets.date, "20260102", 8) == 0) serials[p].push_back(serialOf(r, tickets));
  });
  long least = std::numeric_limits<long>::max(), most = -1;
  for (const auto& part : serials)
    for (long v : part) least = std::min(least, v), most = std::max(most, v);
  std::vector<int32_t> ordinal(most >= least ? static_cast<size_t>(most - least + 1) : 0, -1);
  int32_t count = 0;
  for (const auto& part : serials)
    for (long v : part) ordinal[static_cast<size_t>(v - least)] = count++;
  struct Prize {
    int32_t ticket;
    uint32_t line;
    int64_t cents;
  };
  struct alignas(64) Part {
    std::vector<Prize> won;
    int64_t stakes = 0;
  };
  std::vector<Part> parts(lineThreads);
  reader.read(lines.file, firstLine, lineCount, lineThreads, [&](unsigned p, const char* run, uint32_t n, uint32_t first) {
    Part& part = parts[p];
    uint32_t recno = first;
    for (const char* r = run; r < run + n * lines.file.length; r += lines.file.length, ++recno) {
      if (r[0] == '*' || std::memcmp(r + lines.lottery, "ZUL", 3) != 0) continue;
      const long serial = serialOf(r, lines);
      if (serial < least || serial > most || ordinal[static_cast<size_t>(serial - least)] < 0) continue;
      int64_t stake = 0;
      for (size_t i = 0; i < lines.stakeLength; ++i)
        if (r[lines.stake + i] >= '0' && r[lines.stake + i] <= '9') stake = stake * 10 + (r[lines.stake + i] - '0');
      part.stakes += stake;
      if (r[lines.sign] != ' ') continue;
      const bool triple = r[lines.mode] == '3';
      for (int k = 0; k < 3; ++k) {
        const bool wins = triple ? std::memcmp(r + lines.number, kWinning[k], 3) == 0
                                 : std::memcmp(r + lines.number, kWinning[k] + 1, 2) == 0;
        if (wins) part.won.push_back({ordinal[static_cast<size_t>(serial - least)], recno, stake * kPayout[k]});
      }
    }
  });
  Found f;
  std::vector<Prize> won;
  for (Part& part : parts) {
    won.insert(won.end(), part.won.begin(), part.won.end());
    f.stakeCents += part.stakes;
  }
  auto walkOrder = [](const Prize& a, const Prize& b) { return a.ticket != b.ticket ? a.ticket < b.ticket : a.line < b.line; };
  if (!std::is_sorted(won.begin(), won.end(), walkOrder)) std::stable_sort(won.begin(), won.end(), walkOrder);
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
  datafiles::checkIndexesAtStartup(s);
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
    m.unit = {rt::Money::ofCents(100), rt::Money::ofCents(100), rt::Money::ofCents(100)};
    m.payout = {rt::Money::ofCents(kPayout[0] * 100), rt::Money::ofCents(kPayout[1] * 100), rt::Money::ofCents(kPayout[2] * 100)};
    d.modes.push_back(m);
  }
  return d;
}

// The prize records the computation wrote.
Found written(shell::Session& s, int64_t stakeCents) {
  if (!prizes::openResultTables(s)) throw std::runtime_error("open");
  Found f;
  f.stakeCents = stakeCents;
  rt::WorkArea& g = s.t.areas().area(prizes::area::GANADORE);
  g.setOrder(0);
  for (g.goTop(); !g.eof(); g.skip()) {
    ++f.prizes;
    f.prizeCents += rt::toCents(g.field("MONTO_PAGA").asNumber());
  }
  s.t.areas().closeAll();
  return f;
}

void PrizesOfOneLottery(benchmark::State& state) {
  const Period period{static_cast<int>(state.range(0) / kLines), static_cast<int>(state.range(1))};
  ScratchDir dir{"qbprize"};
  const std::string data = dir.path() + "/data";
  fill(data, period);
  qbbench::BenchSession bs(data, kDay);
  bs.buildIndexes();
  shell::Session& s = bs.s;
  long sqliteFound = 0;
  const bool withSqlite = state.range(0) == 1000000 && period.days == 1;
  const double sqliteSeconds = withSqlite ? sqliteFind(dir.path(), period.tickets, sqliteFound) : 0;
  const Shape tickets = shapeOf(data + "/SERIALES.DBF"), lines = shapeOf(data + "/DETASERI.DBF");
  qbbench::FloorReader reader;
  // The tables the computation adds records to, with their index files, and the floor's files.
  const std::vector<std::pair<std::string, std::vector<std::string>>> grown = {
      {"GANADORE", {"GANADORE", "GANADOR2", "GANADOR3", "GANADOR4"}},
      {"TOTALES", {"TOTALES"}},
      {"TOTALCAJ", {"TOTALCAJ"}},
      {"NGANADOR", {"NGANADOR", "NGANADO2", "NGANADO3", "NGANADO4"}},
      {"MTOTALES", {"MTOTALES", "MTOTALE2"}},
      {"BLOQUEO", {}}};
  std::vector<std::unique_ptr<qbbench::FloorTable>> floorTables;
  std::vector<std::vector<uint32_t>> keysPerPage;
  for (const auto& [table, indexes] : grown) {
    std::vector<std::string> paths;
    keysPerPage.emplace_back();
    for (const std::string& i : indexes) {
      paths.push_back(data + "/" + i + ".NTX");
      keysPerPage.back().push_back(qbbench::ntxKeysPerPage(paths.back()));
    }
    floorTables.push_back(std::make_unique<qbbench::FloorTable>(dir.path(), table, data + "/" + table + ".DBF", paths));
  }
  qbbench::OneSyncStep floorStep(dir.path() + "/FLOOR.JRN");
  std::mt19937 floorRng(7);
  const int rounds = state.range(0) >= 3000000 ? 5 : 7;

  for (auto _ : state) {
    qbbench::JobRounds job;
    std::vector<double> opening, computing, closing, computingCpu, jobSyncs, settling;
    uint64_t settlingSyncs = 0;
    Found got, least;
    uint64_t syncCount = 0, floorRecords = 0, floorPages = 0;
    for (int round = 0; round < rounds; ++round) {
      auto t = Clock::now();
      {
        qbbench::OpenedFiles files;
        openComputationFiles(files, data);
        least = floorPrizes(reader, tickets, lines, period, 0);
      }
      const double floor = secondsSince(t);
      t = Clock::now();
      if (!(floorPrizes(reader, tickets, lines, period, 1) == least)) state.SkipWithError("the floors disagree");
      const double floor1 = secondsSince(t);

      freshPrizeTables(s);
      std::vector<uint32_t> countsBefore;
      for (const auto& w : grown) countsBefore.push_back(qbbench::dbfRecordCount(data + "/" + w.first + ".DBF"));
      const uint64_t syncsBefore = qbbench::disk().syncs(), syncNanosBefore = qbbench::disk().syncNanos();
      const qbbench::Window window;
      if (!prizes::openResultTables(s)) throw std::runtime_error("open");
      s.t.areas().area(prizes::area::MTOTALES).setOrder(2);
      const qbbench::WallCpu opened = window.taken();
      prizes::computePrizes(s, zulDraw(s));
      const qbbench::WallCpu computed = window.taken();
      // What the results screen does next, with the outcome shown and before it reads a key: the
      // computation's files made durable. Timed apart: the user waits for it only with a key typed.
      const uint64_t durableSyncsBefore = qbbench::disk().syncs(), durableNanosBefore = qbbench::disk().syncNanos();
      const qbbench::Window durable;
      store::settleWritten(s, prizes::computationJournal(s));
      const qbbench::WallCpu madeDurable = durable.taken();
      settling.push_back(madeDurable.wall);
      settlingSyncs = qbbench::disk().syncs() - durableSyncsBefore;
      const uint64_t settlingNanos = qbbench::disk().syncNanos() - durableNanosBefore;
      const qbbench::Window closingWindow;
      s.t.areas().closeAll();
      const qbbench::WallCpu closed = closingWindow.taken();
      const qbbench::WallCpu taken{computed.wall + closed.wall, computed.cpu + closed.cpu};
      syncCount = qbbench::disk().syncs() - syncsBefore - settlingSyncs;
      jobSyncs.push_back(static_cast<double>(qbbench::disk().syncNanos() - syncNanosBefore - settlingNanos) / 1e9);
      opening.push_back(opened.wall);
      computing.push_back(computed.wall - opened.wall);
      closing.push_back(closed.wall);
      computingCpu.push_back(computed.cpu - opened.cpu);
      // The floors' writes: what the computation added, through one durable journal.
      floorRecords = floorPages = 0;
      for (size_t k = 0; k < grown.size(); ++k) {
        const uint32_t added = qbbench::dbfRecordCount(data + "/" + grown[k].first + ".DBF") - countsBefore[k];
        if (added == 0) continue;
        qbbench::FloorTable& table = *floorTables[k];
        floorStep.append(table, added);
        floorRecords += added;
        for (size_t i = 0; i < table.indexCount(); ++i)
          for (uint32_t p = 0; p < added / keysPerPage[k][i] + 1; ++p, ++floorPages) floorStep.page(table, i, floorRng);
      }
      const qbbench::OneSyncStep::Taken writes = floorStep.run();
      const double unsynced = writes.whole - writes.sync;
      job.add(taken, floor + unsynced, floor1 + unsynced, writes.sync);
      got = written(s, least.stakeCents);
    }
    if (!(got == least)) {
      std::fprintf(stderr, "computed %ld prizes %lld cents, floor %ld prizes %lld cents\n", got.prizes,
                   static_cast<long long>(got.prizeCents), least.prizes, static_cast<long long>(least.prizeCents));
      state.SkipWithError("the computations disagree");
    }
    state.counters["lines"] = static_cast<double>(state.range(0));
    state.counters["days"] = period.days;
    state.counters["prizes"] = static_cast<double>(got.prizes);
    state.counters["syncs"] = static_cast<double>(syncCount);
    state.counters["floor_records"] = static_cast<double>(floorRecords);
    state.counters["floor_pages"] = static_cast<double>(floorPages);
    state.counters["threads"] = scanThreads(static_cast<uint32_t>(period.perDay() * kLines), lines.file.length);
    job.report(state);
    qbbench::reportSpread(state, "open_s", opening);
    qbbench::reportSpread(state, "compute_s", computing);
    qbbench::reportSpread(state, "compute_cpu_s", computingCpu);
    qbbench::reportSpread(state, "close_s", closing);
    qbbench::reportSpread(state, "syncs_s", jobSyncs);
    qbbench::reportSpread(state, "durable_s", settling);
    state.counters["durable_syncs"] = static_cast<double>(settlingSyncs);
    state.counters["load"] = qbbench::loadAverage();
    if (withSqlite) {
      state.counters["sqlite_s"] = sqliteSeconds;
      state.counters["sqlite_rows"] = static_cast<double>(sqliteFound);
    }
    state.SetIterationTime(job.median());
  }
}

}  // namespace

// Arguments: the lines the tables hold, the days they cover.
BENCHMARK(PrizesOfOneLottery)
    ->ArgsProduct({{100000, 1000000, 3000000}, {1, 30}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
