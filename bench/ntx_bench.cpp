// NTX indexes beside SQLite in the same run, over the same data, at the size given as the
// benchmark's argument (10k, 100k, 1M, 3M DETASERI-like records): building an index, 100,000 exact
// seeks on a numeric key, 100,000 prefix seeks on a NUM_JUGA-like key, walks in index order,
// appends with two indexes maintained, and seeks while another process appends to the same files.
// Both sides get the same cache: ours is kKbPerIndex per open index (and kKbTable for an exclusive
// table's out-of-order reads); SQLite gets, pair by pair, the sum of what our side may cache there.
// SQLite runs in WAL mode throughout (its best mode for several writers). Each pair and its ratio (ours / SQLite) is printed; a ratio
// at or below 1 means the NTX side is as fast or faster. The build, a job over the whole table, is
// also set beside one plain read of the table in the same run ("build_vs_read"). Beside each time,
// the whole process's processor time over the same window (the other process of the appends
// while seeking is not counted: it stands for another terminal).
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/plainread.h"
#include "bench/scratch.h"
#include "bench/wallcpu.h"
#include "runtime/dbf/table.h"
#include "runtime/expr/functions.h"
#include "runtime/fs/fs.h"
#include "runtime/indexorder/ntx_order.h"
#include "runtime/ntx/pagestore.h"
#include "runtime/workarea/workarea.h"

namespace {

using qbbench::ScratchDir;

// The number of exact seeks on SERIAL in each seek pass; the prefix seeks and the seeks made while
// another process appends use the same count.
constexpr int kSeeks = 100000;
constexpr int kWalk = 100000;
// Kilobytes each open NTX index may cache. The value is passed to QB_NTX_CACHE_KB in equalCaches,
// and SQLite's cache_size is set from it pair by pair, so both sides get the same memory.
constexpr size_t kKbPerIndex = 16384;  // cache of each open index (the default)
constexpr size_t kKbTable = 4096;      // an exclusive table's cache for reads out of record order (the default)



// lineOf picks the lottery by i % 8 and the type by i % 3, so the values cycle through these
// arrays.
const char* const kLoterias[] = {"ZUL", "TAC", "CAR", "LEO", "CHA", "MAR", "ORO", "TRI"};
const char* const kTipos[] = {"T", "D", "C"};

// The values of DETASERI line i (also used for NUM_JUGA line i).
struct Line {
  rt::Date fecha;
  std::string noLista, numero, loteria, tipo, vendedor;
  int serial;
  double bolivares;
};
// Builds line i from i alone, so the NTX and SQLite sides and the child appenders all produce the
// same values for the same i. Example: for i = 12345 the date is base plus 2 days, NO_LISTA is
// "2", SERIAL is 12346, NUMERO is "415", LOTERIA is "TAC", TIPO is "T", VENDEDOR is "005" and
// BOLIVARES is 86.25.
Line lineOf(int i) {
  static const rt::Date base = rt::Date::fromYmd(2026, 1, 2);
  char numero[12], vendedor[12];
  // 7 shares no factor with 1000, so every 1000 consecutive lines cover each three-digit number
  // once.
  std::snprintf(numero, sizeof numero, "%03d", (i * 7) % 1000);
  std::snprintf(vendedor, sizeof vendedor, "%03d", i % 20);
  // The date moves one day every 5,000 lines, and SERIAL is i + 1, so record i + 1 of DETASERI
  // holds line i.
  return {base.plusDays(i / 5000), i % 2 ? "2" : "1", numero, kLoterias[i % 8], kTipos[i % 3], vendedor, i + 1,
          (i % 400) * 0.25};
}

// Fields are set by position. Positions 1 to 9 follow the field list given to createTable, FECHA
// through SIGNO.
void setDetaseri(rt::WorkArea& a, const Line& l) {
  a.setField(1, rt::Value::date(l.fecha));
  a.setField(2, rt::Value::text(l.noLista));
  a.setField(3, rt::Value::number(l.serial));
  a.setField(4, rt::Value::text(l.numero));
  a.setField(5, rt::Value::text(l.loteria));
  a.setField(6, rt::Value::text(l.tipo));
  a.setField(7, rt::Value::number(l.bolivares, 2));
  a.setField(8, rt::Value::text(l.vendedor));
  a.setField(9, rt::Value::text(" "));
}

// Runs SQL and prints a failure to stderr without stopping, so later steps of the run still go
// ahead.
void exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s: %s\n", sql, err ? err : "?");
    sqlite3_free(err);
  }
}

