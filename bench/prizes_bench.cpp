// Computing one lottery's prizes over a day of 1,000,000 ticket lines (200,000 tickets of five
// lines, four lotteries, triples and terminals), beside one plain sequential read of the same lines
// through the table layer and beside SQLite finding the same winning lines, in one run. Seconds are
// reported as counters; "vs_read" is the computation's time over the plain read's.
#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/benchsession.h"
#include "bench/scratch.h"
#include "datafiles/indices.h"
#include "install/setup.h"
#include "prizes/computation.h"
#include "prizes/drawrecords.h"
#include "prizes/results.h"
#include "runtime/expr/functions.h"
#include "runtime/indexorder/ntx_order.h"
#include "runtime/term/headless.h"
#include "runtime/terminal/terminal.h"
#include "runtime/workarea/workarea.h"
#include "shell/session.h"

namespace {

using qbbench::ScratchDir;

constexpr int kTickets = 200000;
constexpr int kLines = 5;
const char* const kLots[] = {"ZUL", "CAR", "TAC", "MAN"};
const rt::Date kDay = rt::Date::fromYmd(2026, 1, 2);

using qbbench::Clock;
using qbbench::secondsSince;


// Line j of ticket t: its lottery, mode and number text, shared by both engines.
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

void PrizesOfOneLotteryOverAMillionLines(benchmark::State& state) {
  ScratchDir dir{"qbprize"};
  const std::string data = dir.path() + "/data";
  fill(data);
  qbbench::BenchSession bs(data, kDay);
  bs.buildIndexes();
  rt::Terminal& terminal = bs.terminal;
  shell::Session& s = bs.s;
  long sqliteFound = 0;
  const double sqliteSeconds = sqliteFind(dir.path(), sqliteFound);

  for (auto _ : state) {
    // One plain sequential read of the lines through the table layer.
    auto t = Clock::now();
    rt::fs::Names names(data);
    rt::WorkArea lines(names);
    lines.open("DETASERI", rt::OpenMode::Shared);
    const int fLot = lines.fieldIndex("LOTERIA"), fNum = lines.fieldIndex("NUMERO"),
              fBs = lines.fieldIndex("BOLIVARES");
    double sum = 0;
    long count = 0;
    for (lines.goTop(); !lines.eof(); lines.skip()) {
      sum += lines.field(fBs).asNumber() + static_cast<double>(lines.field(fNum).asText().size() +
                                                               lines.field(fLot).asText().size());
      ++count;
    }
    lines.close();
    const double readSeconds = secondsSince(t);
    benchmark::DoNotOptimize(sum);

    // The same walk as the computation without any test: tickets of the day by date, their lines
    // by serial (the floor the index-driven scan stands on).
    t = Clock::now();
    {
      rt::WorkArea ser(names), det(names);
      ser.open("SERIALES", rt::OpenMode::Shared);
      ser.addOrder(rt::indexorder::NtxOrder::open(ser, names, "FECHA", rt::expr::Functions::standard()));
      ser.setOrder(1);
      det.open("DETASERI", rt::OpenMode::Shared);
      det.addOrder(rt::indexorder::NtxOrder::open(det, names, "DETASERI", rt::expr::Functions::standard()));
      det.setOrder(1);
      const int fSer = ser.fieldIndex("SERIAL"), fDetSer = det.fieldIndex("SERIAL");
      for (ser.seek(rt::Value::date(kDay)); !ser.eof(); ser.skip()) {
        const double serial = ser.field(fSer).asNumber();
        for (det.seek(rt::Value::number(serial)); !det.eof() && det.field(fDetSer).asNumber() == serial; det.skip())
          sum += det.field(fBs).asNumber();
      }
    }
    const double scanSeconds = secondsSince(t);

    // The computation of ZUL with 512, 300, 047, on fresh prize tables.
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
    if (!prizes::openResultTables(s)) throw std::runtime_error("open");
    terminal.areas().area(prizes::area::MTOTALES).setOrder(2);
    prizes::Draw d;
    d.date = kDay;
    d.lottery = "ZUL";
    d.fields = {"512", "300", "047"};
    rt::WorkArea& modes = terminal.areas().area(prizes::area::TIPOLOTE);
    for (modes.seek(rt::Value::text("ZUL")); !modes.eof() && modes.field("LOTERIA").asText() == "ZUL"; modes.skip()) {
      prizes::ModeEntry m;
      m.mode = modes.field("TIPO").asText();
      m.digits = static_cast<int>(modes.field("NO_DIGITOS").asNumber());
      m.places = 3;
      m.unit = {1, 1, 1};
      m.payout = {500, 60, 40};
      d.modes.push_back(m);
    }
    t = Clock::now();
    prizes::computePrizes(s, d);
    const double prizeSeconds = secondsSince(t);
    const long prizesFound = terminal.areas().area(prizes::area::GANADORE).recCount();
    terminal.areas().closeAll();

    state.counters["lines"] = static_cast<double>(count);
    state.counters["read_s"] = readSeconds;
    state.counters["prizes_s"] = prizeSeconds;
    state.counters["sqlite_s"] = sqliteSeconds;
    state.counters["scan_s"] = scanSeconds;
    state.counters["vs_read"] = prizeSeconds / readSeconds;
    state.counters["prizes"] = static_cast<double>(prizesFound);
    state.counters["sqlite_rows"] = static_cast<double>(sqliteFound);
    state.SetIterationTime(prizeSeconds);
  }
}

}  // namespace

BENCHMARK(PrizesOfOneLotteryOverAMillionLines)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
