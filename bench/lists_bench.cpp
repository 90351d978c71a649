// The daily list of one lottery and game mode, the sold amounts (NUM_JUGA) holding 100,000,
// 1,000,000 and 3,000,000 rows over 1 day or over 30 days (a lottery per 5,000 rows of a day: 1,000
// triples under 4 signs and 100 terminals under 10 signs; each day's rows stored in the order its
// sales arrive, one day after the other), the list of the middle day, triples of its first lottery
// (4,000 rows, fewer at 100,000 rows over 30 days). Each iteration is one list as the user waits
// for it: the files taken, NUM_JUGA and its index opened, the index range of the list walked, the
// rows read and summed per number and sign, and the grouped table with its index written (ours).
// In the same iteration, the floor, like for like: NUM_JUGA and its index opened (the lock and the
// header), the same index range walked by a walk of the index pages written apart from the
// program's index code (bench/ntxwalk.h), the same records read (in record order, near ones in one
// read) and summed per number and sign in cents, and the grouped rows written as the list writes them (a table file and an index file taken by creating
// them exclusively, each written whole in one write, both erased at the end); one thread, as the
// list. "vs_floor" is the list's time over it; least, median and
// greatest of the iterations, and "cpu" the whole process's processor time over the list. At
// 1,000,000 rows of one day SQLite groups the same rows with an index on the same key in the same
// run (the grouped query read into memory).
#include <sqlite3.h>
#include <stdlib.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <map>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/floorread.h"
#include "bench/ntxwalk.h"
#include "bench/scratch.h"
#include "bench/wallcpu.h"
#include "datafiles/indices.h"
#include "install/setup.h"
#include "lists/grouping.h"
#include "lists/listfiles.h"
#include "runtime/dbf/table.h"
#include "runtime/term/headless.h"
#include "runtime/terminal/terminal.h"
#include "runtime/value/number.h"
#include "runtime/workarea/workarea.h"
#include "shell/session.h"

