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
#include "runtime/terminal/harness.h"
#include "runtime/value/text.h"
#include "shell/indexcheck.h"
#include "shell/indexedopen.h"
#include "shell/session.h"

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

class PickListFixture {
 public:
  explicit PickListFixture(rt::testing::HarnessOptions options = {}) : h(std::move(options)), s{h.terminal(), {}} {
    s.g.nven = "1";
    s.g.tipo_user = "GERENTE";
    s.t.forms().setEdgesLeave(true);
    indexLotteries();
    indexGuide();
  }

  void indexLotteries() {
    shell::buildIndexFile(s, "LOTERIAS", "LOTERIAS", "LOTERIA");
    shell::buildIndexFile(s, "LOTERIAS", "HORA", "IHORA(HORA_CIERR)+LOTERIA");
  }
  void indexGuide() {
    shell::buildIndexFile(s, "GUIA_TEL", "GUIA_TE1", "NOMBRE");
    shell::buildIndexFile(s, "GUIA_TEL", "GUIA_TE2", "TELEFONO");
  }

  void addLotteries(const std::vector<Lottery>& lotteries) {
    s.t.areas().select(1);
    ASSERT_TRUE(shell::useIndexed(s, "LOTERIAS", {"LOTERIAS", "HORA"}));
    rt::WorkArea& a = s.t.areas().current();
    static const char* kDays[] = {"LUNES", "MARTES", "MIERCOLES", "JUEVES", "VIERNES", "SABADO", "DOMINGO"};
    for (const Lottery& l : lotteries) {
      ASSERT_TRUE(a.append());
      a.setField("LOTERIA", rt::Value::text(l.code));
      a.setField("NOMBRE", rt::Value::text(l.name));
      a.setField("HORA_CIERR", rt::Value::text(l.close));
      a.setField("CERRADA", rt::Value::text(l.cerrada));
      for (int d = 0; d < 7; ++d) a.setField(kDays[d], rt::Value::text(l.days.substr(static_cast<size_t>(d), 1)));
      a.commit();
    }
    s.t.areas().closeAll();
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
    s.t.areas().select(1);
    ASSERT_TRUE(shell::useIndexed(s, "GUIA_TEL", {"GUIA_TE1", "GUIA_TE2"}));
    rt::WorkArea& a = s.t.areas().current();
    for (const Contact& c : contacts) {
      ASSERT_TRUE(a.append());
      a.setField("NOMBRE", rt::Value::text(c.name));
      a.setField("TELEFONO", rt::Value::text(c.phone));
      a.setField("DIRECCION1", rt::Value::text(c.address1));
      a.setField("DIRECCION2", rt::Value::text(c.address2));
      a.commit();
    }
    s.t.areas().closeAll();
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
  std::string shown(int row, int col, int len) const { return h.shownRowText(row).substr(static_cast<size_t>(col), static_cast<size_t>(len)); }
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

  rt::testing::Harness h;
  shell::Session s;
};

inline uint8_t attrOf(const std::string& pair) { return rt::parsePair(pair); }

}  // namespace picklisttest
