// The tickets received from other agencies: those the register names and the one a receipt under
// way stores, the register and the receipt's journal found whatever the case of their names, and
// nothing received when neither is there.
#include "store/receivedtickets.h"

#include <string>

#include <gtest/gtest.h>

#include "runtime/fs/fs.h"
#include "store/journal.h"
#include "tests/support/tempdir.h"

namespace store {
namespace {

TEST(ReceivedTicketsFound, TheRegisterAndAReceiptUnderWayAreReadWhateverTheCaseOfTheirNames) {
  struct Case {
    const char* registerName;  // nullptr: no register
    const char* journalName;   // nullptr: no receipt under way
    bool twelve, thirty;       // whether tickets 12 (registered) and 30 (the receipt's) are received
  };
  for (const Case& c : {Case{nullptr, nullptr, false, false}, Case{"DISCOREC.TXT", nullptr, true, false},
                        Case{"discorec.txt", nullptr, true, false}, Case{nullptr, "DISCOREC.JRN", false, true},
                        Case{"Discorec.Txt", "discorec.jrn", true, true}}) {
    SCOPED_TRACE(std::string(c.registerName ? c.registerName : "-") + " " + (c.journalName ? c.journalName : "-"));
    qbtest::TempDir dir;
    const rt::fs::Names names(dir.path());
    ASSERT_TRUE(rt::fs::writeAll(names, "OTRO.TXT", "20260102001A 99\n"));  // another file beside them
    if (c.registerName) ASSERT_TRUE(rt::fs::writeAll(names, c.registerName, "20260102001ZUL 12\n"));
    Journal journal(names, c.journalName ? c.journalName : "DISCOREC.JRN");
    if (c.journalName) ASSERT_EQ(journal.begin("001", {"TICKET 30"}, "", 0), 0);
    const ReceivedTickets received(names);
    EXPECT_EQ(received.has(12), c.twelve);
    EXPECT_EQ(received.has(30), c.thirty);
    EXPECT_FALSE(received.has(99));
    journal.close();
  }
}

}  // namespace
}  // namespace store