namespace {

using qbbench::Clock;
using qbbench::ScratchDir;
using qbbench::secondsSince;

constexpr int kRowsPerLottery = 5000;
const char kTripleSigns[] = {' ', '1', '2', '3'};
const char kTerminalSigns[] = {' ', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
const rt::Date kToday = rt::Date::fromYmd(2026, 1, 20);

std::string lotteryCode(int l) {
  const char* const digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  return {'L', digits[l / 36 % 36], digits[l % 36]};
}

struct Row {
  int32_t day;  // days before today
  int lottery;
  char tipo;
  int numero;
  char signo;
  double bolivares;
};

// The rows: day after day, `perDay` each (the first rows of the lotteries in turn: each lottery's
// triples under their signs, then its terminals), each day's rows shuffled.
std::vector<Row> rows(int days, int perDay) {
  std::vector<Row> out;
  out.reserve(static_cast<size_t>(days) * perDay);
  std::mt19937 rng(5);
  for (int d = days - 1; d >= 0; --d) {
    const size_t first = out.size();
    for (int k = 0; k < perDay; ++k) {
      const int l = k / kRowsPerLottery, r = k % kRowsPerLottery;
      if (r < 4000) {
        const int n = r / 4;
        out.push_back({d, l, '3', n, kTripleSigns[r % 4], static_cast<double>((n * 7 + d + l) % 300) / 4});
      } else {
        const int n = (r - 4000) / 10;
        out.push_back({d, l, '2', n, kTerminalSigns[(r - 4000) % 10], static_cast<double>((n * 3 + d) % 200) / 4});
      }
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
  Fixture(int rowCount, int dayCount) : days(dayCount) {
    data = dir.path() + "/data";
    install::SetupOptions options;
    options.today = kToday;
    install::SetupResult made = install::createDataDirectory(data, options);
    if (!made.ok) throw std::runtime_error(made.message);
    const std::vector<Row> all = rows(days, rowCount / days);
    fillTable(all);
    if (rowCount == 1000000 && days == 1) fillSqlite(all);
    terminal = std::make_unique<rt::Terminal>(clock, data, std::make_unique<rt::term::HeadlessBackend>(clock),
                                              rt::printer::DeviceMap{});
    session = std::make_unique<shell::Session>(shell::Session{*terminal, {}});
    datafiles::checkIndexesAtStartup(*session);  // NUM_JUGA.NTX over every row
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
      num.setField("LOTERIA", rt::Value::text(lotteryCode(r.lottery)));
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
      const std::string code = lotteryCode(r.lottery);
      sqlite3_bind_text(ins, 1, fecha.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(ins, 2, code.c_str(), 3, SQLITE_TRANSIENT);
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

Fixture& fixture(int rowCount, int days) {
  static std::map<std::pair<int, int>, std::unique_ptr<Fixture>> made;
  std::unique_ptr<Fixture>& f = made[{rowCount, days}];
  if (!f) {
    made.clear();  // one table on disk at a time
    made[{rowCount, days}] = std::make_unique<Fixture>(rowCount, days);
  }
  return *made[{rowCount, days}];
}

// The first lottery, triples, the middle day of the period.
lists::ListContext context(const Fixture& f) {
  lists::ListContext c;
  c.fec = kToday.plusDays(-(f.days / 2));
  c.lot = lotteryCode(0);
  c.modo = "3";
  return c;
}

// The floor's grouped rows written: a record per number and sign that sold (`header` and `rl` as
// NUM_JUGA's), into a table file taken by creating it, and their keys (mode, number, sign and the
// record number, in order) into an index file of 1 KB pages taken so; both erased.
std::array<int64_t, 1000 * 256> sums;
std::array<bool, 1000 * 256> met;  // a number and sign the list's range holds
void writeGroupedFloor(const std::string& data, size_t header, size_t rl) {
  std::string table(header, ' '), index(1024, '\0');
  std::string record(rl, ' ');
  size_t inPage = 0;
  for (size_t slot = 0; slot < sums.size(); ++slot) {
    if (!met[slot]) continue;
    const std::string amount = std::to_string(sums[slot]);
    record.replace(rl - std::min(rl - 1, amount.size()), std::min(rl - 1, amount.size()), amount);
    table += record;
    const uint32_t recno = static_cast<uint32_t>((table.size() - header) / rl);
    const char key[5] = {'3', static_cast<char>('0' + slot / 256 / 100), static_cast<char>('0' + slot / 256 / 10 % 10),
                         static_cast<char>('0' + slot / 256 % 10), static_cast<char>(slot % 256)};
    if (inPage == 0) index.append(1024, '\0');
    std::memcpy(index.data() + index.size() - 1024 + 2 + inPage * 13, &recno, 4);
    std::memcpy(index.data() + index.size() - 1024 + 10 + inPage * 13, key, 5);
    inPage = (inPage + 1) % 70;
  }
  for (const auto& [name, bytes] : {std::pair{"/TEMPFLOR.DBF", &table}, std::pair{"/TEMPFLOR.NTX", &index}}) {
    const std::string path = data + name;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 || ::pwrite(fd, bytes->data(), bytes->size(), 0) != static_cast<ssize_t>(bytes->size()))
      throw std::runtime_error("write " + path);
    ::close(fd);
  }
  ::unlink((data + "/TEMPFLOR.DBF").c_str());
  ::unlink((data + "/TEMPFLOR.NTX").c_str());
}

// Where NUM_JUGA's records lie and the fields the list sums, read once before the rounds.
struct SoldShape {
  size_t header = 0, length = 0, number = 0, sign = 0, amount = 0, amountLength = 0;
};
SoldShape soldShape(const std::string& data) {
  auto table = rt::dbf::Table::open(data + "/NUM_JUGA.DBF", rt::dbf::Access::Shared);
  SoldShape sh{table->header().headerLength, table->recordLength()};
  for (size_t i = 0; i < table->fields().size(); ++i) {
    const std::string& name = table->fields()[i].name;
    if (name == "NUMERO") sh.number = table->offsetOf(i);
    if (name == "SIGNO") sh.sign = table->offsetOf(i);
    if (name == "BOLIVARES") sh.amount = table->offsetOf(i), sh.amountLength = static_cast<size_t>(table->fields()[i].length);
  }
  return sh;
}

// The floor: NUM_JUGA and its index opened as a shared open opens them (qbbench::OpenedFiles),
// the list's index range walked page by page (qbbench::NtxPrefixWalk, apart from the program's
// index code), its records read in record order (records up to 64 apart in one read) and their
// amounts summed in cents per number and sign, the grouped rows written. The rows read.
size_t floorList(const std::string& data, const SoldShape& sh, const std::string& prefix) {
  qbbench::OpenedFiles files;
  const int fd = files.table(data + "/NUM_JUGA.DBF");
  std::vector<uint32_t> recnos;
  qbbench::NtxPrefixWalk(files.plain(data + "/NUM_JUGA.NTX"), prefix, recnos).run();
  std::sort(recnos.begin(), recnos.end());
  sums.fill(0);
  met.fill(false);
  const size_t rl = sh.length, header = sh.header;
  std::string run;
  size_t rows = 0;
  auto digits = [](const char* p, size_t n) {
    int64_t v = 0;
    for (size_t i = 0; i < n; ++i)
      if (p[i] >= '0' && p[i] <= '9') v = v * 10 + (p[i] - '0');
    return v;
  };
  for (size_t k = 0; k < recnos.size();) {
    const uint32_t first = recnos[k];
    size_t end = k + 1;
    while (end < recnos.size() && recnos[end] - recnos[end - 1] <= 64 && recnos[end] - first < 8192) ++end;
    const size_t n = recnos[end - 1] - first + 1;
    run.resize(n * rl);
    if (::pread(fd, run.data(), n * rl, static_cast<off_t>(header + (first - 1) * rl)) != static_cast<ssize_t>(n * rl))
      throw std::runtime_error("read NUM_JUGA");
    for (; k < end; ++k) {
      const char* rec = run.data() + static_cast<size_t>(recnos[k] - first) * rl;
      if (rec[0] == '*') continue;
      const int64_t number = digits(rec + sh.number, 3) % 1000;
      const size_t slot = static_cast<size_t>(number) * 256 + static_cast<unsigned char>(rec[sh.sign]);
      sums[slot] += digits(rec + sh.amount, sh.amountLength);
      met[slot] = true;
      ++rows;
    }
  }
  writeGroupedFloor(data, header, rl);
  return rows;
}

void DailyListOurs(benchmark::State& state) {
  Fixture& f = fixture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const lists::ListContext c = context(f);
  const std::string prefix = lists::soldKeyPrefix(c.fec, "2", c.lot, c.modo);
  const SoldShape shape = soldShape(f.data);
  size_t grouped = 0, floorRows = 0;
  qbbench::JobRounds job;
  for (auto _ : state) {
    auto t = Clock::now();
    floorRows = floorList(f.data, shape, prefix);
    const double floor = secondsSince(t);

    const qbbench::Window window;
    {
      lists::ListFiles files(*f.session);
      lists::Grouped out;
      files.takeGrouped();
      lists::collect(*f.session, c, c.fec, lists::Gather::BySign, out);
      lists::writeGrouped(*f.session, files, lists::Gather::BySign, out);
      grouped = out.rows.size();
    }
    const qbbench::WallCpu taken = window.taken();
    if (grouped != static_cast<size_t>(std::count(met.begin(), met.end(), true))) {
      state.SkipWithError("the list and its floor disagree");
      break;
    }
    job.add(taken, floor, floor);  // the list reads on one thread
    state.SetIterationTime(taken.wall);
  }
  state.counters["rows"] = static_cast<double>(state.range(0));
  state.counters["days"] = static_cast<double>(state.range(1));
  state.counters["grouped"] = static_cast<double>(grouped);
  state.counters["list_rows"] = static_cast<double>(floorRows);
  job.report(state);
  state.counters["load"] = qbbench::loadAverage();
}

void DailyListSqlite(benchmark::State& state) {
  Fixture& f = fixture(1000000, 1);
  const lists::ListContext c = context(f);
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(f.db,
                     "SELECT numero, signo, SUM(bolivares) FROM num_juga WHERE fecha=? AND no_lista='2' AND "
                     "loteria=? AND tipo=? GROUP BY numero, signo ORDER BY numero, signo",
                     -1, &q, nullptr);
  size_t grouped = 0;
  const std::string fecha = c.fec.dmy();
  for (auto _ : state) {
    const qbbench::Window window;
    std::vector<lists::GroupedRow> out;
    sqlite3_bind_text(q, 1, fecha.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(q, 2, c.lot.c_str(), 3, SQLITE_STATIC);
    sqlite3_bind_text(q, 3, c.modo.c_str(), 1, SQLITE_STATIC);
    while (sqlite3_step(q) == SQLITE_ROW)
      out.push_back({c.fec, c.lot, c.modo, sqlite3_column_int(q, 0),
                     reinterpret_cast<const char*>(sqlite3_column_text(q, 1)),
                     rt::Money::nearest(sqlite3_column_double(q, 2))});
    sqlite3_reset(q);
    grouped = out.size();
    const qbbench::WallCpu taken = window.taken();
    state.SetIterationTime(taken.wall);
    state.counters["cpu_s"] = taken.cpu;
  }
  sqlite3_finalize(q);
  state.counters["grouped"] = static_cast<double>(grouped);
}

}  // namespace

// Arguments: the rows NUM_JUGA holds, the days they cover.
BENCHMARK(DailyListOurs)->Args({100000, 1})->Args({100000, 30})->Args({1000000, 1})->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(DailyListSqlite)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(DailyListOurs)->Args({1000000, 30})->Args({3000000, 1})->Args({3000000, 30})->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);
