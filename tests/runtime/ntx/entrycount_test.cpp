// The count of entries a header keeps is never ahead of or behind the tree it heads: a process
// stopped at any write of a change leaves the count of the tree as it stands, or no count (which
// the next open makes by a walk), for a change of one page and of several, shared and exclusive.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/runtime/ntx/ntx_fixture.h"
#include "tests/support/indexstamp.h"
#include "tests/support/tempdir.h"

namespace qbtest {
namespace {

using Entries = std::vector<std::pair<std::string, uint32_t>>;

TEST(EntryCount, AStopAtAnyWriteOfAChangeLeavesNoCountThatBeliesTheTree) {
  Entries base;
  for (uint32_t i = 0; i < 3000; ++i) base.emplace_back(std::to_string(100000 + i * 300), i + 1);
  struct Case {
    const char* what;
    bool shared;
    std::function<void(rt::ntx::Index&)> change;
  };
  const std::vector<Case> cases = {
      {"one entry added (one page)", true, [](rt::ntx::Index& ix) { ix.insert("100001", 9001); }},
      {"one entry removed (one page)", true, [](rt::ntx::Index& ix) { ix.remove("100300", 2); }},
      {"many entries added (several pages)", true,
       [](rt::ntx::Index& ix) {
         std::vector<rt::ntx::Entry> many;
         for (uint32_t n = 0; n < 400; ++n) many.push_back({std::to_string(100001 + n * 7), 9001 + n});
         ix.insertMany(many);
       }},
      {"one entry added, exclusive", false,
       [](rt::ntx::Index& ix) {
         ix.insert("100001", 9001);
         ix.flush();
       }},
      {"many entries added, exclusive", false,
       [](rt::ntx::Index& ix) {
         for (uint32_t n = 0; n < 400; ++n) ix.insert(std::to_string(100001 + n * 7), 9001 + n);
         ix.flush();
       }},
  };
  for (const Case& c : cases) {
    int finished = 0;
    for (int cut = 1; cut < 200 && !finished; ++cut) {
      SCOPED_TRACE(std::string(c.what) + ", stopped at write " + std::to_string(cut));
      TempDir dir;
      const std::string path = dir.file("C.NTX");
      buildIndex(path, 6, base);
      ASSERT_EQ(stampedEntries(path), std::optional<uint32_t>(base.size()));
      const int code = exitCutAtIndexWrite(cut, [&] {
        rt::ntx::Index ix(path, c.shared, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
        c.change(ix);
      });
      ASSERT_TRUE(code == 0 || code == 3) << code;
      if (code == 0) finished = cut;
      size_t entries = 0;
      {
        rt::ntx::Index ix(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());  // puts back a change of several pages cut off
        entries = walkForward(ix).size();
      }
      const std::optional<uint32_t> stamped = stampedEntries(path);
      if (stamped) EXPECT_EQ(*stamped, entries);
      if (code == 0) EXPECT_EQ(stamped, std::optional<uint32_t>(entries));
    }
    EXPECT_GT(finished, 1) << c.what;
  }
}

}  // namespace
}  // namespace qbtest
