// The store journal file: the journals of a terminal's stores one after the other, the last one
// counting; a plan checked against its sum; the file emptied once it holds many.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/storejournal.h"
#include "tests/sales/screenfixture.h"

namespace storetest {
namespace {

using salestest::SalesScreen;

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::vector<store::JournalStep> kPlan = {{'R', 4}, {'L', 40}, {'T', 7}, {'S', 250}};

// A journal begun for `serial` with `subject`, its steps marked done, complete, then cleared.
void storeOne(shell::Session& s, double serial, const std::string& subject = "A:\\AT0001.DBF") {
  store::StoreJournal j(s, "CAJA_1");
  ASSERT_TRUE(j.begin(serial, "02/01/2026", "10:00:00", {subject}, nullptr, kPlan));
  for (size_t k = 0; k < kPlan.size(); ++k) j.stepDone();
  j.markComplete();
  j.clear();
}

TEST(StoreJournalFile, EachStoreWritesAfterTheLastAndOnlyAnUnendedLastOneIsFound) {
  SalesScreen w;
  const std::string path = w.harness().dataDir() + "/CAJA_1.JRN";
  storeOne(w.s, 1);
  storeOne(w.s, 2);
  EXPECT_FALSE(store::readJournalFile(path).present);
  const std::string two = fileText(path);
  EXPECT_EQ(two.rfind("QBJ0 1 ", 0), 0u) << two;       // the first, cleared, where it was
  EXPECT_NE(two.find("\nQBJ0 2 "), std::string::npos);  // the second after it
  store::StoreJournal j(w.s, "CAJA_1");
  ASSERT_TRUE(j.begin(3, "02/01/2026", "10:00:00", {}, nullptr, kPlan));
  j.stepDone();
  const store::JournalContents c = j.read();
  EXPECT_TRUE(c.present);
  EXPECT_TRUE(c.planned);
  EXPECT_EQ(c.serial, 3);
  EXPECT_EQ(c.done, 1u);
  ASSERT_EQ(c.steps.size(), kPlan.size());
  EXPECT_EQ(c.steps[3].kind, 'S');
  EXPECT_EQ(c.steps[3].value, 250);
  EXPECT_EQ(fileText(path).compare(0, two.size(), two), 0);  // the earlier journals untouched
}

// A recovery goes on writing the last journal of the file and clears that one.
TEST(StoreJournalFile, AReopenedJournalIsTheLastOneAndClearingItEndsIt) {
  SalesScreen w;
  const std::string path = w.harness().dataDir() + "/CAJA_1.JRN";
  storeOne(w.s, 1);
  {
    store::StoreJournal j(w.s, "CAJA_1");
    ASSERT_TRUE(j.begin(2, "02/01/2026", "10:00:00", {}, nullptr, kPlan));
    j.stepDone();
    j.stepDone();
  }  // stopped there: the marks are in the file
  store::StoreJournal again(w.s, "CAJA_1");
  EXPECT_EQ(again.read().done, 2u);
  ASSERT_TRUE(again.reopen());
  again.beginRecovery();
  again.stepDone();
  again.markComplete();
  const store::JournalContents c = again.read();
  EXPECT_TRUE(c.resumed);
  EXPECT_TRUE(c.complete);
  EXPECT_EQ(c.done, 3u);
  EXPECT_EQ(c.serial, 2);
  again.clear();
  EXPECT_FALSE(store::readJournalFile(path).present);
  EXPECT_EQ(fileText(path).rfind("QBJ0 1 ", 0), 0u);
}

// A plan whose bytes are not the ones summed (a first write that a power cut left part old, part
// new) is no plan: the ticket is void, whatever steps the bytes seem to hold.
TEST(StoreJournalFile, APlanThatDoesNotMatchItsSumIsNoPlan) {
  SalesScreen w;
  const std::string path = w.harness().dataDir() + "/CAJA_1.JRN";
  {
    store::StoreJournal j(w.s, "CAJA_1");
    ASSERT_TRUE(j.begin(5, "02/01/2026", "10:00:00", {}, nullptr, kPlan));
  }
  std::string text = fileText(path);
  const size_t at = text.find("\nS 250\n");
  ASSERT_NE(at, std::string::npos);
  text[at + 3] = '9';  // "S 950"
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  const store::JournalContents c = store::readJournalFile(path);
  EXPECT_TRUE(c.present);
  EXPECT_TRUE(c.sound);
  EXPECT_FALSE(c.planned);
  EXPECT_TRUE(c.steps.empty());
}

// The line after a plan never begins a disk sector (the sector of the plan's end holds it too, so
// that a power cut leaving the next sector as it was cannot make that line): of journals of every
// length around a sector's end, none has its plan end on one, and each still reads whole.
TEST(StoreJournalFile, NoPlanEndsOnASectorBoundary) {
  SalesScreen w;
  const std::string path = w.harness().dataDir() + "/CAJA_1.JRN";
  int lengthened = 0;
  for (size_t n = 1; n < 700; n += 1) {
    store::StoreJournal j(w.s, "CAJA_1");
    ASSERT_TRUE(j.begin(static_cast<double>(n), "02/01/2026", "10:00:00", {std::string(n % 97, 'X')}, nullptr, kPlan));
    const std::string text = fileText(path);
    const size_t plan = text.rfind("\nP ");
    ASSERT_NE(plan, std::string::npos);
    const size_t planEnd = text.find('\n', plan + 1);
    EXPECT_NE((planEnd + 1) % 512, 0u) << n;
    const store::JournalContents c = j.read();
    EXPECT_TRUE(c.planned) << n;
    EXPECT_EQ(c.serial, static_cast<double>(n));
    if (text[planEnd - 1] == ' ') ++lengthened;
    j.clear();
  }
  EXPECT_GT(lengthened, 0);  // some would have ended on one
}

// Once the file holds many journals the next store empties it before writing its own.
TEST(StoreJournalFile, AFileHoldingManyJournalsIsEmptiedByTheNextStore) {
  SalesScreen w;
  const std::string path = w.harness().dataDir() + "/CAJA_1.JRN";
  uintmax_t largest = 0;
  for (int n = 1; n <= 400; ++n) {
    storeOne(w.s, n, std::string(200, 'F'));
    largest = std::max(largest, std::filesystem::file_size(path));
  }
  EXPECT_LE(largest, 64u * 1024 + 1024);
  EXPECT_LT(std::filesystem::file_size(path), largest);
  EXPECT_FALSE(store::readJournalFile(path).present);
}

// A journal file of the earlier format (one journal, never cleared: erased instead) reads as before.
TEST(StoreJournalFile, AnEarlierFormatJournalReadsAsBefore) {
  SalesScreen w;
  const std::string path = w.harness().dataDir() + "/CAJA_1.JRN";
  std::ofstream(path) << "QBJ2 9 02/01/2026 boot-1 10:00:00\nB AAA3123  100\nR 0\nL 0\nP 2\nD\n";
  const store::JournalContents c = store::readJournalFile(path);
  EXPECT_TRUE(c.present);
  EXPECT_TRUE(c.planned);
  EXPECT_TRUE(c.hasBets);
  EXPECT_EQ(c.boot, "boot-1");
  EXPECT_EQ(c.done, 1u);
  EXPECT_EQ(c.steps.size(), 2u);
}

}  // namespace
}  // namespace storetest
