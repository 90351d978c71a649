// Appending sales lines (the benchmark's argument: 10k to 3M) to a DETASERI-like table and reading them back in order,
// through a work area opened for exclusive use, beside SQLite doing the same inserts (one
// transaction, a prepared statement) and the same full scan, in the same run; the scan beside one
// plain read of the table's file ("read_s", the scan's time over it "scan_vs_read"); each step's
// whole-process processor time beside its wall time ("..._cpu_s").
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/plainread.h"
#include "bench/scratch.h"
#include "bench/wallcpu.h"
#include "runtime/dbf/table.h"
#include "runtime/fs/fs.h"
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
  rt::fs::Names names(dir);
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

BENCHMARK(DetaseriAppendAndScanVsSqlite)->Arg(10000)->Arg(100000)->Arg(1000000)->Arg(3000000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
