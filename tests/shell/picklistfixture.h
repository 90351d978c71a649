// A headless sales window for the pick-list tests: lotteries and phone-guide entries put into
// the installation's tables with their index files, and the screen as the user saw it at the key
// wait where a script of keys ran out.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/screen/colour.h"
#include "runtime/value/text.h"
#include "shell/indexcheck.h"
#include "shell/indexedopen.h"
#include "shell/session.h"
#include "tests/support/window.h"

namespace picklisttest {

struct Lottery {
  std::string code;
  std::string name;
  std::string close = "12:00P";
  std::string cerrada = "N";
  std::string days = "SSSSSSS";  // LUNES … DOMINGO
};

struct Contact {
  std::string name;
  std::string phone;
  std::string address1;
  std::string address2;
};

class PickListFixture : public qbtest::Window {
 public:
  explicit PickListFixture(rt::testing::HarnessOptions options = {})
      : Window(std::move(options), {.edgesLeave = true, .nven = "1", .user = "GERENTE"}) {
    indexLotteries();
    indexGuide();
  }

  void indexLotteries() { buildIndexFiles({"LOTERIAS", "HORA"}); }
  void indexGuide() { buildIndexFiles({"GUIA_TE1", "GUIA_TE2"}); }

  void addLotteries(const std::vector<Lottery>& lotteries) {
    static const char* kDays[] = {"LUNES", "MARTES", "MIERCOLES", "JUEVES", "VIERNES", "SABADO", "DOMINGO"};
    for (const Lottery& l : lotteries) {
      qbtest::Fields f{{"LOTERIA", rt::Value::text(l.code)}, {"NOMBRE", rt::Value::text(l.name)},
                       {"HORA_CIERR", rt::Value::text(l.close)}, {"CERRADA", rt::Value::text(l.cerrada)}};
      for (int d = 0; d < 7; ++d) f.emplace_back(kDays[d], rt::Value::text(l.days.substr(static_cast<size_t>(d), 1)));
      add("LOTERIAS", {"LOTERIAS", "HORA"}, f);
    }
  }

  // Lotteries "L01" … "Lnn" named "LOTERIA nn", all open and closing at the same time.
  void addNumbered(int count) {
    std::vector<Lottery> v;
    for (int i = 1; i <= count; ++i) {
      const std::string nn = (i < 10 ? "0" : "") + std::to_string(i);
      v.push_back({"L" + nn, "LOTERIA " + nn});
    }
    addLotteries(v);
  }

  void addContacts(const std::vector<Contact>& contacts) {
    for (const Contact& c : contacts)
      add("GUIA_TEL", {"GUIA_TE1", "GUIA_TE2"},
          {{"NOMBRE", rt::Value::text(c.name)}, {"TELEFONO", rt::Value::text(c.phone)},
           {"DIRECCION1", rt::Value::text(c.address1)}, {"DIRECCION2", rt::Value::text(c.address2)}});
  }

  // Runs `what` over the scripted keys; the script must run out in a key wait (the screen is then
  // read with shown()). False when `what` returned instead.
  bool runUntilWait(const std::vector<int>& keys, const std::function<void()>& what) {
    for (int k : keys) h.press(k);
    try {
      what();
    } catch (const rt::term::KeysExhausted&) {
      return true;
    }
    return false;
  }

  // What the user saw at the last key wait.
  uint8_t shownAttr(int row, int col) const { return h.shownAttr(row, col); }

  // The live (not deleted) values of a field of a table, in record order.
  std::vector<std::string> live(const std::string& table, const std::string& field) {
    std::vector<std::string> out;
    s.t.areas().select(1);
    s.t.use(table, rt::OpenMode::Shared);
    rt::WorkArea& a = s.t.areas().current();
    for (a.goTop(); !a.eof(); a.skip()) out.push_back(rt::trimRight(a.field(field).asText()));
    s.t.areas().closeAll();
    return out;
  }
};

inline uint8_t attrOf(const std::string& pair) { return rt::parsePair(pair); }

}  // namespace picklisttest
