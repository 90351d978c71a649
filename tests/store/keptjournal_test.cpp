// A terminal's own journal kept open from one of its steps to the next: the file written is always
// the one at the journal's name, and the file kept holds no lock between steps.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "runtime/fs/fs.h"
#include "store/journal.h"
#include "tests/sales/screenfixture.h"
#include "tests/support/filetext.h"

namespace storetest {
namespace {

using salestest::SalesScreen;

using qbtest::fileText;

// What happens to the journal's file between two steps of its terminal, and what the second step
// is then to find.
TEST(KeptJournal, EachStepWritesTheFileAtTheJournalsName) {
  enum class Between { Nothing, Replaced, Erased, TakenOver, ClearedElsewhere };
  struct Case {
    const char* what;
    Between between;
    bool look;  // the second step looks at the directory first and gives the stamp
  };
  const Case cases[] = {
      {"nothing happens", Between::Nothing, false},
      {"nothing happens, a look promises the name", Between::Nothing, true},
      {"another file is put at the name", Between::Replaced, false},
      {"another file is put at the name, then a look", Between::Replaced, true},
      {"the file is erased", Between::Erased, false},
      {"another terminal takes it over", Between::TakenOver, false},
      {"another terminal clears it", Between::ClearedElsewhere, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SalesScreen w;
    const std::string dir = w.harness().dataDir();
    const std::string path = dir + "/CAJA_1.JRN";
    rt::fs::Names& names = w.s.t.names();
    // A listing is kept only of a directory whose last change is older than kSettledNanos.
    auto look = [&] {
      std::this_thread::sleep_for(std::chrono::nanoseconds(rt::fs::KeptListing::kSettledNanos * 3 / 2));
      names.keptListing().list(names, {"*.JRN"});
      return names.keptListing().stamp();
    };
    // A step of the terminal, written in place.
    auto stepWritten = [&](const rt::fs::DirStamp* seen) {
      store::Journal step(names, "CAJA_1.JRN");
      step.keepOpen(seen);
      ASSERT_EQ(step.begin("CAJA_1", {"TICKET 1"}, "X a\n", 1), 0);
      ASSERT_TRUE(step.mark(store::JournalState::Written, false));
    };  // let go: kept open, no lock held
    stepWritten(nullptr);
    if (c.look) {
      ASSERT_TRUE(store::endKeptJournal(names, "CAJA_1.JRN"));
      store::clearJournal(names, "CAJA_1.JRN");
      const rt::fs::DirStamp before = look();
      EXPECT_NE(before.id, 0u);
      stepWritten(&before);  // found at its name after that look
    }
    const std::string replaced = path + ".new";
    switch (c.between) {
      case Between::Nothing: break;
      case Between::Replaced:
        std::ofstream(replaced, std::ios::binary) << std::string(3000, 'z');
        std::filesystem::rename(replaced, path);
        break;
      case Between::Erased: std::filesystem::remove(path); break;
      case Between::TakenOver: {
        // A terminal of its own (its own names): takes the journal while the first terminal keeps
        // it open, and finishes it.
        const rt::fs::Names otherTerminal(dir, names.files());
        store::Journal other(otherTerminal, "CAJA_1.JRN");
        ASSERT_EQ(other.takeOver(), store::Journal::Takeover::Held);
        ASSERT_TRUE(other.mark(store::JournalState::Complete, true));
        break;
      }
      case Between::ClearedElsewhere: {
        const rt::fs::Names otherTerminal(dir, names.files());
        store::clearJournal(otherTerminal, "CAJA_1.JRN");
        break;
      }
    }
    const rt::fs::DirStamp seen = c.look ? look() : rt::fs::DirStamp{};
    if (c.look) EXPECT_NE(seen.id, 0u);
    {
      store::Journal next(names, "CAJA_1.JRN");
      next.keepOpen(c.look ? &seen : nullptr);
      // The step written in place is made durable before its journal is written over; as the file
      // at the name now tells.
      const int expected = c.between == Between::Nothing ? EBUSY : 0;
      ASSERT_EQ(next.begin("CAJA_1", {"TICKET 2"}, "X b\n", 1), expected);
      if (expected == 0) {
        const store::JournalContents written = store::readJournal(path);
        EXPECT_EQ(written.head.state, store::JournalState::Pending);
        EXPECT_EQ(store::subjectValue(written.subject, "TICKET"), "2");
        // Live while its step runs: another terminal leaves it to its writer.
        const rt::fs::Names otherTerminal(dir, names.files());
        store::Journal other(otherTerminal, "CAJA_1.JRN");
        EXPECT_EQ(other.takeOver(), store::Journal::Takeover::Live);
        // So does another journal of the same name in this terminal (an open of its own).
        store::Journal again(names, "CAJA_1.JRN");
        again.keepOpen();
        EXPECT_EQ(again.takeOver(), store::Journal::Takeover::Live);
      }
    }
    // Let go again: any terminal takes it at once, and ends it where its name leads.
    EXPECT_TRUE(store::endKeptJournal(names, "CAJA_1.JRN", false));
    const store::JournalState left = store::readJournalHead(path).state;
    EXPECT_TRUE(left == store::JournalState::Cleared || left == store::JournalState::WrittenEnded) << fileText(path);
    const rt::fs::Names otherTerminal(dir, names.files());
    store::Journal other(otherTerminal, "CAJA_1.JRN");
    EXPECT_EQ(other.takeOver(), store::Journal::Takeover::Held);
  }
}

// A process made by fork() shares its parent's open file descriptions, and their locks with them:
// it uses none of the files its parent keeps. Its step's lock is its own, and goes with it.
TEST(KeptJournal, AForkedProcessOpensTheJournalItself) {
  SalesScreen w;
  rt::fs::Names& names = w.s.t.names();
  const std::string path = w.harness().dataDir() + "/CAJA_1.JRN";
  {
    store::Journal first(names, "CAJA_1.JRN");
    first.keepOpen();
    ASSERT_EQ(first.begin("CAJA_1", {"TICKET 1"}, "X a\n", 1), 0);
    first.clear();
  }
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    store::Journal step(names, "CAJA_1.JRN");
    step.keepOpen();
    const int began = step.begin("CAJA_1", {"TICKET 2"}, "X b\n", 1);
    char c = began == 0 ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    (void)!::read(done[0], &c, 1);
    ::_exit(0);  // its step cut: the journal left pending
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_EQ(c, 'y');
  {
    store::Journal parent(names, "CAJA_1.JRN");
    parent.keepOpen();
    EXPECT_EQ(parent.takeOver(), store::Journal::Takeover::Live);  // the child's step runs
  }
  (void)!::write(done[1], &c, 1);
  int status = 0;
  ::waitpid(child, &status, 0);
  store::Journal parent(names, "CAJA_1.JRN");
  parent.keepOpen();
  ASSERT_EQ(parent.takeOver(), store::Journal::Takeover::Held);
  EXPECT_EQ(parent.head().state, store::JournalState::Pending);
  EXPECT_EQ(store::subjectValue(parent.contents().subject, "TICKET"), "2");
  for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
}

}  // namespace
}  // namespace storetest
