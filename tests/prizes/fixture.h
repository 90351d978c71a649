// A fixture day for the prize tests: an installed data directory with every index file, lottery
// AAA (triples and terminals) and its game parameters, tickets sold on the fixture day, and the
// results screen driven by scripted keys; the prize tables read back record by record.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "datafiles/indices.h"
#include "prizes/computation.h"
#include "prizes/drawrecords.h"
#include "prizes/results.h"
#include "runtime/keys/keys.h"
#include "runtime/term/headless.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "shell/indexedopen.h"
#include "shell/session.h"
#include "tests/support/records.h"
#include "tests/support/window.h"
#include "tests/support/captureddevices.h"

namespace prizetest {

using qbtest::Fields;
using Record = std::map<std::string, std::string>;  // field name -> value as text

inline rt::Value txt(std::string v) { return rt::Value::text(std::move(v)); }
inline rt::Value num(double v, int dec = 2) { return rt::Value::number(v, dec); }

// The game parameters of one mode; the defaults pay places 1 to 3 with stake unit 1.00 and
// payouts 500, 60, 40 (approximations 50, 6, 4) and no approximation flags.
struct Params {
  int digits = 3;
  int places = 3;
  bool up = false;
  bool down = false;
  double unit1 = 1, unit2 = 1, unit3 = 1;
  double pay1 = 500, pay2 = 60, pay3 = 40;
  double apr1 = 50, apr2 = 6, apr3 = 4;
  bool signs = false;
};

// One ticket line: number text as sold, stake, mode, sign, seller.
struct Line {
  std::string number;
  double stake = 1;
  std::string mode = "3";
  std::string sign = " ";
  std::string seller = "1";
  std::string lottery = "AAA";
};

class Day : public qbtest::Window {
 public:
  explicit Day(rt::testing::HarnessOptions o = {})
      : Window(std::move(o), {.edgesLeave = true, .nven = "1", .user = "GERENTE", .allIndexes = true}) {
    s.g.init_mar = 2;
    s.g.init_sal = 1;
    s.t.printer().setTarget("LPT1");
    qbtest::captureDevices(s.t.printer(), true);
  }

  void lottery(const std::string& code, const std::string& name = "LOTO ORIENTE", bool blocked = false) {
    add("LOTERIAS", {"LOTERIAS", "HORA"},
        {{"LOTERIA", txt(code)}, {"NOMBRE", txt(name)}, {"BLOQUEADO", rt::Value::logical(blocked)},
         {"HORA_CIERR", txt("11:00P")}});
  }
  void mode(const std::string& code, const std::string& tipo, const Params& p = {}) {
    add("TIPOLOTE", {"TIPOLOTE"},
        {{"LOTERIA", txt(code)}, {"TIPO", txt(tipo)}, {"NO_DIGITOS", num(p.digits, 0)},
         {"NO_LUGARES", num(p.places, 0)}, {"MAYOR_1", rt::Value::logical(p.up)},
         {"MENOR_1", rt::Value::logical(p.down)}, {"POR_CADA1", num(p.unit1)}, {"POR_CADA2", num(p.unit2)},
         {"POR_CADA3", num(p.unit3)}, {"PAGAN_BS1", num(p.pay1)}, {"PAGAN_BS2", num(p.pay2)},
         {"PAGAN_BS3", num(p.pay3)}, {"PAGAN_APR1", num(p.apr1)}, {"PAGAN_APR2", num(p.apr2)},
         {"PAGAN_APR3", num(p.apr3)}, {"DESC_X_NUM", rt::Value::logical(p.signs)}, {"CADUCA_DIA", num(3, 0)}});
  }
  // A names record whose thirteen sign options read "SIGNO 1" … "SIGNO 12", "TODOS".
  void signNames(const std::string& code) {
    Fields f{{"LOTERIA", txt(code)}, {"TIPO", txt("3")}, {"NUMERO", num(0, 0)}, {"NOMBRE", txt("CERO")}};
    for (int k = 1; k <= 13; ++k) {
      const std::string field = std::string("NOMB") + (k < 10 ? "0" : "") + std::to_string(k);
      f.push_back({field, txt(k == 13 ? "TODOS" : "SIGNO " + std::to_string(k))});
    }
    add("DESC_NUM", {"DESC_NUM"}, f);
  }
  // A ticket of the given day with its lines; returns its serial.
  double ticket(const std::vector<Line>& lines, rt::Date day = {}, const std::string& hora = "09:15:00AM") {
    if (day.empty()) day = today();
    const double serial = ++serial_;
    add("SERIALES", {"SERIALES", "FECHA"},
        {{"SERIAL", num(serial, 0)}, {"FECHA", rt::Value::date(day)}, {"HORA", txt(hora)}});
    for (const Line& l : lines)
      add("DETASERI", {"DETASERI", "DETAVEND"},
          {{"FECHA", rt::Value::date(day)}, {"SERIAL", num(serial, 0)}, {"NO_LISTA", txt("2")},
           {"NUMERO", txt(l.number)}, {"LOTERIA", txt(l.lottery)}, {"TIPO", txt(l.mode)},
           {"BOLIVARES", num(l.stake)}, {"VENDEDOR", txt(l.seller)}, {"SIGNO", txt(l.sign)}});
    return serial;
  }
  void received(const std::string& seller, const std::string& code, double premios) {
    add("MTOTALES", {"MTOTALES", "MTOTALE2"},
        {{"FECHA", rt::Value::date(today())}, {"VENDEDOR", txt(seller)}, {"LOTERIA", txt(code)},
         {"PREMIOS", num(premios)}, {"MONTO_D", num(1)}, {"MONTO_F", num(2)}});
  }
  void block(const std::string& code, int number, rt::Date day) {
    add("BLOQUEO", {}, {{"FECHA", rt::Value::date(day)}, {"LOTERIA", txt(code)}, {"NUMERO", num(number, 0)}});
  }

