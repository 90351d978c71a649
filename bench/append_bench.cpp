// Shared appends with two indexes maintained, alone: a DETASERI-like table of N records (argument)
// with its SERIAL and DTON(FECHA)+VENDEDOR+LOTERIA indexes, then 20,000 sales appended the way a
// terminal writes them (append, fields, unlock), reported in microseconds per append, of wall time
// and of the whole process's processor time. Small enough to run under strace -c to count the
// system calls of one append.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/wallcpu.h"
#include "runtime/expr/functions.h"
#include "runtime/dbf/table.h"
#include "runtime/fs/fs.h"
#include "runtime/indexorder/ntx_order.h"
#include "runtime/workarea/workarea.h"

namespace {

// A fresh directory under the system temporary directory, made unique by mkdtemp and removed with
// all it holds when the object is destroyed; a failed removal is ignored through the error code.
class Dir {
 public:
  Dir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qbappendXXXXXX").string();
    // mkdtemp rewrites the trailing XXXXXX in place, so the template must be a writable buffer.
    path_ = ::mkdtemp(tmpl.data());
  }
  ~Dir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

const char* const kLots[] = {"ZUL", "TAC", "CAR", "LEO", "CHA", "MAR", "ORO", "TRI"};

// Fills record i's nine fields, numbered in the order createTable lists them, from i alone. For i
// = 12345: FECHA base plus 2 days, NO_LISTA "2", SERIAL 12346, NUMERO "415", LOTERIA "TAC",
// BOLIVARES 86.25, VENDEDOR "005".
void setLine(rt::WorkArea& a, int i) {
  static const rt::Date base = rt::Date::fromYmd(2026, 1, 2);
  char numero[12], vendedor[12];
  std::snprintf(numero, sizeof numero, "%03d", (i * 7) % 1000);
  std::snprintf(vendedor, sizeof vendedor, "%03d", i % 20);
  a.setField(1, rt::Value::date(base.plusDays(i / 5000)));
  a.setField(2, rt::Value::text(i % 2 ? "2" : "1"));
  a.setField(3, rt::Value::number(i + 1));
  a.setField(4, rt::Value::text(numero));
  a.setField(5, rt::Value::text(kLots[i % 8]));
  a.setField(6, rt::Value::text("T"));
  a.setField(7, rt::Value::number((i % 400) * 0.25, 2));
  a.setField(8, rt::Value::text(vendedor));
  a.setField(9, rt::Value::text(" "));
}

void SharedAppendTwoIndexes(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  constexpr int kAppends = 20000;
  for (auto _ : state) {
    state.PauseTiming();
    Dir dir;
    rt::fs::Names names(dir.path());
    rt::expr::Functions functions = rt::expr::Functions::standard();
    rt::dbf::createTable(dir.path() + "/DETASERI.DBF",
                         {{"FECHA", 'D', 8, 0}, {"NO_LISTA", 'C', 1, 0}, {"SERIAL", 'N', 8, 0}, {"NUMERO", 'C', 3, 0},
                          {"LOTERIA", 'C', 3, 0}, {"TIPO", 'C', 1, 0}, {"BOLIVARES", 'N', 10, 2},
                          {"VENDEDOR", 'C', 3, 0}, {"SIGNO", 'C', 1, 0}},
                         rt::Date::fromYmd(2026, 1, 2));
    {
      // The table is filled and both indexes are built while it is open exclusively, then closed,
      // so the timed part starts from a table that already holds `records` records.
      rt::WorkArea a(names);
      a.open("DETASERI", rt::OpenMode::Exclusive);
      for (int i = 0; i < records; ++i) {
        a.append();
        setLine(a, i);
      }
      rt::indexorder::NtxOrder::create(a, names, "DETASERI", "SERIAL", functions);
      rt::indexorder::NtxOrder::create(a, names, "DETAVEND", "DTON(FECHA)+VENDEDOR+LOTERIA", functions);
      a.close();
    }
    // It is reopened shared with both orders attached, so each timed append keeps both indexes up
    // to date.
    rt::WorkArea a(names);
    a.open("DETASERI", rt::OpenMode::Shared);
    a.addOrder(rt::indexorder::NtxOrder::open(a, names, "DETASERI", functions));
    a.addOrder(rt::indexorder::NtxOrder::open(a, names, "DETAVEND", functions));
    state.ResumeTiming();
    const qbbench::Window window;
    // Serials continue from records + 1, so every new key sorts after the existing ones.
    for (int i = records; i < records + kAppends; ++i) {
      a.append();
      setLine(a, i);
      a.unlock();
    }
    const qbbench::WallCpu taken = window.taken();
    // Per append: 20,000 appends taking 0.5 s of wall time give 25 microseconds.
    state.counters["us_per_append"] = taken.wall * 1e6 / kAppends;
    state.counters["cpu_us_per_append"] = taken.cpu * 1e6 / kAppends;
    // The close is kept out of the benchmark's time; the counters are already set from the window.
    state.PauseTiming();
    a.close();
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(SharedAppendTwoIndexes)->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