// Parameters 1 to 9 follow the column order of CREATE TABLE detaseri. The text lengths are passed
// explicitly: 8 for the date text and 3 for NUMERO, LOTERIA and VENDEDOR.
void bindDetaseri(sqlite3_stmt* st, const Line& l) {
  std::string fecha = l.fecha.ymdText();
  sqlite3_bind_text(st, 1, fecha.c_str(), 8, SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 2, l.noLista.c_str(), 1, SQLITE_TRANSIENT);
  sqlite3_bind_int(st, 3, l.serial);
  sqlite3_bind_text(st, 4, l.numero.c_str(), 3, SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 5, l.loteria.c_str(), 3, SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 6, l.tipo.c_str(), 1, SQLITE_TRANSIENT);
  sqlite3_bind_double(st, 7, l.bolivares);
  sqlite3_bind_text(st, 8, l.vendedor.c_str(), 3, SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 9, " ", 1, SQLITE_STATIC);
}

// One operation timed on both sides, with wall and processor time for each.
struct Pair {
  const char* what;
  qbbench::WallCpu ntx, sqlite;
};

// Prints one row per pair, with the ratio NTX wall time over SQLite wall time.
void print(int records, const std::vector<Pair>& pairs) {
  std::printf("\n%d records%-49s %10s %10s %8s %10s %10s\n", records, "", "NTX (s)", "SQLite (s)", "ours/SQL",
              "NTX cpu", "SQLite cpu");
  for (const Pair& p : pairs)
    std::printf("%-58s %10.3f %10.3f %7.2fx %10.3f %10.3f\n", p.what, p.ntx.wall, p.sqlite.wall,
                p.ntx.wall / p.sqlite.wall, p.ntx.cpu, p.sqlite.cpu);
  std::printf("(ratio = NTX time / SQLite time; at or below 1: the NTX side is as fast or faster; cpu: the whole\n"
              "process's processor time over the same window)\n\n");
}

// SQLite's cache for a pair: what the NTX side may cache in it (its open indexes, an exclusive
// table's cache).
void sqliteCache(sqlite3* db, size_t kb) {
  // A negative cache_size makes SQLite read the number as kibibytes rather than pages.
  std::string pragma = "PRAGMA cache_size=-" + std::to_string(kb);
  exec(db, pragma.c_str());
}

// Our sizes come from the environment, read once in the process at the first open of their kind.
void equalCaches(sqlite3* db) {
  ::setenv("QB_DBF_CACHE_KB", std::to_string(kKbTable).c_str(), 1);
  ::setenv("QB_NTX_CACHE_KB", std::to_string(kKbPerIndex).c_str(), 1);
  // Two indexes' worth is the default for the pairs that do not set their own size.
  sqliteCache(db, 2 * kKbPerIndex);
}

// A flag in memory shared with a forked child.
std::atomic<int>* sharedFlag() {
  // The mapping is shared and anonymous, so after fork the parent and the child see the same
  // atomic.
  void* p = ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  // The atomic is built in place in the mapped memory, starting at 0.
  return new (p) std::atomic<int>(0);
}