  // Every live record of a table in record order, each field as text (numbers with their
  // decimals, dates as yyyymmdd, logicals T/F), trailing blanks removed.
  std::vector<Record> records(const std::string& table) {
    return qbtest::tableRows<Record>(s.t.names(), table, false, [](rt::WorkArea& a) {
      Record r;
      for (int k = 1; k <= a.fieldCount(); ++k) {
        const rt::Value v = a.field(k);
        const auto& def = a.fieldDef(k);
        std::string t;
        if (v.isDate()) t = v.asDate().ymdText();
        else if (v.isNumber()) t = rt::trim(rt::numberText(v.asNumber(), def.length, def.decimals));
        else if (def.type == 'L') t = v.asLogical() ? "T" : "F";
        else t = rt::trimRight(v.asText());
        r[def.name] = t;
      }
      return r;
    });
  }
  // The prize records as "serial/place/number/stake/amount/seller/sign" texts, in record order.
  std::vector<std::string> prizes() {
    std::vector<std::string> out;
    for (const Record& r : records("GANADORE"))
      out.push_back(r.at("SERIAL") + "/" + r.at("LUGAR") + "/" + r.at("NUMERO") + "/" + r.at("JUGADO_POR") + "/" +
                    r.at("MONTO_PAGA") + "/" + r.at("VENDIDO") + "/" + r.at("SIGNO"));
    return out;
  }

  // Keys of one results entry from the date field: today's date, the lottery, the three fields
  // (each 3 characters or "" for an empty field), the list flag, confirmation; then `after`.
  void enter(const std::string& code, const std::string& f1, const std::string& f2, const std::string& f3,
             const std::string& list = "N") {
    h.press(rt::key::Enter);
    h.type(code);
    h.press(rt::key::Enter);  // only confirms the full code
    for (const std::string& f : {f1, f2, f3, list}) {
      h.type(f);
      h.press(rt::key::Enter);
    }
    h.press(rt::key::Enter);  // " Sí "
  }
  // Runs the screen until it ends; every script should end with Esc at the date field.
  void run() { prizes::enterDrawResults(s); }
  // Runs the screen until the script has no key left for a wait (the screen stays as it was then).
  void runToEnd() {
    try {
      prizes::enterDrawResults(s);
      ADD_FAILURE() << "the screen ended before the script";
    } catch (const rt::term::KeysExhausted&) {
    }
  }

  std::string row(int r) { return h.rowText(r); }

 private:
  double serial_ = 0;
};

// The result tables open as the computation finds them, and the draw of AAA on the fixture day
// with 512 in first place: triples (mode "3") paying 500, 60 and 40 on places one to three.
inline prizes::Draw drawOf512(Day& d) {
  EXPECT_TRUE(prizes::openResultTables(d.s));
  d.s.t.areas().area(prizes::area::MTOTALES).setOrder(2);
  prizes::Draw draw;
  draw.date = d.today();
  draw.lottery = "AAA";
  draw.fields = {"512", "   ", "   "};
  prizes::ModeEntry m;
  m.mode = "3";
  m.digits = 3;
  m.places = 3;
  using namespace rt::literals;
  m.unit = {1_bs, 1_bs, 1_bs};
  m.payout = {500_bs, 60_bs, 40_bs};
  draw.modes = {m};
  return draw;
}

}  // namespace prizetest
