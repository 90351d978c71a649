// A headless window for the number lists: an installed data directory with its index files, the
// lottery, game mode, names, agency and sold-amount records a test puts in, the list screens run
// on scripted keys, and the printed bytes read back as pages of lines.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "datafiles/indices.h"
#include "runtime/term/headless.h"
#include "runtime/value/text.h"
#include "shell/indexedopen.h"
#include "shell/session.h"
#include "tests/support/window.h"

namespace liststest {

using qbtest::Fields;
using Page = std::vector<std::string>;

inline rt::Value txt(std::string v) { return rt::Value::text(std::move(v)); }
inline rt::Value num(double v, int dec = 2) { return rt::Value::number(v, dec); }

// A printed line made of texts at columns (blanks between), as the layouts place them.
inline std::string line(std::initializer_list<std::pair<int, std::string>> parts) {
  std::string out;
  for (const auto& [col, text] : parts) {
    const size_t c = static_cast<size_t>(col);
    if (out.size() < c + text.size()) out.resize(c + text.size(), ' ');
    out.replace(c, text.size(), text);
  }
  return out;
}

// Printer bytes as pages of lines: CR LF ends a line, a form feed a page, a CR alone goes back
// over the line (a blank keeps what is under it, as on paper).
inline std::vector<Page> pages(const std::string& bytes) {
  std::vector<Page> out(1, Page(1));
  size_t col = 0;
  for (size_t k = 0; k < bytes.size(); ++k) {
    const char ch = bytes[k];
    std::string& cur = out.back().back();
    if (ch == '\r' && k + 1 < bytes.size() && bytes[k + 1] == '\n') {
      out.back().emplace_back();
      col = 0;
      ++k;
    } else if (ch == '\r') {
      col = 0;
    } else if (ch == '\f') {
      out.emplace_back(1);
      col = 0;
    } else {
      if (cur.size() <= col) cur.resize(col + 1, ' ');
      if (ch != ' ') cur[col] = ch;
      ++col;
    }
  }
  return out;
}

class Lists : public qbtest::Window {
 public:
  explicit Lists(rt::testing::HarnessOptions o = {})
      : Window(std::move(o), {.edgesLeave = true, .nven = "1", .user = "VENDEDOR", .allIndexes = true}) {
    s.g.init_l01 = "";
    s.g.init_l02 = "";
    agency("AGENCIA UNO", "CARACAS");
  }

  // The agency record (the installation's one) with its name lines and list lines.
  void agency(const std::string& l1, const std::string& l2) {
    s.t.areas().select(40);
    ASSERT_TRUE(s.t.use("AGENCIA", rt::OpenMode::Shared));
    rt::WorkArea& a = s.t.areas().current();
    if (a.eof()) {
      ASSERT_TRUE(a.append());
    } else {
      a.waitLock();
    }
    for (const auto& [f, v] : Fields{{"NOMBRE1", txt("NOMBRE UNO")}, {"NOMBRE2", txt("NOMBRE DOS")},
                                     {"NOMBRE_L1", txt(l1)}, {"NOMBRE_L2", txt(l2)}})
      a.setField(f, v);
    a.commit();
    a.close();
    s.t.areas().select(1);
  }
  void lottery(const std::string& code, const std::string& name, double por) {
    add("LOTERIAS", {"LOTERIAS", "HORA"},
        {{"LOTERIA", txt(code)}, {"NOMBRE", txt(name)}, {"PORC_VENTA", num(por, 0)}, {"HORA_APERT", txt("06:00A")},
         {"HORA_CIERR", txt("11:00P")}, {"CERRADA", txt("N")}});
  }
  void mode(const std::string& code, const std::string& tipo, const std::string& name, int digits, bool names = false,
            int low = 0, int high = 999) {
    add("TIPOLOTE", {"TIPOLOTE"},
        {{"LOTERIA", txt(code)}, {"TIPO", txt(tipo)}, {"NOMBRE", txt(name)}, {"NO_DIGITOS", num(digits, 0)},
         {"DESC_X_NUM", rt::Value::logical(names)}, {"RANGO_MIN", num(low, 0)}, {"RANGO_MAX", num(high, 0)}});
  }
  void name(const std::string& code, const std::string& tipo, int number, const std::string& nombre) {
    add("DESC_NUM", {"DESC_NUM"},
        {{"LOTERIA", txt(code)}, {"TIPO", txt(tipo)}, {"NUMERO", num(number, 0)}, {"NOMBRE", txt(nombre)}});
  }
  // One NUM_JUGA row (list "2").
  void sold(const std::string& code, const std::string& tipo, int number, const std::string& sign, double amount,
            rt::Date date = {}) {
    add("NUM_JUGA", {"NUM_JUGA"},
        {{"FECHA", rt::Value::date(date.empty() ? today() : date)}, {"NO_LISTA", txt("2")}, {"LOTERIA", txt(code)},
         {"TIPO", txt(tipo)}, {"NUMERO", num(number, 0)}, {"SIGNO", txt(sign)}, {"BOLIVARES", num(amount)}});
  }

  // Runs a screen on the scripted keys; false when it was still waiting for a key at their end.
  bool run(void (*screen)(shell::Session&)) {
    try {
      screen(s);
    } catch (const rt::term::KeysExhausted&) {
      s.t.forms().saveForm();
      return false;
    }
    s.t.areas().closeAll();
    return true;
  }

  void type(const std::string& text) { h.type(text); }
  void press(std::initializer_list<int> keys) { h.press(keys); }
  std::vector<Page> printed() { return pages(h.printed()); }
  std::vector<std::string> files() const;

  // The records of a table as "FIELD=value|…" texts (values trimmed; numbers with their decimals).
  std::vector<std::string> records(const std::string& table, std::initializer_list<std::string> fields);
};

}  // namespace liststest
