// The unsynced mark taken off at the close of a store that wrote relying on it: the file forced to
// disk first, unless it is on disk as the store last wrote it already (forced since through another
// descriptor, as a step's files are made durable, and changed by nobody after); never off before
// what was written is on disk, whatever a power cut leaves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "runtime/ntx/unsyncedmark.h"
#include "runtime/value/error.h"
#include "tests/runtime/ntx/ntx_fixture.h"
#include "tests/runtime/ntx/wideindex.h"
#include "tests/support/crashimage.h"
#include "tests/support/testdisk.h"

namespace qbtest {
namespace {

using wide::build;
using wide::entries;
using wide::markedOnDisk;
using wide::modelOf;

// The file forced to disk through a descriptor of its own, as a step's files are made durable.
void forceElsewhere(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(qbtest::disk().dataSync(fd));
  ::close(fd);
}

struct MarkOffCase {
  const char* name;
  bool forced;  // the file forced elsewhere after the store's change of several pages
  // what happens next, before the store closes (the store, the file's path)
  std::function<void(rt::ntx::Index&, const std::string&)> then;
  uint64_t closeSyncs;  // the syncs of the close
};

class MarkOff : public ::testing::TestWithParam<MarkOffCase> {};

TEST_P(MarkOff, TheCloseForcesTheFileUnlessItIsOnDiskAsLastWritten) {
  const MarkOffCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.file("M.NTX");
  build(path, 1500);
  uint64_t closing = 0;
  {
    rt::ntx::Index w(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
    w.insertMany(entries(400, 1, 100000));
    ASSERT_TRUE(markedOnDisk(path));
    if (c.forced) forceElsewhere(path);
    if (c.then) c.then(w, path);
    closing = qbtest::disk().syncs();
  }
  EXPECT_EQ(qbtest::disk().syncs() - closing, c.closeSyncs);
  EXPECT_FALSE(markedOnDisk(path));
  EXPECT_TRUE(scanNtx(path).problems.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Close, MarkOff,
    ::testing::Values(
        MarkOffCase{"never_forced", false, nullptr, 1},
        MarkOffCase{"forced_elsewhere", true, nullptr, 0},
        MarkOffCase{"forced_then_changed_again",
                    true,
                    [](rt::ntx::Index& w, const std::string&) { w.insertMany(entries(1, 2, 200000)); },
                    1},
        MarkOffCase{"forced_then_changed_by_another_open",
                    true,
                    [](rt::ntx::Index&, const std::string& path) {
                      rt::ntx::Index other(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
                      other.insertMany(entries(1, 2, 200000));
                    },
                    1},
        MarkOffCase{"forced_before_the_change", false,
                    [](rt::ntx::Index& w, const std::string& path) {
                      forceElsewhere(path);
                      w.insertMany(entries(1, 2, 200000));
                    },
                    1}),
    [](const ::testing::TestParamInfo<MarkOffCase>& i) { return std::string(i.param.name); });

// The change, the file forced elsewhere and the close without a sync, recorded as they went to the
// files: at any cut the index is as before the change, as after it, or not trusted (its header
// carries the mark of the boot the cut ended); the mark never comes off before the pages are on disk.
TEST(MarkOffCut, AFileForcedElsewhereIsWholeAbsentOrNotTrustedAtAnyCut) {
  TempDir dir;
  const std::string path = dir.file("M.NTX");
  build(path, 1500);
  const Model before = modelOf(path);
  const crashimage::Files durable = crashimage::snapshot(dir.path());
  std::vector<crashimage::Op> ops;
  {
    crashimage::Recorder rec(dir.path());
    {
      rt::ntx::Index w(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
      w.insertMany(entries(400, 1, 100000));
      forceElsewhere(path);
    }
    ops = std::move(rec.ops);
  }
  const Model after = modelOf(path);
  ASSERT_NE(before, after);
  size_t untrusted = 0, whole = 0;
  for (size_t cut = 0; cut <= ops.size(); ++cut) {
    const crashimage::Disk disk = crashimage::replay(durable, ops, cut);
    // what the syncs made durable; and that with the header's writes since, the pages' lost
    for (const bool headerReached : {false, true}) {
      crashimage::Files image;
      for (const auto& [name, id] : disk.live) {
        const crashimage::FileState& f = disk.files.at(id);
        std::string bytes = f.durable;
        if (headerReached && name == "M.NTX")
          for (const crashimage::Pending& p : f.pending)
            if (!p.resize && p.offset == 0) crashimage::apply(bytes, p);
        image[name] = std::move(bytes);
      }
      TempDir restart;
      crashimage::writeFiles(restart.path(), image);
      const std::string at = "cut after change " + std::to_string(cut) + " of " + std::to_string(ops.size()) +
                             (cut ? " (" + crashimage::describe(ops[cut - 1]) + ")" : std::string()) +
                             (headerReached ? ", the header's writes on disk" : "");
      qbtest::disk().boot = "boot-after-the-cut";
      try {
        const Model got = modelOf(restart.file("M.NTX"));
        EXPECT_TRUE(got == before || got == after) << at << ": " << got.size() << " entries";
        EXPECT_TRUE(scanNtx(restart.file("M.NTX")).problems.empty()) << at;
        whole += got == after;
      } catch (const rt::ntx::UntrustedAfterCut&) {
        ++untrusted;
      } catch (const rt::Error& e) {
        ADD_FAILURE() << at << ": " << e.what();
      }
      qbtest::disk().boot.reset();
    }
  }
  EXPECT_GT(untrusted, 0u);  // cuts before the forcing leave the mark, not trusted
  EXPECT_GT(whole, 0u);      // once forced, the change is whole
}

}  // namespace
}  // namespace qbtest
