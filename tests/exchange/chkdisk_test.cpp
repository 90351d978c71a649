// The diskette check: an edit whose new name is taken leaves the file as it was with a message;
// an edit to a free name renames it and rewrites the lottery code; a marked file is erased on
// leaving; the list shows each file's amounts.
#include <filesystem>

#include <gtest/gtest.h>

#include "exchange/chkdisk.h"
#include "receivefixture.h"

namespace exchangetest {
namespace {

using rt::key::Del;
using rt::key::Enter;
using rt::key::Esc;

TEST(CheckDisk, EditToATakenNameThenToAFreeOneAndEraseMarked) {
  ReceiveFixture f;
  f.buildReceivingIndexes();
  f.lottery("V  ", "VALENCIA      \xb3");
  const qbtest::TempDir& drive = f.mapDrive('E');
  const auto on = [&](const char* n) { return std::filesystem::exists(std::filesystem::path(drive.path()) / n); };
  f.soundFile("E:\\AT001V__.DBF", 1, "V  ", {{2, 5, 1.50}, {3, 5, 2.00}});
  f.soundFile("E:\\AT003V__.DBF", 3, "V  ", {{2, 7, 4.00}});

  f.h.type("E");
  f.h.press(Enter);
  f.h.type("003");
  f.h.press({Enter, Enter});  // the agency of the other file: refused
  EXPECT_TRUE(f.runUntilWait([&] { exchange::CHKDISK(f.s); }));
  EXPECT_NE(f.shown(12, 14, 50).find("No se pudo renombrar AT001V__.DBF"), std::string::npos) << f.h.dump();
  EXPECT_TRUE(on("AT001V__.DBF"));
  EXPECT_EQ(f.records("E:\\AT003V__.DBF").size(), 2u);

  f.h.type("E");
  EXPECT_TRUE(f.runUntilWait([&] { exchange::CHKDISK(f.s); }));
  EXPECT_EQ(f.shown(10, 11, 33), "001 V   VALENCIA       02/01/2026") << f.h.dump();
  EXPECT_EQ(f.shown(10, 45, 9), "     1.50");
  EXPECT_EQ(f.shown(10, 55, 9), "     2.00");
  EXPECT_EQ(f.shown(10, 65, 9), "     3.50");

  f.h.type("E");
  f.h.press(Enter);
  f.h.type("004");
  f.h.type("M/");  // "/" is no letter, digit or blank: refused
  f.h.press({Enter, Enter});
  EXPECT_TRUE(f.runUntilWait([&] { exchange::CHKDISK(f.s); }));
  EXPECT_NE(f.shown(12, 14, 54).find("letras"), std::string::npos) << f.h.dump();
  EXPECT_TRUE(on("AT001V__.DBF"));

  f.h.type("E");
  f.h.press(Enter);
  f.h.type("004");
  f.h.type("M");
  f.h.press({Enter, Enter});
  EXPECT_TRUE(f.runUntilWait([&] { exchange::CHKDISK(f.s); }));
  EXPECT_FALSE(on("AT001V__.DBF"));
  ASSERT_TRUE(on("AT004M__.DBF"));
  for (const Record& r : f.records("E:\\AT004M__.DBF")) {
    EXPECT_EQ(text(r, "COD_LOT"), "M  ");
    EXPECT_EQ(num(r, "NRO_AGE"), 1);  // the agency is only in the name
  }

  f.h.type("E");
  f.h.press({Del, Esc});
  f.h.type("S");
  exchange::CHKDISK(f.s);
  EXPECT_TRUE(on("AT004M__.DBF"));  // AT003V__ comes first in the list: it was marked
  EXPECT_FALSE(on("AT003V__.DBF"));
}

}  // namespace
}  // namespace exchangetest
