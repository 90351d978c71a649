// The journal file of a step: its head, subject and lines written over the start of the file in
// one write with their sum; its state one byte of the first sector; its writer's lock telling a
// running step from one a stop left.
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/testdisk.h"
#include "store/hotjournals.h"
#include "store/journal.h"
#include "tests/sales/screenfixture.h"
#include "tests/support/filetext.h"

namespace storetest {
namespace {

using salestest::SalesScreen;

using qbtest::fileText;
void writeText(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// `n` lines of a step, each `width` bytes long, none a line the engine reads itself.
std::string stepLines(size_t n, size_t width, char fill) {
  std::string out;
  for (size_t k = 0; k < n; ++k) out += "X " + std::string(width - 2, fill) + "\n";
  return out;
}

TEST(JournalFile, AHeadsOwnerAndBootAreItsFirstTwoWordsEachCutToItsWidth) {
  SalesScreen w;
  const std::string path = w.harness().dataDir() + "/CAJA_9.JRN";
  struct Case {
    std::string head;  // the file's first bytes
    store::JournalState state;
    std::string owner, boot;
  };
  const std::string a70(70, 'A'), b90(90, 'B');
  const Case cases[] = {
      {"QBJ5 P CAJA_1 boot-1 nonce\n", store::JournalState::Pending, "CAJA_1", "boot-1"},
      {"QBJ5 D \tCAJA_2\t\v b2\r\n", store::JournalState::WrittenEnded, "CAJA_2", "b2"},
      {"QBJ5 W - -\n", store::JournalState::Written, "", ""},
      {"QBJ5 C " + a70 + " b\n", store::JournalState::Complete, std::string(63, 'A'), std::string(7, 'A')},
      {"QBJ5 C O " + b90 + "\n", store::JournalState::Complete, "O", std::string(79, 'B')},
      {"QBJ5 P CAJA_1\n", store::JournalState::None, "", ""},
      {"QBJ5 P CAJA_1   \n", store::JournalState::None, "", ""},
      {std::string("QBJ5 P CAJA_1\0 b3\n", 19), store::JournalState::None, "", ""},
      {"QBJ5 Q CAJA_1 b4\n", store::JournalState::None, "", ""},
      {"QBJ5 P CAJA_1 b5", store::JournalState::None, "", ""},
  };
  for (const Case& c : cases) {
    writeText(path, c.head);
    const store::JournalHead h = store::readJournalHead(path);
    EXPECT_EQ(h.state, c.state) << c.head;
    EXPECT_EQ(h.owner, c.owner) << c.head;
    EXPECT_EQ(h.boot, c.boot) << c.head;
  }
}

TEST(JournalFile, ABegunJournalIsPendingAndEachStateIsOneByteOfItsHead) {
  SalesScreen w;
  const std::string path = w.harness().dataDir() + "/CAJA_1.JRN";
  store::Journal j(w.s.t.names(), "CAJA_1.JRN");
  ASSERT_EQ(j.begin("CAJA_1", {"TICKET 7", "HORA 10:00:00"}, "X one\nX two\n", 2), 0);
  store::JournalContents c = store::readJournal(path);
  EXPECT_EQ(c.head.state, store::JournalState::Pending);
  EXPECT_EQ(c.head.owner, "CAJA_1");
  EXPECT_EQ(c.head.boot, qbtest::disk().bootIdentity());
  EXPECT_TRUE(c.sound);
  EXPECT_EQ(store::subjectValue(c.subject, "TICKET"), "7");
  EXPECT_EQ(c.lines, (std::vector<std::string>{"X one", "X two"}));
  const std::string pending = fileText(path);
  EXPECT_EQ(pending.rfind("QBJ5 P CAJA_1 ", 0), 0u) << pending;
  for (const store::JournalState st : {store::JournalState::Complete, store::JournalState::Finished}) {
    ASSERT_TRUE(j.mark(st, true));
    std::string now = fileText(path);
    EXPECT_EQ(now[5], static_cast<char>(st));
    now[5] = 'P';
    EXPECT_EQ(now, pending);  // nothing else moved
    c = store::readJournal(path);
    EXPECT_EQ(c.head.state, st);
    EXPECT_TRUE(c.sound);  // the sum leaves the state out
  }
  j.clear();
  EXPECT_EQ(store::readJournalHead(path).state, store::JournalState::Cleared);
  EXPECT_EQ(fileText(path).size(), pending.size());  // the file stays for the next step
}

TEST(JournalFile, ALineChangedOrCutShortIsNoPlan) {
  SalesScreen w;
  const std::string path = w.harness().dataDir() + "/CAJA_1.PRE";
  store::Journal j(w.s.t.names(), "CAJA_1.PRE");
  ASSERT_EQ(j.begin("CAJA_1", {"SORTEO 02/01/2026 AAA"}, stepLines(40, 100, 'a'), 40), 0);
  j.close();
  const std::string whole = fileText(path);
  std::string changed = whole;
  changed[whole.size() / 2] ^= 1;
  for (const std::string& bytes : {changed, whole.substr(0, whole.size() - 30), whole.substr(0, 1024)}) {
    writeText(path, bytes);
    const store::JournalContents c = store::readJournal(path);
    EXPECT_EQ(c.head.state, store::JournalState::Pending);
    EXPECT_FALSE(c.sound);
    EXPECT_TRUE(c.lines.empty());
  }
  // Its writer gone, the first terminal that looks at it finds it void: nothing of it was written.
  EXPECT_EQ(store::finishJournal(w.s, "CAJA_1.PRE"), store::Finish::Voided);
  EXPECT_EQ(store::readJournalHead(path).state, store::JournalState::Void);
}

// Each step writes its journal over the start of the file, the earlier one's state cleared without a
// sync. Whatever a power cut keeps of the later journal's pages, the earlier one never reads as
// pending again: its completion is in the head it shares the first sector with, and the later
// one's lines count only with its own head, whole.
TEST(JournalFile, ACompletedJournalIsNeverRevivedByATornWriteOfTheNext) {
  SalesScreen w;
  const std::string path = w.harness().dataDir() + "/CAJA_1.ELI";
  store::Journal first(w.s.t.names(), "CAJA_1.ELI");
  ASSERT_EQ(first.begin("CAJA_1", {"TICKET 1"}, stepLines(20, 150, 'a'), 20), 0);  // ends in the first page
  ASSERT_TRUE(first.mark(store::JournalState::Complete, true));
  first.close();
  const std::string complete = fileText(path);
  ASSERT_LT(complete.size(), 4096u);
  store::clearJournal(w.s.t.names(), "CAJA_1.ELI");
  store::Journal next(w.s.t.names(), "CAJA_1.ELI");
  ASSERT_EQ(next.begin("CAJA_1", {"TICKET 2"}, stepLines(60, 150, 'b'), 60), 0);
  next.close();
  const std::string later = fileText(path);
  ASSERT_GT(later.size(), 8192u);
  struct Image {
    const char* what;
    std::string bytes;
    store::JournalState state;  // as the next terminal finds it
  };
  for (const Image& im : {Image{"only the later journal's second page", complete.substr(0, 4096) + later.substr(4096),
                                store::JournalState::Complete},
                          Image{"the later journal's pages after the first",
                                complete + later.substr(complete.size()), store::JournalState::Complete},
                          Image{"only the later journal's first page",
                                later.substr(0, 4096) + std::string(complete.size() > 4096 ? complete.substr(4096) : ""),
                                store::JournalState::Void}}) {
    SCOPED_TRACE(im.what);
    writeText(path, im.bytes);
    store::finishJournal(w.s, "CAJA_1.ELI");
    EXPECT_EQ(store::readJournalHead(path).state, im.state);
  }
}

// Space is set aside for the bytes a journal adds past the end of its file, before any of them is
// written; what the file holds already is not set aside again (that would have its sync write the
// file's inode too). A full disk is met before the first byte of a longer journal: nothing pending.
TEST(JournalFile, SpaceIsSetAsideOnlyPastTheFilesEnd) {
  struct Reserved {
    uint64_t from, bytes;
  };
  struct RecordingDisk : rt::fs::FileSystemWrapper {
    using FileSystemWrapper::FileSystemWrapper;
    std::vector<Reserved> reserved;
    bool full = false;
    int reserveSpace(int fd, uint64_t from, uint64_t bytes, bool* held) override {
      reserved.push_back({from, bytes});
      if (full) return ENOSPC;
      return base().reserveSpace(fd, from, bytes, held);
    }
  };
  SalesScreen w;
  RecordingDisk disk(w.s.t.names().files());
  const rt::fs::Names names(w.harness().dataDir(), disk);
  const std::string path = w.harness().dataDir() + "/CAJA_1.ELI";
  struct Step {
    size_t lines;
    bool diskFull;
    int result;
    bool setAside;  // space asked for, from the file's end before the journal
  };
  for (const Step& step : {Step{20, false, 0, true}, Step{10, false, 0, false}, Step{20, false, 0, false},
                           Step{60, true, ENOSPC, true}, Step{60, false, 0, true}, Step{60, false, 0, false}}) {
    SCOPED_TRACE(step.lines);
    const uint64_t before = std::filesystem::exists(path) ? std::filesystem::file_size(path) : 0;
    disk.reserved.clear();
    disk.full = step.diskFull;
    store::Journal j(names, "CAJA_1.ELI");
    EXPECT_EQ(j.begin("CAJA_1", {"TICKET 1"}, stepLines(step.lines, 150, 'a'), step.lines), step.result);
    j.close();
    ASSERT_EQ(disk.reserved.size(), step.setAside ? 1u : 0u);
    if (step.setAside) {
      EXPECT_EQ(disk.reserved[0].from, before);
      EXPECT_GE(disk.reserved[0].from + disk.reserved[0].bytes, step.lines * 150);
    }
    EXPECT_EQ(store::readJournalHead(path).state,
              step.result ? store::JournalState::Cleared : store::JournalState::Pending);
    if (step.result) {
      EXPECT_EQ(std::filesystem::file_size(path), before);  // not a byte of it written
    }
    store::clearJournal(names, "CAJA_1.ELI");
  }
}

// While its writer holds it a journal is live: no other terminal finishes it. Once the writer is
// gone (its file closed: a stop) it is taken, by one terminal at a time; two terminals of one
// process count as two.
TEST(JournalFile, ALiveJournalIsLeftToItsWriterAndTakenOnceItIsGone) {
  SalesScreen w;
  store::Journal writer(w.s.t.names(), "CAJA_2.PAG");
  ASSERT_EQ(writer.begin("CAJA_2", {"TICKET 5"}, "X a\n", 1), 0);
  store::Journal other(w.s.t.names(), "CAJA_2.PAG");
  EXPECT_EQ(other.takeOver(), store::Journal::Takeover::Live);
  EXPECT_EQ(store::finishJournal(w.s, "CAJA_2.PAG"), store::Finish::Live);
  writer.close();
  EXPECT_EQ(other.takeOver(), store::Journal::Takeover::Held);
  store::Journal third(w.s.t.names(), "CAJA_3.PAG");
  EXPECT_EQ(third.takeOver(), store::Journal::Takeover::Gone);
}

// A journal is written where its name leads, as every file named through the data directory:
// the file of that name, found whatever its case (a regular file only), else one made in upper
// case; each open of the journal (its step, its takeover, its clearing) finds the same file.
TEST(JournalFile, AJournalIsWrittenWhereItsNameLeads) {
  struct Case {
    const char* what;
    const char* named;      // the journal's name as the step gives it
    const char* regular;    // a regular file already there ("" for none)
    const char* other;      // something else at the name as given ("" for nothing, "dir", "fifo")
    const char* expected;   // the file the journal is written in
  };
  const Case cases[] = {
      {"no file yet", "caja_4.jrn", "", "", "CAJA_4.JRN"},
      {"the file at the very name", "CAJA_4.JRN", "CAJA_4.JRN", "", "CAJA_4.JRN"},
      {"the file in another case", "CAJA_4.JRN", "caja_4.jrn", "", "caja_4.jrn"},
      {"a directory at the very name", "CAJA_4.JRN", "Caja_4.Jrn", "dir", "Caja_4.Jrn"},
      {"a pipe at the very name", "CAJA_4.JRN", "Caja_4.Jrn", "fifo", "Caja_4.Jrn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SalesScreen w;
    const std::string dir = w.harness().dataDir();
    if (*c.regular) writeText(dir + "/" + c.regular, std::string(40, 'x'));
    if (std::string(c.other) == "dir") std::filesystem::create_directory(dir + "/" + c.named);
    if (std::string(c.other) == "fifo") ASSERT_EQ(::mkfifo((dir + "/" + c.named).c_str(), 0644), 0);
    const std::string path = dir + "/" + c.expected;
    store::Journal j(w.s.t.names(), c.named);
    ASSERT_EQ(j.begin("CAJA_4", {"TICKET 9"}, "X a\n", 1), 0);
    EXPECT_EQ(j.path(), path);
    j.close();
    EXPECT_EQ(store::readJournalHead(path).state, store::JournalState::Pending);
    store::Journal other(w.s.t.names(), c.named);
    ASSERT_EQ(other.takeOver(), store::Journal::Takeover::Held);
    EXPECT_EQ(other.path(), path);
    EXPECT_EQ(other.head().state, store::JournalState::Pending);
    other.close();
    store::clearJournal(w.s.t.names(), c.named);
    EXPECT_EQ(store::readJournalHead(path).state, store::JournalState::Cleared);
    if (*c.other) EXPECT_FALSE(std::filesystem::is_regular_file(dir + "/" + c.named));
  }
}

}  // namespace
}  // namespace storetest
