// A file held open knows whether its name still names it: not once the file is replaced under the
// name or erased, again once it is opened anew.
#include "runtime/fs/openfile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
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

// Both syncs force the file's data to disk; only the one an index file makes (sync()) is told to
// the file system, whose syncedSince() answers for any descriptor of the file. A journal's or a
// table's (syncUnasked()) is not: nobody asks after it.
TEST(OpenFile, OnlyAToldSyncAnswersSyncedSince) {
  struct Case {
    const char* what;
    bool told;
  };
  for (const Case c : {Case{"sync", true}, Case{"syncUnasked", false}}) {
    SCOPED_TRACE(c.what);
    testing::TempDir data;
    data.put("DETASERI.NTX", "page");
    const std::string path = data.file("DETASERI.NTX");
    FileSystem& disk = localDisk();
    OpenFile f, other;
    ASSERT_TRUE(f.open(path, OpenFile::Mode::Write));
    ASSERT_TRUE(other.open(path, OpenFile::Mode::Read));
    ASSERT_EQ(f.write(0, "next"), 0);
    const uint64_t written = disk.syncClock();
    EXPECT_FALSE(disk.syncedSince(other.fd(), written));
    ASSERT_EQ(c.told ? f.sync() : f.syncUnasked(), 0);
    EXPECT_EQ(disk.syncedSince(other.fd(), written), c.told);
    EXPECT_EQ(other.read(0, 4), std::optional<std::string>("next"));
  }
}

}  // namespace
}  // namespace rt::fs