// Runs `append(i)` for i = first, first+1, ... in a child process until the parent's `body` ends;
// returns body's wall and processor time (this process's). The child starts appending before the
// timing begins.
template <class Append, class Body>
qbbench::WallCpu whileAnotherAppends(int first, Append append, Body body) {
  // The flag has three states: 0 means the child has not appended yet, 1 means it is appending,
  // and 2 means the parent asks it to stop.
  std::atomic<int>* flag = sharedFlag();
  pid_t pid = ::fork();
  if (pid == 0) {
    int i = first;
    try {
      // The child keeps appending while the flag is 0 or 1. An exception ends the loop and the
      // child exits quietly.
      while (flag->load() == 0 || flag->load() == 1) {
        append(i++);
        // The first finished append moves the flag from 0 to 1. The parent waits for that, so the
        // body always runs against an appender already at work.
        if (flag->load() == 0) flag->store(1);
      }
    } catch (...) {
    }
    ::_exit(0);
  }
  while (flag->load() == 0) ::usleep(100);
  // Only the body is timed. The child's start-up before the flag turns 1 and its shutdown after
  // the flag is set to 2 both fall outside the window.
  const qbbench::Window t;
  body();
  const qbbench::WallCpu secs = t.taken();
  // The flag is set to 2 after the time is taken; then waitpid collects the child before the
  // shared page is unmapped.
  flag->store(2);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::munmap(flag, sizeof(std::atomic<int>));
  return secs;
}

