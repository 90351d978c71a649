// Appending sales lines (the benchmark's argument: 10k to 3M) to a DETASERI-like table and reading them back in order,
// through a work area opened for exclusive use, beside SQLite doing the same inserts (one
// transaction, a prepared statement) and the same full scan, in the same run; the scan beside one
// plain read of the table's file ("read_s", the scan's time over it "scan_vs_read"); each step's
// whole-process processor time beside its wall time ("..._cpu_s").
// And shared appends with two indexes (every sale's pattern) beside SQLite: see
// SharedAppendTwoIndexesVsSqlite below.
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/plainread.h"
#include "bench/scratch.h"
#include "bench/sqlitesyncs.h"
#include "bench/wallcpu.h"
#include "runtime/dbf/table.h"
#include "runtime/expr/functions.h"
#include "bench/benchdisk.h"
#include "runtime/fs/fs.h"
#include "runtime/indexorder/ntx_order.h"
#include "runtime/workarea/workarea.h"

namespace {

using qbbench::ScratchDir;

int kRecords = 1000000;  // set from the benchmark's argument

const rt::dbf::Layout kDetaseri = {
    {"FECHA", 'D', 8, 0},   {"NO_LISTA", 'C', 1, 0},  {"SERIAL", 'N', 8, 0},
    {"NUMERO", 'C', 3, 0},  {"LOTERIA", 'C', 3, 0},   {"TIPO", 'C', 1, 0},
    {"BOLIVARES", 'N', 10, 2}, {"VENDEDOR", 'C', 3, 0}, {"SIGNO", 'C', 1, 0}};

// The values of sales line i, shared by both engines.
struct Line {
  rt::Date fecha;
  std::string numero;
  double bolivares;
};
Line lineOf(int i, rt::Date base) {
  char numero[4];
  std::snprintf(numero, sizeof numero, "%03d", i % 1000);
  return {base.plusDays(i / 5000), numero, (i % 400) * 0.25};
}



struct Figures {
  double write = 0, read = 0, checksum = 0;
  double writeCpu = 0, readCpu = 0;  // the whole process's processor time
};

Figures runDbf(const std::string& dir) {
  rt::Date base = rt::Date::fromYmd(2026, 1, 2);
  rt::dbf::createTable(dir + "/DETASERI.DBF", kDetaseri, base);
  rt::fs::Names names(dir, qbbench::disk());
  rt::WorkArea a(names);
  Figures f;
  qbbench::Window t;
  if (!a.open("DETASERI", rt::OpenMode::Exclusive)) return f;
  const rt::Value noLista = rt::Value::text("1"), loteria = rt::Value::text("ZUL"), tipo = rt::Value::text("T"),
                  vendedor = rt::Value::text("001"), signo = rt::Value::text(" ");
  for (int i = 0; i < kRecords; ++i) {
    Line l = lineOf(i, base);
    a.append();
    a.setField(1, rt::Value::date(l.fecha));
    a.setField(2, noLista);
    a.setField(3, rt::Value::number(i + 1));
    a.setField(4, rt::Value::text(l.numero));
    a.setField(5, loteria);
    a.setField(6, tipo);
    a.setField(7, rt::Value::number(l.bolivares, 2));
    a.setField(8, vendedor);
    a.setField(9, signo);
  }
  a.commit();
  {
    const qbbench::WallCpu taken = t.taken();
    f.write = taken.wall;
    f.writeCpu = taken.cpu;
  }
  t = qbbench::Window();
  for (a.goTop(); !a.eof(); a.skip(1)) {
    for (int k = 1; k <= 9; ++k) {
      rt::Value v = a.field(k);
      if (v.isNumber()) f.checksum += v.asNumber();
      else if (v.isText()) f.checksum += static_cast<double>(v.asText().size());
      else f.checksum += v.asDate().julian() & 1;
    }
  }
  {
    const qbbench::WallCpu taken = t.taken();
    f.read = taken.wall;
    f.readCpu = taken.cpu;
  }
  a.close();
  return f;
}

Figures runSqlite(const std::string& dir) {
  rt::Date base = rt::Date::fromYmd(2026, 1, 2);
  Figures f;
  sqlite3* db = nullptr;
  if (sqlite3_open((dir + "/detaseri.db").c_str(), &db) != SQLITE_OK) return f;
  sqlite3_exec(db,
               "CREATE TABLE detaseri(fecha TEXT, no_lista TEXT, serial INTEGER, numero TEXT, loteria TEXT,"
               " tipo TEXT, bolivares REAL, vendedor TEXT, signo TEXT)",
               nullptr, nullptr, nullptr);
  qbbench::Window t;
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO detaseri VALUES(?,?,?,?,?,?,?,?,?)", -1, &ins, nullptr);
  for (int i = 0; i < kRecords; ++i) {
    Line l = lineOf(i, base);
    std::string fecha = l.fecha.ymdText();
    sqlite3_bind_text(ins, 1, fecha.c_str(), 8, SQLITE_TRANSIENT);
    sqlite3_bind_text(ins, 2, "1", 1, SQLITE_STATIC);
    sqlite3_bind_int(ins, 3, i + 1);
    sqlite3_bind_text(ins, 4, l.numero.c_str(), 3, SQLITE_TRANSIENT);
    sqlite3_bind_text(ins, 5, "ZUL", 3, SQLITE_STATIC);
    sqlite3_bind_text(ins, 6, "T", 1, SQLITE_STATIC);
    sqlite3_bind_double(ins, 7, l.bolivares);
    sqlite3_bind_text(ins, 8, "001", 3, SQLITE_STATIC);
    sqlite3_bind_text(ins, 9, " ", 1, SQLITE_STATIC);
    sqlite3_step(ins);
    sqlite3_reset(ins);
  }
  sqlite3_finalize(ins);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  {
    const qbbench::WallCpu taken = t.taken();
    f.write = taken.wall;
    f.writeCpu = taken.cpu;
  }
  t = qbbench::Window();
  sqlite3_stmt* sel = nullptr;
  sqlite3_prepare_v2(db, "SELECT * FROM detaseri ORDER BY rowid", -1, &sel, nullptr);
  while (sqlite3_step(sel) == SQLITE_ROW) {
    for (int k = 0; k < 9; ++k) {
      if (sqlite3_column_type(sel, k) == SQLITE_TEXT) {
        std::string s(reinterpret_cast<const char*>(sqlite3_column_text(sel, k)), sqlite3_column_bytes(sel, k));
        f.checksum += static_cast<double>(s.size());
      } else {
        f.checksum += sqlite3_column_double(sel, k);
      }
    }
  }
  sqlite3_finalize(sel);
  {
    const qbbench::WallCpu taken = t.taken();
    f.read = taken.wall;
    f.readCpu = taken.cpu;
  }
  sqlite3_close(db);
  return f;
}

void DetaseriAppendAndScanVsSqlite(benchmark::State& state) {
  Figures dbf, sql;
  double read = 0;
  kRecords = static_cast<int>(state.range(0));
  for (auto _ : state) {
    ScratchDir dir{"qbbench"};
    dbf = runDbf(dir.path());
    read = qbbench::plainReadSeconds({dir.path() + "/DETASERI.DBF"});
    sql = runSqlite(dir.path());
    benchmark::DoNotOptimize(dbf.checksum + sql.checksum);
  }
  state.counters["dbf_append_s"] = dbf.write;
  state.counters["dbf_scan_s"] = dbf.read;
  state.counters["sqlite_insert_s"] = sql.write;
  state.counters["sqlite_scan_s"] = sql.read;
  state.counters["dbf_append_cpu_s"] = dbf.writeCpu;
  state.counters["dbf_scan_cpu_s"] = dbf.readCpu;
  state.counters["sqlite_insert_cpu_s"] = sql.writeCpu;
  state.counters["sqlite_scan_cpu_s"] = sql.readCpu;
  state.counters["append_ratio"] = dbf.write / sql.write;
  state.counters["scan_ratio"] = dbf.read / sql.read;
  state.counters["read_s"] = read;
  state.counters["scan_vs_read"] = dbf.read / read;
  std::printf("\n%d records   append/insert   scan\n", kRecords);
  std::printf("DBF work area   %8.3f s     %8.3f s\n", dbf.write, dbf.read);
  std::printf("SQLite          %8.3f s     %8.3f s\n", sql.write, sql.read);
  std::printf("DBF / SQLite    %8.2f x     %8.2f x   (at or below 1: the DBF table is as fast or faster)\n",
              dbf.write / sql.write, dbf.read / sql.read);
  std::printf("plain read of the table        %8.3f s   scan / plain read %6.2f x\n\n", read, dbf.read / read);
}

// --- Shared appends with two indexes ---
// A DETASERI-like table of N records (argument) with its SERIAL and DTON(FECHA)+VENDEDOR+LOTERIA
// indexes, then 20,000 sales appended the way a terminal writes them, each seen by the other
// terminals once written: ours through a work area opened shared (append, fields, unlock: the
// record and its keys written under the table's and each index's lock); SQLite's the same rows with
// indexes on the same keys, each insert its own transaction (autocommit), in the set-up a careful
// agency would choose: write-ahead log, synchronous=NORMAL (no sync at a commit, the log synced
// when it is copied back), the whole file memory-mapped, a prepared statement.
// The same durability in the same window: neither side forces a sale to disk as it is made, both
// come through a power cut whole (ours: the index's unsynced mark forced to disk before its first
// change of several pages, an index a cut left marked built again from its table; SQLite: its log,
// whose torn end is dropped), and at the end of the window every sale of either side is on disk:
// ours by the commit of the table and the close of its indexes (each forced, the mark taken off),
// SQLite's by a full checkpoint (its log synced, copied into the database, the database synced, the
// log emptied). SQLite copies its log back only then (no automatic checkpoint in the window: each
// would force the sales so far to disk, which ours do not). "sqlite_autockpt_us" is SQLite with its
// automatic checkpoints left on (every 1,000 pages of log: more durable than ours in the window, the
// sales so far forced at each), the same final checkpoint in its window ("vs_sqlite_autockpt").
// The syncs each side made of itself are counted and timed ("syncs", "sync_us" ours;
// "sqlite_syncs", "sqlite_sync_us": each side's sync time per append). Per append: wall time and
// the whole process's processor time; "vs_sqlite" ours over SQLite's, "vs_sqlite_nosync" the same
// with each side's syncs taken out; least, median and greatest of the rounds. Small enough at
// 10,000 to run under strace -c.

constexpr int kAppends = 20000;
const char* const kLots[] = {"ZUL", "TAC", "CAR", "LEO", "CHA", "MAR", "ORO", "TRI"};

struct Sale {
  std::string fecha, numero, vendedor;
  const char* noLista;
  const char* loteria;
  double bolivares;
};
Sale saleOf(int i) {
  static const rt::Date base = rt::Date::fromYmd(2026, 1, 2);
  char numero[12], vendedor[12];
  std::snprintf(numero, sizeof numero, "%03d", (i * 7) % 1000);
  std::snprintf(vendedor, sizeof vendedor, "%03d", i % 20);
  return {base.plusDays(i / 5000).ymdText(), numero, vendedor, i % 2 ? "2" : "1", kLots[i % 8], (i % 400) * 0.25};
}

void setSale(rt::WorkArea& a, int i) {
  static const rt::Date base = rt::Date::fromYmd(2026, 1, 2);
  const Sale s = saleOf(i);
  a.setField(1, rt::Value::date(base.plusDays(i / 5000)));
  a.setField(2, rt::Value::text(s.noLista));
  a.setField(3, rt::Value::number(i + 1));
  a.setField(4, rt::Value::text(s.numero));
  a.setField(5, rt::Value::text(s.loteria));
  a.setField(6, rt::Value::text("T"));
  a.setField(7, rt::Value::number(s.bolivares, 2));
  a.setField(8, rt::Value::text(s.vendedor));
  a.setField(9, rt::Value::text(" "));
}

// Ours: the table of `records` sales and its two indexes made, then the appends timed.
// What each side's syncs took over its appends.
struct Syncs {
  uint64_t count = 0;
  double seconds = 0;
};

qbbench::WallCpu dbfSharedAppends(const std::string& dir, int records, Syncs& syncs) {
  rt::fs::Names names(dir, qbbench::disk());
  rt::expr::Functions functions = rt::expr::Functions::standard();
  rt::dbf::createTable(dir + "/DETASERI.DBF", kDetaseri, rt::Date::fromYmd(2026, 1, 2), qbbench::disk());
  {
    rt::WorkArea a(names);
    a.open("DETASERI", rt::OpenMode::Exclusive);
    for (int i = 0; i < records; ++i) {
      a.append();
      setSale(a, i);
    }
    rt::indexorder::NtxOrder::create(a, names, "DETASERI", "SERIAL", functions);
    rt::indexorder::NtxOrder::create(a, names, "DETAVEND", "DTON(FECHA)+VENDEDOR+LOTERIA", functions);
    a.close();
  }
  rt::WorkArea a(names);
  a.open("DETASERI", rt::OpenMode::Shared);
  a.addOrder(rt::indexorder::NtxOrder::open(a, names, "DETASERI", functions));
  a.addOrder(rt::indexorder::NtxOrder::open(a, names, "DETAVEND", functions));
  const uint64_t syncsBefore = qbbench::disk().syncs(), nanosBefore = qbbench::disk().syncNanos();
  const qbbench::Window window;
  for (int i = records; i < records + kAppends; ++i) {
    a.append();
    setSale(a, i);
    a.unlock();
  }
  a.commit();
  a.close();
  const qbbench::WallCpu taken = window.taken();
  syncs = {qbbench::disk().syncs() - syncsBefore, static_cast<double>(qbbench::disk().syncNanos() - nanosBefore) / 1e9};
  return taken;
}

// SQLite's: the same rows and keys, then the same appends timed.
qbbench::WallCpu sqliteSharedAppends(const std::string& dir, int records, Syncs& syncs, bool autoCheckpoint = false) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2((dir + "/detaseri.db").c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                      qbbench::SqliteSyncs::name()) != SQLITE_OK)
    throw std::runtime_error("sqlite");
  sqlite3_exec(db,
               "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA mmap_size=4294967296;"
               "CREATE TABLE detaseri(fecha TEXT, no_lista TEXT, serial INTEGER, numero TEXT, loteria TEXT,"
               " tipo TEXT, bolivares REAL, vendedor TEXT, signo TEXT)",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO detaseri VALUES(?,?,?,?,?,'T',?,?,' ')", -1, &ins, nullptr);
  auto insert = [&](int i) {
    const Sale s = saleOf(i);
    sqlite3_bind_text(ins, 1, s.fecha.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(ins, 2, s.noLista, 1, SQLITE_STATIC);
    sqlite3_bind_int(ins, 3, i + 1);
    sqlite3_bind_text(ins, 4, s.numero.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(ins, 5, s.loteria, 3, SQLITE_STATIC);
    sqlite3_bind_double(ins, 6, s.bolivares);
    sqlite3_bind_text(ins, 7, s.vendedor.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(ins) != SQLITE_DONE) throw std::runtime_error("sqlite insert");
    sqlite3_reset(ins);
  };
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  for (int i = 0; i < records; ++i) insert(i);
  sqlite3_exec(db,
               "COMMIT; CREATE INDEX detaseri_serial ON detaseri(serial);"
               "CREATE INDEX detaseri_vend ON detaseri(fecha, vendedor, loteria); PRAGMA wal_checkpoint(TRUNCATE);",
               nullptr, nullptr, nullptr);
  if (!autoCheckpoint) sqlite3_exec(db, "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr);
  const uint64_t syncsBefore = qbbench::SqliteSyncs::count(), nanosBefore = qbbench::SqliteSyncs::nanos();
  const qbbench::Window window;
  for (int i = records; i < records + kAppends; ++i) insert(i);
  if (sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr) != SQLITE_OK)
    throw std::runtime_error("sqlite checkpoint");
  const qbbench::WallCpu taken = window.taken();
  syncs = {qbbench::SqliteSyncs::count() - syncsBefore,
           static_cast<double>(qbbench::SqliteSyncs::nanos() - nanosBefore) / 1e9};
  sqlite3_finalize(ins);
  sqlite3_close(db);
  return taken;
}

void SharedAppendTwoIndexesVsSqlite(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  std::vector<double> ours, oursCpu, oursSync, sql, sqlCpu, sqlSync, ratio, ratioNoSync, sqlAuto, ratioAuto;
  Syncs syncs, sqlSyncs, autoSyncs;
  for (auto _ : state) {
    ScratchDir dir{"qbappend"};
    const qbbench::WallCpu d = dbfSharedAppends(dir.path(), records, syncs);
    const qbbench::WallCpu q = sqliteSharedAppends(dir.path(), records, sqlSyncs);
    {
      ScratchDir other{"qbappend"};
      const qbbench::WallCpu a = sqliteSharedAppends(other.path(), records, autoSyncs, true);
      sqlAuto.push_back(a.wall * 1e6 / kAppends);
      ratioAuto.push_back(d.wall / a.wall);
    }
    ours.push_back(d.wall * 1e6 / kAppends);
    oursCpu.push_back(d.cpu * 1e6 / kAppends);
    oursSync.push_back(syncs.seconds * 1e6 / kAppends);
    sql.push_back(q.wall * 1e6 / kAppends);
    sqlCpu.push_back(q.cpu * 1e6 / kAppends);
    sqlSync.push_back(sqlSyncs.seconds * 1e6 / kAppends);
    ratio.push_back(d.wall / q.wall);
    ratioNoSync.push_back((d.wall - syncs.seconds) / (q.wall - sqlSyncs.seconds));
    state.SetIterationTime(d.wall);
  }
  qbbench::reportSpread(state, "us_per_append", ours);
  qbbench::reportSpread(state, "cpu_us_per_append", oursCpu);
  qbbench::reportSpread(state, "sqlite_us", sql);
  qbbench::reportSpread(state, "sqlite_cpu_us", sqlCpu);
  qbbench::reportSpread(state, "sync_us", oursSync);
  qbbench::reportSpread(state, "sqlite_sync_us", sqlSync);
  qbbench::reportSpread(state, "vs_sqlite", ratio);
  qbbench::reportSpread(state, "vs_sqlite_nosync", ratioNoSync);
  qbbench::reportSpread(state, "sqlite_autockpt_us", sqlAuto);
  qbbench::reportSpread(state, "vs_sqlite_autockpt", ratioAuto);
  state.counters["sqlite_autockpt_syncs"] = static_cast<double>(autoSyncs.count);
  state.counters["syncs"] = static_cast<double>(syncs.count);
  state.counters["sqlite_syncs"] = static_cast<double>(sqlSyncs.count);
  state.counters["load"] = qbbench::loadAverage();
}

BENCHMARK(SharedAppendTwoIndexesVsSqlite)->Arg(10000)->Arg(100000)->Arg(1000000)->Arg(3000000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK(DetaseriAppendAndScanVsSqlite)->Arg(10000)->Arg(100000)->Arg(1000000)->Arg(3000000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
