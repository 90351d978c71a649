// Storing one ticket of ten bets (the ticket record under a new serial, its lines, the game-mode
// counters and the sold amounts) into tables that already hold 1,000,000 ticket lines, 100,000
// tickets and 250,000 sold amounts, with every index of the sales screen open. Each iteration is
// one ticket stored the F8 way, with or without the final commit of every table; median and 99th percentile reported (microseconds).
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/benchsession.h"
#include "bench/scratch.h"
#include "datafiles/indices.h"
#include "install/setup.h"
#include "runtime/fs/datasync.h"
#include "runtime/term/headless.h"
#include "runtime/terminal/terminal.h"
#include "runtime/workarea/workarea.h"
#include "sales/betlist.h"
#include "sales/salestables.h"
#include "sales/ticketsave.h"
#include "shell/session.h"

namespace {

using qbbench::ScratchDir;

const char* const kLots[] = {"ZUL", "CAR", "TAC", "MAN"};
const rt::Date kDay = rt::Date::fromYmd(2026, 1, 2);


void fill(const std::string& dir) {
  install::SetupOptions options;
  options.today = kDay;
  install::SetupResult made = install::createDataDirectory(dir, options);
  if (!made.ok) throw std::runtime_error(made.message);
  rt::fs::Names names(dir);
  rt::WorkArea lot(names), modes(names), ser(names), det(names), num(names), limits(names);
  lot.open("LOTERIAS", rt::OpenMode::Exclusive);
  modes.open("TIPOLOTE", rt::OpenMode::Exclusive);
  ser.open("SERIALES", rt::OpenMode::Exclusive);
  det.open("DETASERI", rt::OpenMode::Exclusive);
  num.open("NUM_JUGA", rt::OpenMode::Exclusive);
  limits.open("TODO_POR", rt::OpenMode::Exclusive);
  for (const char* l : kLots) {
    // a limit no ticket of the run reaches: the final check passes and every ticket is stored
    limits.append();
    limits.setField("LOTERIA", rt::Value::text(l));
    limits.setField("TIPO", rt::Value::text("3"));
    limits.setField("SIGNO", rt::Value::text(" "));
    limits.setField("BOLIVARES2", rt::Value::number(900, 2));
    lot.append();
    lot.setField("LOTERIA", rt::Value::text(l));
    modes.append();
    modes.setField("LOTERIA", rt::Value::text(l));
    modes.setField("TIPO", rt::Value::text("3"));
    modes.setField("NO_DIGITOS", rt::Value::number(3));
  }
  for (int t = 1; t <= 100000; ++t) {
    const rt::Value day = rt::Value::date(kDay.plusDays(-(100000 - t) / 400));
    ser.append();
    ser.setField("SERIAL", rt::Value::number(t));
    ser.setField("FECHA", day);
    for (int j = 0; j < 10; ++j) {
      det.append();
      det.setField("FECHA", day);
      det.setField("SERIAL", rt::Value::number(t));
      det.setField("NO_LISTA", rt::Value::text("2"));
      det.setField("NUMERO", rt::Value::text(std::to_string(100 + (t * 7 + j) % 900)));
      det.setField("LOTERIA", rt::Value::text(kLots[j % 4]));
      det.setField("TIPO", rt::Value::text("3"));
      det.setField("BOLIVARES", rt::Value::number(1, 2));
      det.setField("VENDEDOR", rt::Value::text("1"));
      det.setField("SIGNO", rt::Value::text(" "));
    }
  }
  for (int d = 62; d >= 0; --d)
    for (const char* l : kLots)
      for (int n = 0; n < 1000; ++n) {
        num.append();
        num.setField("FECHA", rt::Value::date(kDay.plusDays(-d)));
        num.setField("NO_LISTA", rt::Value::text("2"));
        num.setField("LOTERIA", rt::Value::text(l));
        num.setField("TIPO", rt::Value::text("3"));
        num.setField("NUMERO", rt::Value::number(n));
        num.setField("SIGNO", rt::Value::text(" "));
        num.setField("BOLIVARES", rt::Value::number(1, 2));
      }
}

void StoreTicketOfTenBets(benchmark::State& state) {
  ScratchDir dir{"qbstore"};
  const std::string data = dir.path() + "/data";
  fill(data);
  qbbench::BenchSession bs(data, kDay);
  rt::Terminal& terminal = bs.terminal;
  shell::Session& s = bs.s;
  s.g.arch_tem = "CAJA_1";
  datafiles::INDICES(s);
  sales::SalesState st;
  if (!sales::OPEN_DBF(s, st)) throw std::runtime_error("open");
  std::mt19937 rng(3);
  std::vector<double> micros;
  const uint64_t syncsBefore = rt::fs::dataSyncCount();
  for (auto _ : state) {
    sales::startTicket(st);
    for (int j = 0; j < 10; ++j) {
      std::string n = std::to_string(rng() % 1000);
      n = std::string(3 - n.size(), '0') + n;
      st.ticket.lot.push_back(kLots[rng() % 4]);
      st.ticket.tip.push_back("3");
      st.ticket.num.push_back(n);
      st.ticket.bss.push_back(1.0);
      st.ticket.sig.push_back(" ");
    }
    const auto start = std::chrono::steady_clock::now();
    if (!sales::SALVAR(s, st)) {
      state.SkipWithError("a ticket was not stored");
      break;
    }
    if (state.range(0)) terminal.areas().commitAll();
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    micros.push_back(us);
    state.SetIterationTime(us / 1e6);
  }
  std::sort(micros.begin(), micros.end());
  state.counters["syncs_per_ticket"] =
      static_cast<double>(rt::fs::dataSyncCount() - syncsBefore) / static_cast<double>(micros.size());
  state.counters["lines"] = terminal.areas().area(sales::area::DETASERI).recCount();
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
  terminal.areas().closeAll();
}

}  // namespace

// Argument 1: all tables committed after each ticket (as F2 does); 0: as F8 leaves them.
BENCHMARK(StoreTicketOfTenBets)->Arg(1)->Arg(0)->Iterations(500)->UseManualTime()->Unit(benchmark::kMicrosecond);
