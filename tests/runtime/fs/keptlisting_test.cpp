// The listing kept between looks at a directory: every change of the directory is in the next
// listing, on whatever file system; a listing is made again only when the directory changed.
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "runtime/fs/fs.h"
#include "tests/runtime/fs/tempdir.h"
#include "tests/support/settleddir.h"
#include "tests/support/until.h"

namespace rt::fs {
namespace {

using testing::TempDir;

const std::vector<std::string> kJournals = {"*.JRN", "*.PRE", "*.ELI"};
const std::vector<std::string> kOneKind = {"*.JRN"};

// The machine's disk, telling how often a listing was kept (each kept listing asks whether the
// directory's file system is coherent), or saying that no file is on a coherent one.
class WatchedDisk : public FileSystemWrapper {
 public:
  explicit WatchedDisk(bool coherent) : FileSystemWrapper(localDisk()), coherent_(coherent) {}
  bool coherentFile(int fd) override {
    ++asked;
    return coherent_ && FileSystemWrapper::coherentFile(fd);
  }
  int asked = 0;

 private:
  bool coherent_;
};

TEST(KeptListing, EveryChangeOfTheDirectoryIsInTheNextListing) {
  struct Change {
    const char* what;
    std::function<void(const TempDir&)> make;
  };
  const std::vector<Change> changes = {
      {"a journal made", [](const TempDir& d) { d.put("CAJA_2.JRN"); }},
      {"two made one after the other", [](const TempDir& d) {
         d.put("CAJA_3.PRE");
         d.put("CAJA_3.ELI");
       }},
      {"one erased", [](const TempDir& d) { std::filesystem::remove(d.file("CAJA_1.PRE")); }},
      {"one renamed", [](const TempDir& d) { std::filesystem::rename(d.file("CAJA_2.JRN"), d.file("CAJA_4.JRN")); }},
      {"a directory of a journal's name", [](const TempDir& d) { std::filesystem::create_directory(d.file("X.JRN")); }},
      {"another file only", [](const TempDir& d) { d.put("SERIALES.DBF"); }},
      {"a journal written over", [](const TempDir& d) { d.put("CAJA_1.JRN", "yy"); }},
  };
  for (const bool coherent : {true, false}) {
    SCOPED_TRACE(coherent ? "coherent" : "a network share");
    TempDir dir;
    for (const char* n : {"CAJA_1.JRN", "CAJA_1.PRE", "LOTERIAS.DBF"}) dir.put(n);
    WatchedDisk disk(coherent);
    Names names(dir.path(), disk);
    KeptListing kept;
    for (const Change& c : changes) {
      SCOPED_TRACE(c.what);
      ASSERT_TRUE(qbtest::waitUntil([&] { return qbtest::directorySettled(dir.path()); }));
      EXPECT_EQ(kept.list(names, kJournals), list(names, kJournals));
      c.make(dir);
      EXPECT_EQ(kept.list(names, kJournals), list(names, kJournals));  // at once, in the same tick
      // Other patterns: another listing.
      EXPECT_EQ(kept.list(names, kOneKind), list(names, kOneKind));
    }
  }
}

TEST(KeptListing, ADirectoryThatDidNotChangeIsNotListedAgain) {
  TempDir dir;
  dir.put("CAJA_1.JRN");
  for (const bool coherent : {true, false}) {
    WatchedDisk disk(coherent);
    Names names(dir.path(), disk);
    KeptListing kept;
    ASSERT_TRUE(qbtest::waitUntil([&] { return qbtest::directorySettled(dir.path()); }));
    for (int look = 0; look < 3; ++look) EXPECT_EQ(kept.list(names, kJournals), std::vector<std::string>{"CAJA_1.JRN"});
    // Kept at the first look, on a coherent file system only; elsewhere every look lists.
    EXPECT_EQ(disk.asked, coherent ? 1 : 3) << coherent;
  }
  // A directory that has just changed: listed again until its change is old enough.
  WatchedDisk disk(true);
  Names names(dir.path(), disk);
  KeptListing kept;
  dir.put("CAJA_2.JRN");
  EXPECT_EQ(kept.list(names, kJournals), (std::vector<std::string>{"CAJA_1.JRN", "CAJA_2.JRN"}));
  if (!qbtest::directorySettled(dir.path())) EXPECT_EQ(disk.asked, 0);
}

// What the file open at `fd` holds.
std::string heldAt(int fd) {
  char buf[64];
  const ssize_t n = ::pread(fd, buf, sizeof buf, 0);
  return n < 0 ? "" : std::string(buf, static_cast<size_t>(n));
}

TEST(KeptListing, AKeptFileIsTheOneAtItsNameAfterEveryChange) {
  struct Change {
    const char* what;
    std::function<void(const TempDir&)> make;
    const char* held;  // what the journal at the name holds afterwards
  };
  const std::vector<Change> changes = {
      {"written over in place", [](const TempDir& d) { d.put("CAJA_1.JRN", "b"); }, "b"},
      {"erased and made again", [](const TempDir& d) {
         std::filesystem::remove(d.file("CAJA_1.JRN"));
         d.put("CAJA_1.JRN", "c");
       }, "c"},
      {"another renamed over it", [](const TempDir& d) {
         d.put("NEW.TMP", "d");
         std::filesystem::rename(d.file("NEW.TMP"), d.file("CAJA_1.JRN"));
       }, "d"},
  };
  TempDir dir;
  dir.put("CAJA_1.JRN", "a");
  for (const bool coherent : {true, false}) {
    SCOPED_TRACE(coherent ? "coherent" : "a network share");
    WatchedDisk disk(coherent);
    Names names(dir.path(), disk);
    KeptListing kept;
    for (const Change& c : changes) {
      SCOPED_TRACE(c.what);
      ASSERT_TRUE(qbtest::waitUntil([&] { return qbtest::directorySettled(dir.path()); }));
      kept.list(names, kJournals);
      kept.list(names, kJournals);
      // Kept on a coherent file system only; elsewhere the caller opens the file at its name.
      const int before = kept.keptFile("CAJA_1.JRN");
      EXPECT_EQ(before >= 0, coherent);
      EXPECT_EQ(kept.keptFile("OTHER.JRN"), -1);  // not in the listing
      c.make(dir);
      kept.list(names, kJournals);
      if (const int fd = kept.keptFile("CAJA_1.JRN"); fd >= 0) EXPECT_EQ(heldAt(fd), c.held);
    }
  }
}

}  // namespace
}  // namespace rt::fs
