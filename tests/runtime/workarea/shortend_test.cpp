// A table cut by a power cut (its count on disk, its last records not) is fitted when a work area
// opens it from the data directory; the same file on a drive (a diskette's) is refused as it is.
#include <ctime>

#include <gtest/gtest.h>

#include "tests/support/testdisk.h"
#include "runtime/value/error.h"
#include "tests/runtime/workarea/fixture.h"

namespace rt::testing {
namespace {

TEST_F(DataDir, ATableOfTheDataDirectoryCutByAPowerCutIsFittedAndADrivesFileIsNot) {
  create("T.DBF");
  {
    WorkArea a(names);
    ASSERT_TRUE(a.open("T", OpenMode::Shared));
    fill(a, {"123", "456", "789"});
  }
  const std::string whole = dir.read("T.DBF");
  const size_t record = static_cast<unsigned char>(whole[10]) | static_cast<unsigned char>(whole[11]) << 8;
  const std::string cut = whole.substr(0, whole.size() - 1 - record / 2);  // the third record torn
  Scratch drive;
  names.mapDrive('A', drive.path());
  dir.put("T.DBF", cut);
  drive.put("T.DBF", cut);
  qbtest::disk().bootBegan = std::time(nullptr) + 5;  // the machine started again since
  WorkArea a(names);
  EXPECT_THROW(a.open("A:T", OpenMode::Shared), Error);
  EXPECT_EQ(drive.read("T.DBF"), cut);
  ASSERT_TRUE(a.open("T", OpenMode::Shared));
  EXPECT_EQ(a.recCount(), 2u);
  a.goTo(2);
  EXPECT_EQ(a.field("NUMERO").asText(), "456");
  qbtest::disk().bootBegan.reset();
}

}  // namespace
}  // namespace rt::testing
