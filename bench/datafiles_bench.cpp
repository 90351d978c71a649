// Re-indexing a data directory whose DETASERI holds 100,000, 1,000,000 or 3,000,000 ticket lines
// (tickets of five lines, their sold amounts and SERIALES records), run the way the maintenance menu runs it:
// every index file erased and the 44 of the catalogue built again under their windows, on a
// headless terminal. Beside it, in the same run, one plain read of every table of the directory
// ("read_s"), and the re-indexing's best time over it ("vs_read"); "reindex_cpu_s" the whole
// process's least processor time over a re-indexing.
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/plainread.h"
#include "bench/scratch.h"
#include "bench/wallcpu.h"
#include "datafiles/indices.h"
#include "datafiles/reindex.h"
#include "install/setup.h"
#include "runtime/term/headless.h"
#include "runtime/terminal/terminal.h"
#include "runtime/workarea/workarea.h"
#include "shell/session.h"

namespace {

using qbbench::ScratchDir;

constexpr int kLinesPerTicket = 5;

// A data directory made by the installation, with the sales of `tickets` tickets, 5,000 a day.
void fill(const std::string& dir, int tickets) {
  install::SetupOptions options;
  options.today = rt::Date::fromYmd(2026, 1, 2);
  install::SetupResult made = install::createDataDirectory(dir, options);
  if (!made.ok) throw std::runtime_error(made.message);
  rt::fs::Names names(dir);
  rt::WorkArea ser(names), det(names), num(names);
  ser.open("SERIALES", rt::OpenMode::Exclusive);
  det.open("DETASERI", rt::OpenMode::Exclusive);
  num.open("NUM_JUGA", rt::OpenMode::Exclusive);
  const rt::Date base = rt::Date::fromYmd(2026, 1, 2);
  const char* lotteries[] = {"ZUL", "CAR", "TAC", "MAN"};
  for (int t = 1; t <= tickets; ++t) {
    const rt::Value day = rt::Value::date(base.plusDays(t / 5000));
    ser.append();
    ser.setField("SERIAL", rt::Value::number(t));
    ser.setField("FECHA", day);
    ser.setField("HORA", rt::Value::text("10:00:00AM"));
    for (int l = 0; l < kLinesPerTicket; ++l) {
      const int number = (t * 7 + l * 131) % 1000;
      char text[4];
      std::snprintf(text, sizeof text, "%03d", number);
      det.append();
      det.setField("FECHA", day);
      det.setField("SERIAL", rt::Value::number(t));
      det.setField("NO_LISTA", rt::Value::text("2"));
      det.setField("NUMERO", rt::Value::text(text));
      det.setField("LOTERIA", rt::Value::text(lotteries[(t + l) % 4]));
      det.setField("TIPO", rt::Value::text("3"));
      det.setField("BOLIVARES", rt::Value::number(1 + l, 2));
      det.setField("VENDEDOR", rt::Value::text(std::to_string(1 + t % 3)));
    }
    if (t % 5 == 0) {  // one amount record per five tickets
      num.append();
      num.setField("FECHA", day);
      num.setField("NO_LISTA", rt::Value::text("2"));
      num.setField("LOTERIA", rt::Value::text(lotteries[t % 4]));
      num.setField("TIPO", rt::Value::text("3"));
      num.setField("NUMERO", rt::Value::number(t % 1000));
      num.setField("BOLIVARES", rt::Value::number(5, 2));
    }
  }
  ser.close();
  det.close();
  num.close();
}

void ReindexDataDirectory(benchmark::State& state) {
  const int tickets = static_cast<int>(state.range(0)) / kLinesPerTicket;
  ScratchDir dir{"qbreindex"};
  const std::string data = dir.path() + "/data";
  fill(data, tickets);
  rt::VirtualClock clock(rt::Date::fromYmd(2026, 3, 1), 9 * 3600);
  auto backend = std::make_unique<rt::term::HeadlessBackend>(clock);
  rt::Terminal terminal(clock, data, std::move(backend), rt::printer::DeviceMap{});
  shell::Session session{terminal, {}};
  datafiles::checkIndexesAtStartup(session);  // the directory as a start-up leaves it
  std::vector<std::string> tables;
  for (const auto& e : std::filesystem::directory_iterator(data))
    if (e.path().extension() == ".DBF") tables.push_back(e.path().string());
  double read = 1e9;
  qbbench::Least best;
  for (auto _ : state) {
    const qbbench::Window window;
    datafiles::rebuildAllIndexes(session);
    best.add(window.taken());
    read = std::min(read, qbbench::plainReadSeconds(tables));
  }
  state.counters["lines"] = static_cast<double>(tickets) * kLinesPerTicket;
  qbbench::report(state, "reindex", best.least);
  state.counters["read_s"] = read;
  state.counters["vs_read"] = best.least.wall / read;
}

}  // namespace

BENCHMARK(ReindexDataDirectory)
    ->Arg(100000)
    ->Arg(1000000)
    ->Arg(3000000)
    ->Iterations(3)
    ->Unit(benchmark::kSecond);
