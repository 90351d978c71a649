// An index file found wrong under the open sales screen (another table's index copied over it, or
// its keys put out of order by another program) ends the screen with the error box, whose
// "Grabar registro y salir" writes the error log and ends the program: nothing is written through
// that file, and no ticket, sold amount or printer byte is left behind, whole or in part.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>

#include <gtest/gtest.h>

#include "dictionary/codes.h"
#include "dictionary/keys.h"
#include "runtime/errors/error_log.h"
#include "runtime/fs/fs.h"
#include "runtime/keys/keys.h"
#include "runtime/value/error_texts.h"
#include "sales/salesscreen.h"
#include "screenfixture.h"
#include "tests/support/indexdisorder.h"
#include "tests/support/testdisk.h"
#include "tests/support/casename.h"

namespace salestest {
namespace {

std::string contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Fault {
  const char* name;
  const char* description;  // the box's
  void (*apply)(SalesScreen& w);
  // The data directory taken for one on a network share, where no read skips the index lock.
  bool networkShare = false;
};

void copyAnotherIndexOverIt(SalesScreen& w) {
  const rt::fs::Names& names = w.s.t.names();
  std::filesystem::copy_file(*names.find("BS_NUME2.NTX"), *names.find("NUM_JUGA.NTX"),
                             std::filesystem::copy_options::overwrite_existing);
}

void putKeysOutOfOrder(SalesScreen& w) {
  EXPECT_TRUE(qbtest::putEntryFirst(*w.s.t.names().find("NUM_JUGA.NTX"),
                                    dictionary::soldAmountKey(w.today(), dictionary::kSalesListNumber, "AUR", "3", 777, " "),
                                    true));
}

const Fault kFaults[] = {
    {"another index copied over it", rt::texts::kIndexForeign, copyAnotherIndexOverIt},
    {"another index copied over it on a network share", rt::texts::kIndexForeign, copyAnotherIndexOverIt, true},
    // Keys put out of order by a program that moves the header's version on: every terminal reads
    // the page again. (Put out of order with the header as it was, they are not met here: the
    // terminal keeps the pages it read while the header says nothing changed, and the number's
    // limit refuses the bet, IndexSwapOnDisk.)
    {"its keys put out of order", rt::texts::kIndexDamaged, putKeysOutOfOrder},
    {"its keys put out of order on a network share", rt::texts::kIndexDamaged, putKeysOutOfOrder, true},
};

void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

class IndexFaultQuit : public ::testing::TestWithParam<Fault> {};

TEST_P(IndexFaultQuit, WritingTheLogAndLeavingWritesNothingElse) {
  const Fault& fault = GetParam();
  std::optional<qbtest::NetworkShare> share;
  if (fault.networkShare) share.emplace();
  SalesScreen w;
  w.lottery("AUR");
  w.mode("AUR", "3");
  w.limits("AUR", "3", 50);
  w.maximum("AUR", "3", 777, " ", 5.00);
  for (int n = 1; n <= 30; ++n) w.sold("AUR", "3", n, " ", 1.00);
  w.sold("AUR", "3", 777, " ", 1.00);
  const rt::fs::Names& names = w.s.t.names();
  // Every file of the data directory as the fault leaves it.
  std::map<std::string, std::string> files;
  w.snapOnAltC();
  w.onSnap = [&] {
    fault.apply(w);
    for (const auto& entry : std::filesystem::directory_iterator(names.dataDir()))
      files[entry.path().filename().string()] = contents(entry.path());
  };
  rt::testing::Harness& h = w.harness();
  h.type("777");
  h.press(rt::key::Enter);
  h.type("5");
  h.press(rt::key::Enter);  // the bet on the ticket
  h.press(rt::key::AltC);   // the fault, the screen open
  h.press(rt::key::F2);     // the store: the box
  h.type("G");              // " Grabar registro y salir "
  const int code = w.s.t.run([&] { sales::runSalesScreen(w.s, w.st); });
  EXPECT_EQ(code, 1);
  ASSERT_EQ(w.snaps.size(), 1u);
  EXPECT_NE(h.dump().find("Grabar registro y salir"), std::string::npos) << h.dump();
  EXPECT_EQ(w.st.bets(), 1) << h.dump();  // the box came at the store
  EXPECT_TRUE(h.printed().empty());
  // The log has the line; every other file is as the fault left it.
  const std::string log = rt::fs::readAll(names, rt::kErrorLogName).value_or("");
  EXPECT_NE(log.find(fault.description), std::string::npos) << log;
  EXPECT_NE(log.find("NUM_JUGA.NTX"), std::string::npos) << log;
  for (const auto& entry : std::filesystem::directory_iterator(names.dataDir())) {
    const std::string name = entry.path().filename().string();
    if (name == rt::kErrorLogName) continue;
    EXPECT_TRUE(files.count(name)) << name << " made";
    if (files.count(name)) EXPECT_TRUE(files[name] == contents(entry.path())) << name << " written";
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, IndexFaultQuit, ::testing::ValuesIn(kFaults),
                         qbtest::CaseName());

}  // namespace
}  // namespace salestest
