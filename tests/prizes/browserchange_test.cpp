// The manager's table browser changing a shared table while a step at another terminal, in a
// process of its own, holds its check: the change waits for the step, so that the step writes what
// it decided and the change lands after it.
#include <string>

#include <gtest/gtest.h>

#include "runtime/fs/filelock.h"
#include "settings/tablebrowser.h"
#include "stoppedday.h"
#include "tests/support/child.h"
#include "tests/support/killedchild.h"
#include "tests/support/tempdir.h"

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
  qbtest::Child sale([&](const qbtest::Child::Link& line) {
    bool told = false;
    rt::fs::fileChangeHook() = [&](const rt::fs::FileChange& c) {
      if (told || !qbtest::endsWith(c, ".JRN") || c.kind != rt::fs::ChangeKind::Write) return;
      told = true;
      line.tell('h');
      line.heard();  // until the test lets it go
    };
    auto t = salestest::terminalOn(d.data, 2);
    if (!t) return 1;
    t->st.ticket = {{"EME", "3", "111", 5.00, " "}};
    const bool stored = sales::storeAndPrintTicket(t->s, t->st) == sales::TicketOutcome::Stored;
    rt::fs::fileChangeHook() = nullptr;
    line.tell(stored ? 's' : 'r');
    return 0;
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
  EXPECT_EQ(sale.heard(), 's');
  if (first == 'w') EXPECT_EQ(browser.heard(), 'b');
  EXPECT_TRUE(sale.wait().exitedWith(0));
  EXPECT_TRUE(browser.wait().exitedWith(0));
  EXPECT_EQ(eme111(d.data, deleted), 600) << "the sale's amount";
  EXPECT_TRUE(deleted) << "the browser's mark";
  EXPECT_EQ(linesOf(d.data, "2").size(), 1u);
}

}  // namespace
}  // namespace stoppedtest
