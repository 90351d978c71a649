// A file held open knows whether its name still names it: not once the file is replaced under the
// name or erased, again once it is opened anew.
#include "runtime/fs/openfile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <utility>

#include "tests/runtime/fs/tempdir.h"

namespace rt::fs {
namespace {

TEST(OpenFile, StillAtFollowsTheNameNotTheOpenFile) {
  testing::TempDir data;
  data.put("SERIALES.DBF", "old");
  const std::string path = data.file("SERIALES.DBF");
  OpenFile f;
  ASSERT_TRUE(f.open(path, OpenFile::Mode::Write));
  EXPECT_TRUE(f.stillAt(path));
  EXPECT_TRUE(f.stillAt(path));
  EXPECT_FALSE(f.stillAt(data.file("OTRO.DBF")));
  data.put("NEW.DBF", "new");
  ASSERT_EQ(std::rename(data.file("NEW.DBF").c_str(), path.c_str()), 0);  // a rebuilt table
  EXPECT_FALSE(f.stillAt(path));
  ASSERT_TRUE(f.open(path, OpenFile::Mode::Write));
  EXPECT_TRUE(f.stillAt(path));
  OpenFile moved = std::move(f);
  EXPECT_FALSE(f.stillAt(path));
  EXPECT_TRUE(moved.stillAt(path));
  ASSERT_EQ(std::remove(path.c_str()), 0);
  EXPECT_FALSE(moved.stillAt(path));
  moved.close();
  EXPECT_FALSE(moved.stillAt(path));
}

}  // namespace
}  // namespace rt::fs
