// A headless sales window for the menu tests: a harness on a fresh data directory with the index
// files the menu opens, a session on it, screen snapshots taken while a menu waits, and readers of
// the activity log.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "runtime/keys/keys.h"
#include "runtime/screen/colour.h"
#include "shell/indexcheck.h"
#include "shell/indexedopen.h"
#include "shell/session.h"
#include "tests/support/window.h"

namespace menutest {

// The screen as it was at one moment: every row's bytes and attributes.
struct Snapshot {
  std::vector<std::string> rows;
  std::vector<std::vector<uint8_t>> attrs;
  rt::CursorShape cursor = rt::CursorShape::Underline;
  double clock = 0;  // the clock's monotonic time when it was taken
  std::string text(int row, int col, int len) const { return rows[row].substr(col, len); }
  uint8_t attr(int row, int col) const { return attrs[row][col]; }
};

// One ACCIONES record as the tests compare it.
struct LogLine {
  std::string descripcio;
  std::string tipo;
  std::string vendedor;
  std::string hora;
  rt::Date fecha;
};

class MenuFixture : public qbtest::Window {
 public:
  explicit MenuFixture(rt::testing::HarnessOptions options = {})
      : Window(std::move(options), {.edgesLeave = false, .nven = "1", .user = "GERENTE"}) {
    // HORA for F2's lottery list, GUIA_TE1 and GUIA_TE2 for F1's phone guide.
    buildIndexFiles({"USUARIOS", "ACCIONES", "LOTERIAS", "HORA", "GUIA_TE1", "GUIA_TE2", "NGANADOR"});
    s.t.screen().setColour(s.g.colmenup);
  }

  // Appends one record to `table` (opened with its index file of the same name when `index`).
  void append(const std::string& table, const qbtest::Fields& values, bool index = true) {
    if (index)
      add(table, {table}, values);
    else
      add(table, {}, values);
  }

  // Removes every record of `table` and rebuilds its index file.
  void empty(const std::string& table, const std::string& key) {
    s.t.use(table, rt::OpenMode::Exclusive);
    s.t.areas().current().zap();
    s.t.areas().closeAll();
    shell::buildIndexFile(s, table, table, key);
  }

  std::vector<LogLine> log() {
    std::vector<LogLine> out;
    s.t.areas().select(1);
    s.t.use("ACCIONES", rt::OpenMode::Shared);
    rt::WorkArea& a = s.t.areas().current();
    for (a.goTop(); !a.eof(); a.skip())
      out.push_back({a.field("DESCRIPCIO").asText(), a.field("TIPO_USUAR").asText(),
                     a.field("VENDEDOR").asText(), a.field("HORA_PROC").asText(),
                     a.field("FECHA_PROC").asDate()});
    s.t.areas().closeAll();
    return out;
  }

  // Makes F9 take a snapshot of the screen each time it is pressed while a menu waits.
  void snapshotsOnF9() {
    h.terminal().keyboard().hotKeys().set(rt::key::F9, [this](const rt::HotKeyArgs&) { shots.push_back(take()); });
  }
  Snapshot take() {
    Snapshot sn;
    for (int r = 0; r < h.terminal().screen().rows(); ++r) {
      sn.rows.push_back(h.rowText(r));
      sn.attrs.push_back(h.rowAttrs(r));
    }
    sn.cursor = h.terminal().screen().cursorShape();
    sn.clock = h.clock().monotonic();
    return sn;
  }

  std::vector<Snapshot> shots;
};

inline uint8_t attrOf(const std::string& colourPair) { return rt::parsePair(colourPair); }

}  // namespace menutest
