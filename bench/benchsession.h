// What the benchmarks of whole screens share: a headless terminal on a data directory at 9:00 of a
// fixed day, a session for terminal 1 on it (its printers where `devices` puts them, its syncs
// counted by the benchmarks' disk), and every index of the agency built once.
#pragma once
#include <memory>
#include <string>
#include <utility>

#include "bench/benchdisk.h"
#include "datafiles/indices.h"
#include "runtime/term/headless.h"
#include "runtime/terminal/terminal.h"
#include "shell/session.h"

namespace qbbench {

struct BenchSession {
  BenchSession(const std::string& data, rt::Date day, rt::printer::DeviceMap devices = {})
      : clock{day, 9 * 3600},
        terminal(clock, data, std::make_unique<rt::term::HeadlessBackend>(clock), std::move(devices), 25, disk()),
        s{terminal, {}} {
    s.g.nven = "1";
  }
  // Builds every index of the agency (checkIndexesAtStartup) and closes the tables it left open.
  void buildIndexes() {
    datafiles::checkIndexesAtStartup(s);
    terminal.areas().closeAll();
  }

  rt::VirtualClock clock;
  rt::Terminal terminal;
  shell::Session s;
};

}  // namespace qbbench
