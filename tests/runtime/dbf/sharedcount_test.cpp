// The record count of a shared table between two processes: every count one process reads while
// the other appends names records that are there and whole, and the header holds the last count
// and date.
#include <gtest/gtest.h>

#include <fstream>

#include "runtime/dbf/table.h"
#include "tests/runtime/dbf/scratch.h"
#include "tests/support/child.h"

namespace rt::dbf {
namespace {

const Layout kLayout = {{"NUMERO", 'C', 6, 0}};  // record length 7

std::string recordOf(uint32_t i) {
  std::string n = std::to_string(100000 + i);
  return " " + n;
}

TEST(SharedCount, AnotherProcessesAppendsAreSeenWholeAndCounted) {
  testing::Scratch dir;
  const std::string path = dir.file("S.DBF");
  createTable(path, kLayout, Date::fromYmd(2026, 1, 2));
  constexpr uint32_t kAppends = 3000;
  auto reader = Table::open(path, Access::Shared);
  ASSERT_TRUE(reader);
  qbtest::Child writer([&] {
    int code = 0;
    try {
      auto writer = Table::open(path, Access::Shared);
      writer->setToday(Date::fromYmd(2026, 12, 13));
      for (uint32_t i = 1; i <= kAppends && code == 0; ++i)
        if (writer->append(recordOf(i).data()) != i) code = 1;
        else writer->unlockRecord(i);
      writer->flush(true);
    } catch (...) {
      code = 2;
    }
    return code;
  });
  uint32_t seen = 0, looks = 0;
  std::string rec(reader->recordLength(), '\0');
  while (seen < kAppends && looks < 10000000) {
    ++looks;
    uint32_t n = reader->count();
    ASSERT_GE(n, seen);
    ASSERT_LE(n, kAppends);
    if (n == 0) continue;
    reader->read(n, rec.data());
    ASSERT_EQ(rec, recordOf(n)) << "record " << n << " met before it was whole";
    seen = n;
  }
  const qbtest::Ending end = writer.wait();
  ASSERT_TRUE(end.exited);
  ASSERT_EQ(end.code, 0);
  EXPECT_EQ(reader->count(), kAppends);
  const std::string bytes = dir.read("S.DBF");
  EXPECT_EQ(bytes.substr(1, 7), std::string("\x7E\x0C\x0D", 3) + std::string("\xB8\x0B\x00\x00", 4));
  for (uint32_t r : {1u, kAppends / 2, kAppends}) {
    reader->read(r, rec.data());
    EXPECT_EQ(rec, recordOf(r));
  }
}

// Mappings of `path` in this process.
int mapsOf(const std::string& path) {
  std::ifstream in("/proc/self/maps");
  int n = 0;
  for (std::string line; std::getline(in, line);)
    if (line.size() >= path.size() && line.compare(line.size() - path.size(), path.size(), path) == 0) ++n;
  return n;
}

// A shared open maps its file once, the record count included, and keeps counting right when the
// file outgrows the map and it is mapped again.
TEST(SharedCount, OneMapFollowsTheFileAsItGrows) {
  testing::Scratch dir;
  const std::string path = dir.file("W.DBF");
  Layout wide;
  for (int i = 0; i < 16; ++i) wide.push_back({"F" + std::to_string(i), 'C', 250, 0});
  createTable(path, wide, Date::fromYmd(2026, 1, 2));
  auto writer = Table::open(path, Access::Shared);
  auto reader = Table::open(path, Access::Shared);
  ASSERT_TRUE(writer && reader);
  std::string rec(writer->recordLength(), ' '), back(writer->recordLength(), '\0');
  constexpr uint32_t kAppends = 1500;  // 6 MB: past the room the first map leaves for growth
  for (uint32_t i = 1; i <= kAppends; ++i) {
    rec.replace(1, 6, std::to_string(100000 + i));
    ASSERT_EQ(writer->append(rec.data()), i);
    writer->unlockRecord(i);
    ASSERT_EQ(reader->count(), i);
    reader->read(i, back.data());
    ASSERT_EQ(back, rec);
  }
  EXPECT_EQ(writer->count(), kAppends);
  EXPECT_EQ(mapsOf(path), 2);  // one per open
  writer.reset();
  EXPECT_EQ(mapsOf(path), 1);
  EXPECT_EQ(reader->count(), kAppends);
}

}  // namespace
}  // namespace rt::dbf
