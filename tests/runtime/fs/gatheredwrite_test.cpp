// Writes of several buffers at once and rewrites through a map: what reaches the file, what the
// test disk is told, and the write fault the disk gives.
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/fs/diskspace.h"
#include "tests/support/testdisk.h"
#include "tests/support/tempdir.h"

namespace {

// Reads the file back in binary, so the tests compare the bytes on disk.
std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each test starts from an 8192-byte file of dots, and writes_ records each Write change the test
// disk reports, as its offset and bytes.
class GatheredWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.file("G.NTX");
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd_, 0);
    ASSERT_EQ(::write(fd_, std::string(8192, '.').data(), 8192), 8192);
    qbtest::disk().watch = [this](const qbtest::FileChange& c) {
      if (c.kind == qbtest::ChangeKind::Write) writes_.emplace_back(c.offset, std::string(c.bytes));
    };
  }
  // watch and writeFault belong to the process-wide disk(), so both are cleared here; a watch left
  // set would still point at this destroyed fixture.
  void TearDown() override {
    qbtest::disk().watch = nullptr;
    qbtest::disk().writeFault = nullptr;
    ::close(fd_);
  }
  qbtest::TempDir dir_;
  std::string path_;
  int fd_ = -1;
  std::vector<std::pair<uint64_t, std::string>> writes_;
};

// The empty middle buffer adds nothing, so a fills 2048..3071 and b fills 3072..4095, reported as
// one 2048-byte change at offset 2048.
TEST_F(GatheredWrite, TheBuffersGoOneAfterTheOtherAndAreToldAsOneWrite) {
  std::string a(1024, 'a'), b(1024, 'b'), empty;
  iovec parts[] = {{a.data(), a.size()}, {empty.data(), 0}, {b.data(), b.size()}};
  ASSERT_EQ(qbtest::disk().writeGatheredAt(fd_, 2048, parts, 3), 0);
  const std::string file = contents(path_);
  EXPECT_EQ(file.substr(2048, 2048), a + b);
  EXPECT_EQ(file.substr(0, 2048), std::string(2048, '.'));
  ASSERT_EQ(writes_.size(), 1u);
  EXPECT_EQ(writes_[0].first, 2048u);
  EXPECT_EQ(writes_[0].second, a + b);
}

// With writeFault returning ENOSPC, the call returns that code, and the file and writes_ stay
// untouched.
TEST_F(GatheredWrite, AFaultOfTheDiskWritesNothing) {
  qbtest::disk().writeFault = [] { return ENOSPC; };
  std::string a(1024, 'a');
  iovec parts[] = {{a.data(), a.size()}};
  EXPECT_EQ(qbtest::disk().writeGatheredAt(fd_, 0, parts, 1), ENOSPC);
  EXPECT_EQ(contents(path_), std::string(8192, '.'));
  EXPECT_TRUE(writes_.empty());
}

TEST_F(GatheredWrite, ARewriteThroughTheMapIsStoredAndTold) {
  qbtest::disk().writeFault = [] { return ENOSPC; };  // a rewrite takes no room: never asked
  const std::string bytes = "header";
  ASSERT_EQ(qbtest::disk().rewriteMapped(fd_, 5000, bytes.data(), bytes.size()), 0);
  // Offset 5000 lies inside the dots, so bytes 4998..5007 read two dots, "header", then two dots.
  EXPECT_EQ(contents(path_).substr(4998, 10), "..header..");
  ASSERT_EQ(writes_.size(), 1u);
  EXPECT_EQ(writes_[0].first, 5000u);
  EXPECT_EQ(writes_[0].second, bytes);
}

}  // namespace