// Builds a fresh scratch directory each iteration and runs the sections in order: fill, build,
// exact seeks, ordered walks, prefix seeks, seeks during appends, then appends. Later sections
// rely on the indexes and rows of earlier ones.
void NtxVsSqlite(benchmark::State& state) {
  const int kRecords = static_cast<int>(state.range(0));
  // NUM_JUGA gets a fifth as many rows as DETASERI; for example 200,000 at 1,000,000 records.
  const int kJugadas = kRecords / 5;
  // The append passes write at most 100,000 lines, fewer for the 10,000-record run.
  const int kAppends = std::min(kRecords, 100000);
  std::vector<Pair> pairs;
  for (auto _ : state) {
    pairs.clear();
    // A new directory per iteration, so every iteration starts from empty files and an empty
    // SQLite database.
    ScratchDir dir{"qbntxbench"};
    rt::fs::Names names(dir.path());
    rt::expr::Functions functions = rt::expr::Functions::standard();
    sqlite3* db = nullptr;
    sqlite3_open((dir.path() + "/bench.db").c_str(), &db);
    exec(db, "PRAGMA journal_mode=WAL");
    // Set before the first table or index open, because our side reads these cache sizes only once
    // per process.
    equalCaches(db);

    // ---- the same 1,000,000 lines in both (not timed) ----
    rt::dbf::createTable(dir.path() + "/DETASERI.DBF",
                         {{"FECHA", 'D', 8, 0}, {"NO_LISTA", 'C', 1, 0}, {"SERIAL", 'N', 8, 0}, {"NUMERO", 'C', 3, 0},
                          {"LOTERIA", 'C', 3, 0}, {"TIPO", 'C', 1, 0}, {"BOLIVARES", 'N', 10, 2},
                          {"VENDEDOR", 'C', 3, 0}, {"SIGNO", 'C', 1, 0}},
                         rt::Date::fromYmd(2026, 1, 2));
    {
      // Filled through a work area with no orders attached, so no index is maintained during the
      // fill; the loop is not timed.
      rt::WorkArea a(names);
      a.open("DETASERI", rt::OpenMode::Exclusive);
      for (int i = 0; i < kRecords; ++i) {
        a.append();
        setDetaseri(a, lineOf(i));
      }
      a.close();
    }
    exec(db,
         "CREATE TABLE detaseri(fecha TEXT, no_lista TEXT, serial INTEGER, numero TEXT, loteria TEXT, tipo TEXT,"
         " bolivares REAL, vendedor TEXT, signo TEXT)");
    exec(db, "BEGIN");
    sqlite3_stmt* ins = nullptr;
    // All inserts run inside the single BEGIN/COMMIT above, so SQLite's fill is also one
    // transaction.
    sqlite3_prepare_v2(db, "INSERT INTO detaseri VALUES(?,?,?,?,?,?,?,?,?)", -1, &ins, nullptr);
    for (int i = 0; i < kRecords; ++i) {
      bindDetaseri(ins, lineOf(i));
      sqlite3_step(ins);
      sqlite3_reset(ins);
    }
    exec(db, "COMMIT");

    // ---- 1. building an index over 1,000,000 records ----
    {
      rt::WorkArea a(names);
      a.open("DETASERI", rt::OpenMode::Exclusive);
      qbbench::Window t;
      // The timed build uses a compound key expression; SQLite's equivalent is an index on the
      // same three columns.
      rt::indexorder::NtxOrder::create(a, names, "DETAVEND", "DTON(FECHA)+VENDEDOR+LOTERIA", functions);
      const qbbench::WallCpu ntx = t.taken();
      t = qbbench::Window();
      exec(db, "CREATE INDEX detavend ON detaseri(fecha, vendedor, loteria)");
      pairs.push_back({"build DTON(FECHA)+VENDEDOR+LOTERIA", ntx, t.taken()});
      // One plain read of the table after the build. build_vs_read compares the build against this
      // read.
      const double read = qbbench::plainReadSeconds({dir.path() + "/DETASERI.DBF"});
      state.counters["build_read_s"] = read;
      state.counters["build_vs_read"] = ntx.wall / read;
      std::printf("build over %d records: %.3f s, one plain read of the table %.3f s: %.2f x\n", kRecords, ntx.wall,
                  read, ntx.wall / read);
      // The SERIAL index is named DETASERI. The exact seeks, the concurrent seeks and the appends
      // all open it by that name.
      rt::indexorder::NtxOrder::create(a, names, "DETASERI", "SERIAL", functions);
      exec(db, "CREATE INDEX detaseri_serial ON detaseri(serial)");
    }

    // ---- 2. 100,000 random exact seeks on SERIAL ----
    std::mt19937 rng(42);
    std::vector<int> serials(kSeeks);
    // Serials run from 1 to kRecords, and every record has one, so each seek should find a row.
    for (int& s : serials) s = 1 + static_cast<int>(rng() % kRecords);
    for (auto mode : {rt::OpenMode::Shared, rt::OpenMode::Exclusive}) {
      sqliteCache(db, kKbPerIndex);  // one index open
      rt::WorkArea a(names);
      a.open("DETASERI", mode);
      auto order = rt::indexorder::NtxOrder::open(a, names, "DETASERI", functions);
      int found = 0;
      qbbench::Window t;
      // A nonzero result from seek counts as a hit.
      for (int s : serials) found += order->seek(order->seekKey(rt::Value::number(s))) != 0;
      const qbbench::WallCpu ntx = t.taken();
      sqlite3_stmt* sel = nullptr;
      sqlite3_prepare_v2(db, "SELECT rowid FROM detaseri WHERE serial=?", -1, &sel, nullptr);
      int sqlFound = 0;
      t = qbbench::Window();
      // In exclusive mode SQLite's seeks run inside one transaction; in shared mode each SELECT
      // autocommits.
      if (mode == rt::OpenMode::Exclusive) exec(db, "BEGIN");
      for (int s : serials) {
        sqlite3_bind_int(sel, 1, s);
        sqlFound += sqlite3_step(sel) == SQLITE_ROW;
        sqlite3_reset(sel);
      }
      if (mode == rt::OpenMode::Exclusive) exec(db, "COMMIT");
      const qbbench::WallCpu sql = t.taken();
      sqlite3_finalize(sel);
      // A miss is only reported on stderr; the pair is still recorded.
      if (found != kSeeks || sqlFound != kSeeks) std::fprintf(stderr, "seek: found %d / %d\n", found, sqlFound);
      pairs.push_back({mode == rt::OpenMode::Shared ? "100,000 exact seeks SERIAL, shared (SQLite: autocommit)"
                                                    : "100,000 exact seeks SERIAL, exclusive (SQLite: one txn)",
                       ntx, sql});
    }

    // ---- 2b. walking 100,000 records in SERIAL order from a random start, fields read ----
    for (auto mode : {rt::OpenMode::Shared, rt::OpenMode::Exclusive}) {
      const int walk = std::min(kWalk, kRecords);
      // The start is chosen so that at least `walk` records lie from it to the end of the table.
      // For example, with 100,000 records and walk = 100,000, start is always 1.
      const int start = 1 + static_cast<int>(rng() % static_cast<unsigned>(kRecords - walk + 1));
      // An exclusive open also lets our table cache reads that come out of record order, so SQLite
      // gets that table cache on top of the index cache.
      sqliteCache(db, kKbPerIndex + (mode == rt::OpenMode::Exclusive ? kKbTable : 0));
      rt::WorkArea a(names);
      a.open("DETASERI", mode);
      a.addOrder(rt::indexorder::NtxOrder::open(a, names, "DETAVEND", functions));
      double sum = 0;
      qbbench::Window t;
      // goTo positions on the record, and skip(1) then follows DETAVEND order. The loop stops at
      // the walk count or at eof.
      a.goTo(static_cast<uint32_t>(start));
      for (int i = 0; i < walk && !a.eof(); ++i, a.skip(1)) sum += a.field(7).asNumber();
      const qbbench::WallCpu ntx = t.taken();
      sqlite3_stmt* sel = nullptr;
      sqlite3_prepare_v2(db, "SELECT bolivares FROM detaseri WHERE fecha>=? ORDER BY fecha, vendedor, loteria LIMIT ?",
                         -1, &sel, nullptr);
      // Record `start` holds line start - 1, so SQLite's range begins at that line's date.
      std::string from = lineOf(start - 1).fecha.ymdText();
      double sqlSum = 0;
      t = qbbench::Window();
      if (mode == rt::OpenMode::Exclusive) exec(db, "BEGIN");
      sqlite3_bind_text(sel, 1, from.c_str(), 8, SQLITE_TRANSIENT);
      sqlite3_bind_int(sel, 2, walk);
      while (sqlite3_step(sel) == SQLITE_ROW) sqlSum += sqlite3_column_double(sel, 0);
      if (mode == rt::OpenMode::Exclusive) exec(db, "COMMIT");
      const qbbench::WallCpu sql = t.taken();
      sqlite3_finalize(sel);
      // Keeps both sums alive so the field reads are not dropped by the optimizer.
      benchmark::DoNotOptimize(sum + sqlSum);
      pairs.push_back({mode == rt::OpenMode::Shared ? "100,000 records in DETAVEND order, shared"
                                                    : "100,000 records in DETAVEND order, exclusive",
                       ntx, sql});
    }

    // ---- 3. 100,000 prefix seeks on a NUM_JUGA-like key ----
    rt::dbf::createTable(dir.path() + "/NUM_JUGA.DBF",
                         {{"FECHA", 'D', 8, 0}, {"NO_LISTA", 'C', 1, 0}, {"LOTERIA", 'C', 3, 0}, {"TIPO", 'C', 1, 0},
                          {"NUMERO", 'N', 3, 0}, {"SIGNO", 'C', 1, 0}, {"BOLIVARES", 'N', 12, 2}},
                         rt::Date::fromYmd(2026, 1, 2));
    exec(db,
         "CREATE TABLE num_juga(fecha TEXT, no_lista TEXT, loteria TEXT, tipo TEXT, numero INTEGER, signo TEXT,"
         " bolivares REAL)");
    {
      rt::WorkArea a(names);
      a.open("NUM_JUGA", rt::OpenMode::Exclusive);
      exec(db, "BEGIN");
      sqlite3_stmt* insJ = nullptr;
      sqlite3_prepare_v2(db, "INSERT INTO num_juga VALUES(?,?,?,?,?,?,?)", -1, &insJ, nullptr);
      for (int i = 0; i < kJugadas; ++i) {
        Line l = lineOf(i * 5);
        int numero = i % 1000;
        a.append();
        a.setField(1, rt::Value::date(l.fecha));
        a.setField(2, rt::Value::text(l.noLista));
        a.setField(3, rt::Value::text(l.loteria));
        a.setField(4, rt::Value::text(l.tipo));
        a.setField(5, rt::Value::number(numero));
        a.setField(6, rt::Value::text(" "));
        a.setField(7, rt::Value::number(l.bolivares, 2));
        std::string dmy = l.fecha.dmy();
        // The dmy text is bound with length 10.
        sqlite3_bind_text(insJ, 1, dmy.c_str(), 10, SQLITE_TRANSIENT);
        sqlite3_bind_text(insJ, 2, l.noLista.c_str(), 1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insJ, 3, l.loteria.c_str(), 3, SQLITE_TRANSIENT);
        sqlite3_bind_text(insJ, 4, l.tipo.c_str(), 1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insJ, 5, numero);
        sqlite3_bind_text(insJ, 6, " ", 1, SQLITE_STATIC);
        sqlite3_bind_double(insJ, 7, l.bolivares);
        sqlite3_step(insJ);
        sqlite3_reset(insJ);
      }
      sqlite3_finalize(insJ);
      exec(db, "COMMIT");
      // Built after the fill, so the index is made in one pass over the finished table.
      rt::indexorder::NtxOrder::create(a, names, "NUM_JUGA", "DTOC(FECHA)+NO_LISTA+LOTERIA+TIPO+NTOS(NUMERO,3)+SIGNO",
                                       functions);
      exec(db, "CREATE INDEX num_juga_key ON num_juga(fecha, no_lista, loteria, tipo, numero, signo)");
    }
    {
      sqliteCache(db, kKbPerIndex);
      std::vector<int> picks(kSeeks);
      // Each pick is an existing row, so every prefix below should match at least one key.
      for (int& p : picks) p = static_cast<int>(rng() % kJugadas);
      rt::WorkArea a(names);
      a.open("NUM_JUGA", rt::OpenMode::Shared);
      auto order = rt::indexorder::NtxOrder::open(a, names, "NUM_JUGA", functions);
      std::vector<std::string> prefixes;
      for (int p : picks) {
        Line l = lineOf(p * 5);
        char numero[12];
        std::snprintf(numero, sizeof numero, "%03d", p % 1000);
        // The prefix follows the key expression's field order up to the three-digit NUMERO and
        // leaves out SIGNO, so the seek lands on the first key with that prefix.
        prefixes.push_back(l.fecha.dmy() + l.noLista + l.loteria + l.tipo + numero);
      }
      int found = 0;
      qbbench::Window t;
      for (const std::string& k : prefixes) found += order->seek(k) != 0;
      const qbbench::WallCpu ntx = t.taken();
      sqlite3_stmt* sel = nullptr;
      // LIMIT 1 with the index's ORDER BY returns the first matching row, as the prefix seek does.
      sqlite3_prepare_v2(db,
                         "SELECT rowid FROM num_juga WHERE fecha=? AND no_lista=? AND loteria=? AND tipo=? AND numero=?"
                         " ORDER BY fecha, no_lista, loteria, tipo, numero, signo LIMIT 1",
                         -1, &sel, nullptr);
      int sqlFound = 0;
      t = qbbench::Window();
      for (int p : picks) {
        Line l = lineOf(p * 5);
        std::string dmy = l.fecha.dmy();
        sqlite3_bind_text(sel, 1, dmy.c_str(), 10, SQLITE_TRANSIENT);
        sqlite3_bind_text(sel, 2, l.noLista.c_str(), 1, SQLITE_TRANSIENT);
        sqlite3_bind_text(sel, 3, l.loteria.c_str(), 3, SQLITE_TRANSIENT);
        sqlite3_bind_text(sel, 4, l.tipo.c_str(), 1, SQLITE_TRANSIENT);
        sqlite3_bind_int(sel, 5, p % 1000);
        sqlFound += sqlite3_step(sel) == SQLITE_ROW;
        sqlite3_reset(sel);
      }
      const qbbench::WallCpu sql = t.taken();
      sqlite3_finalize(sel);
      if (found != kSeeks || sqlFound != kSeeks) std::fprintf(stderr, "prefix seek: found %d / %d\n", found, sqlFound);
      pairs.push_back({"100,000 prefix seeks NUM_JUGA key, shared (SQLite: autocommit)", ntx, sql});
    }

    // ---- 3b. 100,000 shared seeks on SERIAL while another process appends to the same files ----
    {
      std::vector<int> serials(kSeeks);
      for (int& s : serials) s = 1 + static_cast<int>(rng() % kRecords);
      // Starts past every line the two append passes of section 4 use, kRecords up to kRecords + 2
      // * kAppends. For example, 400,000 when kRecords and kAppends are both 100,000.
      int appendFirst = kRecords + 3 * kAppends;  // beyond every other append of this run
      int found = 0;
      const qbbench::WallCpu ntx = whileAnotherAppends(
          appendFirst,
          [&](int i) {
            // This static lives only in the forked child, which starts with it null; the work area
            // stays open until the child exits.
            static rt::WorkArea* w = nullptr;
            if (!w) {
              w = new rt::WorkArea(names);
              w->open("DETASERI", rt::OpenMode::Shared);
              w->addOrder(rt::indexorder::NtxOrder::open(*w, names, "DETASERI", functions));
              w->addOrder(rt::indexorder::NtxOrder::open(*w, names, "DETAVEND", functions));
            }
            w->append();
            setDetaseri(*w, lineOf(i));
            // Each append is unlocked at once, so the parent's shared seeks can interleave with
            // it.
            w->unlock();
            // A 1 ms pause every 256 appends.
            if (i % 256 == 0) ::usleep(1000);  // a busy terminal, not a bulk load
          },
          [&] {
            rt::WorkArea a(names);
            a.open("DETASERI", rt::OpenMode::Shared);
            // The open of the table and index happens inside the timed body.
            auto order = rt::indexorder::NtxOrder::open(a, names, "DETASERI", functions);
            for (int s : serials) found += order->seek(order->seekKey(rt::Value::number(s))) != 0;
          });
      int sqlFound = 0;
      std::string dbPath = dir.path() + "/bench.db";
      const qbbench::WallCpu sql = whileAnotherAppends(
          appendFirst,
          [&](int i) {
            // This appender has its own connection and prepared insert, and like the NTX appender
            // it exists only in the child.
            static sqlite3* w = nullptr;
            static sqlite3_stmt* insW = nullptr;
            if (!w) {
              sqlite3_open(dbPath.c_str(), &w);
              // A busy connection retries for up to 10 seconds instead of failing with
              // SQLITE_BUSY.
              sqlite3_busy_timeout(w, 10000);
              exec(w, "PRAGMA synchronous=OFF");
              sqlite3_prepare_v2(w, "INSERT INTO detaseri VALUES(?,?,?,?,?,?,?,?,?)", -1, &insW, nullptr);
            }
            bindDetaseri(insW, lineOf(i));
            sqlite3_step(insW);
            sqlite3_reset(insW);
            if (i % 256 == 0) ::usleep(1000);
          },
          [&] {
            sqlite3* r = nullptr;
            sqlite3_open(dbPath.c_str(), &r);
            sqlite3_busy_timeout(r, 10000);
            // The reader's connection gets one index's cache, as the NTX reader holds one open
            // index.
            sqliteCache(r, kKbPerIndex);
            sqlite3_stmt* sel = nullptr;
            sqlite3_prepare_v2(r, "SELECT rowid FROM detaseri WHERE serial=?", -1, &sel, nullptr);
            for (int s : serials) {
              sqlite3_bind_int(sel, 1, s);
              sqlFound += sqlite3_step(sel) == SQLITE_ROW;
              sqlite3_reset(sel);
            }
            sqlite3_finalize(sel);
            sqlite3_close(r);
          });
      // Misses here are reported like the other seeks; the appended lines have serials past the
      // range searched, so they never add hits.
      if (found != kSeeks || sqlFound != kSeeks) std::fprintf(stderr, "seek while appending: found %d / %d\n", found, sqlFound);
      pairs.push_back({"100,000 shared seeks SERIAL, another process appending", ntx, sql});
    }

    // ---- 4. 100,000 appends with two indexes maintained ----
    exec(db, "PRAGMA synchronous=OFF");
    sqliteCache(db, 2 * kKbPerIndex);
    for (auto mode : {rt::OpenMode::Shared, rt::OpenMode::Exclusive}) {
      // The shared and exclusive passes use separate ranges of lines, so their serials never
      // repeat within the run.
      int first = mode == rt::OpenMode::Shared ? kRecords : kRecords + kAppends;
      rt::WorkArea a(names);
      a.open("DETASERI", mode);
      a.addOrder(rt::indexorder::NtxOrder::open(a, names, "DETASERI", functions));
      a.addOrder(rt::indexorder::NtxOrder::open(a, names, "DETAVEND", functions));
      qbbench::Window t;
      for (int i = first; i < first + kAppends; ++i) {
        a.append();
        setDetaseri(a, lineOf(i));
        // In shared mode each appended record is unlocked at once; exclusive mode keeps the table
        // for the whole pass.
        if (mode == rt::OpenMode::Shared) a.unlock();  // each sale written and released at once
      }
      // Closing is inside the timed window, so whatever the close writes counts toward our time.
      a.close();
      const qbbench::WallCpu ntx = t.taken();
      sqlite3_stmt* insA = nullptr;
      sqlite3_prepare_v2(db, "INSERT INTO detaseri VALUES(?,?,?,?,?,?,?,?,?)", -1, &insA, nullptr);
      t = qbbench::Window();
      // Exclusive mode is matched by a single SQLite transaction; shared mode autocommits every
      // insert.
      if (mode == rt::OpenMode::Exclusive) exec(db, "BEGIN");
      for (int i = first; i < first + kAppends; ++i) {
        bindDetaseri(insA, lineOf(i));
        sqlite3_step(insA);
        sqlite3_reset(insA);
      }
      if (mode == rt::OpenMode::Exclusive) exec(db, "COMMIT");
      const qbbench::WallCpu sql = t.taken();
      sqlite3_finalize(insA);
      pairs.push_back({mode == rt::OpenMode::Shared ? "appends, 2 indexes, shared (SQLite: autocommit)"
                                                    : "appends, 2 indexes, exclusive (SQLite: one txn)",
                       ntx, sql});
      std::printf("%s: %.2f us per append (ours), %.2f us (SQLite)\n",
                  mode == rt::OpenMode::Shared ? "shared" : "exclusive", ntx.wall * 1e6 / kAppends, sql.wall * 1e6 / kAppends);
    }
    sqlite3_close(db);
  }
  // Prints the pairs kept from the last iteration; with Iterations(1) that is the only one.
  print(kRecords, pairs);
  for (const Pair& p : pairs) {
    // Each pair's wall ratio becomes a counter named by its label, and its processor-time ratio a
    // second counter.
    state.counters[p.what] = p.ntx.wall / p.sqlite.wall;
    state.counters[std::string(p.what) + " (cpu ours/SQL)"] = p.ntx.cpu / p.sqlite.cpu;
  }
}

// Each record count runs once, because one iteration already holds every section over a freshly
// built data set.
BENCHMARK(NtxVsSqlite)->Arg(10000)->Arg(100000)->Arg(1000000)->Arg(3000000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
