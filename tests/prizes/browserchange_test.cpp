// The manager's table browser changing a shared table while a step at another terminal, in a
// process of its own, holds its check: the change waits for the step, so that the step writes what
// it decided and the change lands after it; a change of a draw's winning numbers while a step holds
// that draw is refused.
#include <chrono>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "runtime/fs/filelock.h"
#include "settings/tablebrowser.h"
#include "stoppedday.h"
#include "tests/support/child.h"
#include "tests/support/killedchild.h"
#include "tests/support/tempdir.h"

using namespace rt::literals;

namespace stoppedtest {
namespace {

// EME 111's sold-amount record (ticket 9's), whether deleted, and its amount in cents; -1 when
// there is none.
int64_t eme111(const std::string& dir, bool& deleted) {
  const rt::fs::Names names(dir);
  rt::WorkArea a(names);
  if (!a.open("NUM_JUGA", rt::OpenMode::Shared)) return -1;
  for (uint32_t r = 1; r <= a.recCount(); ++r) {
    a.goTo(r);
    if (rt::trim(a.field("LOTERIA").asText()) == "EME" && a.field("NUMERO").asNumber() == 111) {
      deleted = a.deleted();
      return rt::toCents(a.field("BOLIVARES").asNumber());
    }
  }
  return -1;
}

// A seller's F2 of EME 111 5.00 at terminal 2 held at the first write of its journal, after its
// checks; the manager at terminal 1 marks EME 111's sold-amount record deleted in the table
// browser meanwhile (the last record of NUM_JUGA): the change waits for the sale, which writes its
// amount into the record; the mark comes after.
TEST(TableBrowser, AChangeWaitsForTheStepThatChecked) {
  qbtest::TempDir scratch;
  const Dirs d = copyOfDay(scratch.path());
  bool deleted = true;
  ASSERT_EQ(eme111(d.data, deleted), 100);
  ASSERT_FALSE(deleted);
  qbtest::Child sale = heldAtJournal(".JRN", [&] {
    auto t = salestest::terminalOn(d.data, 2);
    if (!t) return false;
    t->st.ticket = {{"EME", "3", "111", 5.00_bs, " "}};
    return sales::storeAndPrintTicket(t->s, t->st) == sales::TicketOutcome::Stored;
  });
  ASSERT_EQ(sale.heard(), 'h') << "the sale did not reach its journal";
  qbtest::Child browser([&](const qbtest::Child::Link& line) {
    rt::fs::setLockWaitNotice([&](bool waiting) {
      if (waiting) line.tell('w');
    });
    auto t = terminal(d, 1);
    t->h.type("NUM_JUGA");
    t->h.press({rt::key::Enter, rt::key::Enter, rt::key::CtrlPgDn, rt::key::Del, rt::key::Esc});
    try {
      settings::browseTable(t->s);
    } catch (const rt::term::KeysExhausted&) {
      return 1;
    }
    t->s.t.areas().closeAll();
    line.tell('b');
    return 0;
  });
  const char first = browser.heard();
  EXPECT_EQ(first, 'w') << "the browser's change did not wait for the sale";
  sale.tell('g');
  EXPECT_EQ(sale.heard(), 'd');
  if (first == 'w') EXPECT_EQ(browser.heard(), 'b');
  EXPECT_TRUE(sale.wait().exitedWith(0));
  EXPECT_TRUE(browser.wait().exitedWith(0));
  EXPECT_EQ(eme111(d.data, deleted), 600) << "the sale's amount";
  EXPECT_TRUE(deleted) << "the browser's mark";
  EXPECT_EQ(linesOf(d.data, "2").size(), 1u);
}


// The number of DOM's third place in NGANADOR (its last record), -1 when there is none.
int domThird(const std::string& dir) {
  for (const auto& r : live(dir, "NGANADOR"))
    if (text(r, "LOTERIA") == "DOM" && number(r, "LUGAR") == 3) return static_cast<int>(number(r, "NUMERO"));
  return -1;
}

// A step at terminal 2 that decides on DOM's draw, held at the first write of its journal: its
// journal's extension, and what it does.
struct DrawHolder {
  const char* name;
  const char* journal;
  std::function<bool(const Dirs&)> step;
};
const DrawHolder kDrawHolders[] = {
    {"a re-run of DOM", ".PRE", [](const Dirs& d) { return draw(d, 2, "DOM", "654", true); }},
    {"a payment of ticket 7 (DOM 321)", ".PAG", [](const Dirs& d) { return pay(d, 2, kDomFirst); }},
};

class DrawChange : public ::testing::TestWithParam<int> {};

// The manager changes the number of DOM's third place in the table browser while the step holds
// the draw: the change is refused with the draw said to be in use, and the draw stays as the step
// leaves it.
TEST_P(DrawChange, WaitsForNoStepOnTheDrawAndIsRefused) {
  const DrawHolder& holder = kDrawHolders[GetParam()];
  qbtest::TempDir scratch;
  const Dirs d = copyOfDay(scratch.path());
  ASSERT_EQ(domThird(d.data), 47);
  qbtest::Child held = heldAtJournal(holder.journal, [&] { return holder.step(d); });
  ASSERT_EQ(held.heard(), 'h') << holder.name << " did not reach its journal";
  qbtest::Child browser([&](const qbtest::Child::Link& line) {
    rt::fs::setLockWaitNotice([&](bool waiting) {
      if (waiting) line.tell('w');
    });
    auto t = terminal(d, 1);
    t->snapOnAltC();
    t->h.type("NGANADOR");
    t->h.press({rt::key::Enter, rt::key::Enter, rt::key::CtrlPgDn, rt::key::End, rt::key::Enter});
    t->h.type("999");  // the cell full: its edit ends
    // Alt-C snaps what the change says; Esc passes it, Esc leaves.
    t->h.press({rt::key::AltC, rt::key::Esc, rt::key::Esc});
    try {
      settings::browseTable(t->s);
    } catch (const rt::term::KeysExhausted&) {
    }
    t->s.t.areas().closeAll();
    line.tell(t->snapped("Este sorteo se procesa en otra caja") ? 'e' : 'n');
    return 0;
  });
  // A change that waits for the step is caught after a while: the step is then let go.
  char ended = 0;
  do ended = browser.heard(std::chrono::seconds(30));
  while (ended == 'w');
  EXPECT_EQ(ended, 'e') << "the change did not say that the draw is in use, " << holder.name << " holding it";
  EXPECT_EQ(domThird(d.data), 47) << "DOM's draw changed under " << holder.name;
  held.tell('g');
  EXPECT_EQ(held.heard(), 'd') << holder.name;
  if (ended == 0) browser.heard();
  EXPECT_TRUE(held.wait().exitedWith(0));
  EXPECT_TRUE(browser.wait().exitedWith(0));
  EXPECT_EQ(domThird(d.data), 47) << "the change written after " << holder.name;
  EXPECT_EQ(invariants(d.data), "");
}

INSTANTIATE_TEST_SUITE_P(Holders, DrawChange, ::testing::Values(0, 1),
                         [](const auto& info) { return std::string(info.param == 0 ? "Rerun" : "Payment"); });

}  // namespace
}  // namespace stoppedtest
