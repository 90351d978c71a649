// The unsynced mark put on ahead of a change of several pages and forced to disk apart from it (a
// step forces it beside its journal): the change then writes its pages without forcing the file;
// a change that ends up overwriting one page leaves the mark to the close, which takes it off; a
// mark another open took off meanwhile is put on again by the change, on disk before its pages;
// a change of a few keys, or of no more than the room a tree of one leaf has, puts nothing on ahead.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "runtime/ntx/unsyncedmark.h"
#include "tests/runtime/ntx/ntx_fixture.h"
#include "tests/runtime/ntx/wideindex.h"
#include "tests/support/testdisk.h"

namespace qbtest {
namespace {

using wide::build;
using wide::entries;
using wide::markedOnDisk;

// What reached the index file while it was watched, in order.
struct Watched {
  enum Kind { MarkedHeader, OtherHeader, Page, Sync };
  std::vector<Kind> seen;
  explicit Watched(const std::string& path) : name_(std::filesystem::path(path).filename().string()) {
    disk().watch = [this](const FileChange& c) {
      if (std::filesystem::path(c.path).filename().string() != name_) return;
      if (c.kind == ChangeKind::Sync) seen.push_back(Sync);
      if (c.kind != ChangeKind::Write) return;
      if (c.offset >= rt::ntx::kPageSize) seen.push_back(Page);
      else if (c.bytes.size() >= rt::ntx::kPageSize &&
               rt::ntx::markedUnsynced(reinterpret_cast<const unsigned char*>(c.bytes.data())))
        seen.push_back(MarkedHeader);
      else seen.push_back(OtherHeader);
    };
  }
  ~Watched() { disk().watch = nullptr; }
  size_t count(Kind k) const { return static_cast<size_t>(std::count(seen.begin(), seen.end(), k)); }
  // Whether a header with the mark was written and then forced before the first page.
  bool markForcedBeforeFirstPage() const {
    bool marked = false;
    for (Kind k : seen) {
      if (k == MarkedHeader) marked = true;
      if (k == Sync && marked) return true;
      if (k == Page) return false;
    }
    return false;
  }

 private:
  std::string name_;
};

struct AheadCase {
  const char* name;
  uint32_t keys;   // the change's new entries
  uint32_t shift;  // their keys (wide::entries)
  // what happens between the forcing and the change (the open, the file's path)
  std::function<void(const std::string&)> between;
  size_t changeSyncs;  // the syncs of the change
  bool forcedByTheChange;  // the change itself wrote the mark and forced it before its pages
  size_t pages;            // the pages the change writes (0: several)
};

class MarkAhead : public ::testing::TestWithParam<AheadCase> {};

TEST_P(MarkAhead, TheChangeFindsTheMarkOnDiskOrPutsItOnAgain) {
  const AheadCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.file("M.NTX");
  build(path, 1500);
  Model model = wide::modelOf(path);
  {
    rt::ntx::Index w(path, true, rt::ntx::PageAccess::Mapped, -1, disk());
    ASSERT_TRUE(w.markAhead(400));
    EXPECT_TRUE(markedOnDisk(path));
    const uint64_t before = disk().syncs();
    w.forceMarkAhead();
    EXPECT_EQ(disk().syncs() - before, 1u);
    if (c.between) c.between(path);
    const uint64_t changing = disk().syncs();
    {
      Watched watched(path);
      w.insertMany(entries(c.keys, c.shift, 100000));
      EXPECT_EQ(disk().syncs() - changing, c.changeSyncs);
      if (c.forcedByTheChange) EXPECT_TRUE(watched.markForcedBeforeFirstPage());
      if (c.pages) EXPECT_EQ(watched.count(Watched::Page), c.pages);
      else EXPECT_GT(watched.count(Watched::Page), 1u);
    }
    EXPECT_TRUE(markedOnDisk(path));
  }
  EXPECT_FALSE(markedOnDisk(path));  // taken off at the close
  for (const rt::ntx::Entry& e : entries(c.keys, c.shift, 100000)) model.insert({e.key, e.recno});
  if (c.between) model = wide::modelOf(path);  // another open's entries too
  expectHolds(path, model);
}

INSTANTIATE_TEST_SUITE_P(
    Forced, MarkAhead,
    ::testing::Values(AheadCase{"several_pages", 400, 1, nullptr, 0, false, 0},
                      // after every key: into the last leaf
                      AheadCase{"one_page", 1, 10000, nullptr, 0, false, 1},
                      AheadCase{"taken_off_by_another_open_between", 400, 1,
                                [](const std::string& path) {
                                  {
                                    rt::ntx::Index other(path, true, rt::ntx::PageAccess::Mapped, -1, disk());
                                    other.insertMany(entries(400, 2, 200000));
                                  }
                                  ASSERT_FALSE(markedOnDisk(path));
                                },
                                1, true, 0}),
    [](const ::testing::TestParamInfo<AheadCase>& i) { return std::string(i.param.name); });

// A change likely to overwrite one page has nothing put on ahead of it: a few keys, or as many as
// the reservation just made for them found room for in a tree of one leaf. As many as may split
// that leaf have the mark put on.
struct FewCase {
  const char* name;
  uint32_t built;      // the tree's entries
  bool reserved;       // the space of the keys set aside first (Index::reserve)
  uint32_t keys;       // the change's new entries; 0: as many as the one leaf has room for
  uint32_t pastRoom;   // and this many more
  bool marked;
};

class MarkAheadFew : public ::testing::TestWithParam<FewCase> {};

TEST_P(MarkAheadFew, NothingIsPutOnForAChangeOfOnePage) {
  const FewCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.file("M.NTX");
  build(path, c.built);
  const std::string before = [&] {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  {
    rt::ntx::Index w(path, true, rt::ntx::PageAccess::Mapped, -1, disk());
    const uint32_t maxKeys = w.store().header().maxKeys;
    const uint32_t keys = c.keys ? c.keys : maxKeys - c.built + c.pastRoom;
    if (!c.keys) ASSERT_GE(keys * 2, maxKeys) << "half a page of keys or more";
    if (c.reserved) ASSERT_EQ(w.reserve(keys), 0);
    EXPECT_EQ(w.markAhead(keys), c.marked);
    EXPECT_EQ(markedOnDisk(path), c.marked);
  }
  if (c.marked) return;
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
}

INSTANTIATE_TEST_SUITE_P(Changes, MarkAheadFew,
                         ::testing::Values(FewCase{"a_few_keys", 1500, false, 1, 0, false},
                                           FewCase{"room_in_the_one_leaf", 2, true, 0, 0, false},
                                           FewCase{"one_key_past_the_room_in_the_one_leaf", 2, true, 0, 1, true},
                                           FewCase{"room_in_the_one_leaf_not_reserved", 2, false, 0, 0, true}),
                         [](const ::testing::TestParamInfo<FewCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace qbtest
