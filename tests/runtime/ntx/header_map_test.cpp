// A shared open looks at the header through a read-only map of the file's first page: it still
// sees every change of another open at once, rolls back a change cut off halfway while it had the
// file open, and a journal that would cut the file below its header and root is damage.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "runtime/ntx/format.h"
#include "runtime/ntx/journal.h"
#include "runtime/value/error.h"
#include "tests/runtime/ntx/ntx_fixture.h"

namespace qbtest {
namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeAt(const std::string& path, size_t at, const std::string& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(at)), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

std::vector<std::pair<std::string, uint32_t>> numbered(uint32_t from, uint32_t n) {
  std::vector<std::pair<std::string, uint32_t>> v;
  for (uint32_t i = 0; i < n; ++i) v.emplace_back(std::to_string(from + i), i + 1);
  return v;
}

// Each change of the other open is seen by the next read, cached pages and all.
TEST(HeaderMap, EveryChangeOfAnotherOpenIsSeenAtOnce) {
  TempDir dir;
  std::string path = dir.file("H.NTX");
  buildIndex(path, 6, numbered(100000, 3000));
  rt::ntx::Index reader(path, true);
  rt::ntx::Index writer(path, true);
  Model model;
  for (auto& e : numbered(100000, 3000)) model.insert(e);
  for (uint32_t i = 0; i < 400; ++i) {
    auto e = reader.seek("1000");
    ASSERT_TRUE(e);
    ASSERT_EQ(reader.seek(std::to_string(100000 + i * 7)).value().recno, i * 7 + 1);  // cached now
    std::string key = std::to_string(200000 + i);
    writer.insert(key, 9000 + i);
    model.emplace(key, 9000 + i);
    auto got = reader.seek(key);
    ASSERT_TRUE(got) << key;
    EXPECT_EQ(got->recno, 9000 + i);
    if (i % 3 == 0) {
      ASSERT_TRUE(writer.remove(std::to_string(100000 + i * 7), i * 7 + 1));
      model.erase({std::to_string(100000 + i * 7), i * 7 + 1});
      EXPECT_FALSE(reader.seek(std::to_string(100000 + i * 7)));
    }
  }
  std::vector<std::pair<std::string, uint32_t>> want(model.begin(), model.end());
  EXPECT_TRUE(walkForward(reader) == want);
  expectHolds(path, model);
}

// A writer killed inside a change of several pages while this open had the file mapped: the
// next read rolls the change back (the file is cut back to its old size) and answers from it.
TEST(HeaderMap, ACutChangeIsRolledBackUnderAnOpenReader) {
  TempDir dir;
  std::string path = dir.file("R.NTX");
  auto entries = numbered(10000, 2000);
  buildIndex(path, 5, entries);
  Model model(entries.begin(), entries.end());
  std::string before = readFile(path);
  rt::ntx::Index reader(path, true);
  ASSERT_TRUE(reader.seek("10500"));
  ASSERT_TRUE(reader.seek("11999"));
  std::string p1 = before.substr(rt::ntx::kPageSize, rt::ntx::kPageSize);
  std::string p2 = before.substr(2 * rt::ntx::kPageSize, rt::ntx::kPageSize);
  {
    rt::ntx::Journal j(path);
    ASSERT_TRUE(j.record(before.substr(0, rt::ntx::kPageSize), before.size(), {{1024, &p1}, {2048, &p2}}));
  }
  writeAt(path, rt::ntx::kPendingAt, std::string(rt::ntx::kPendingMark, 4));
  writeAt(path, rt::ntx::kPageSize, std::string(rt::ntx::kPageSize, '\x7f'));      // half written
  writeAt(path, before.size(), std::string(2 * rt::ntx::kPageSize, '\0'));         // pages added
  std::vector<std::pair<std::string, uint32_t>> want(model.begin(), model.end());
  EXPECT_TRUE(walkForward(reader) == want);
  EXPECT_EQ(reader.seek("10000").value().recno, 1u);
  EXPECT_TRUE(readFile(path) == before);
  reader.seek("10001");
  EXPECT_TRUE(readFile(path) == before);
}

// A journal whose recorded size would leave the file without its header and root page does not
// check: the index is reported damaged and the file is not cut.
TEST(HeaderMap, AJournalThatWouldCutTheHeaderIsDamage) {
  TempDir dir;
  std::string path = dir.file("C.NTX");
  buildIndex(path, 5, numbered(10000, 500));
  std::string before = readFile(path);
  std::string p1 = before.substr(rt::ntx::kPageSize, rt::ntx::kPageSize);
  {
    rt::ntx::Journal j(path);
    ASSERT_TRUE(j.record(before.substr(0, rt::ntx::kPageSize), rt::ntx::kPageSize, {{1024, &p1}}));
  }
  writeAt(path, rt::ntx::kPendingAt, std::string(rt::ntx::kPendingMark, 4));
  try {
    rt::ntx::Index ix(path, true);
    ADD_FAILURE() << "opened";
  } catch (const rt::Error& e) {
    EXPECT_NE(std::string(e.what()).find("damaged index"), std::string::npos) << e.what();
  }
  EXPECT_EQ(readFile(path).size(), before.size());
}

}  // namespace
}  // namespace qbtest
