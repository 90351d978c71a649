// The undo log of a page store's operation: after any run of earlier operations, of few pages or
// of many, added pages among them, an operation's log holds its own pages alone, each as it was
// kept, and no page of an earlier operation.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/ntx/undolog.h"

namespace qbtest {
namespace {

using rt::ntx::Node;

// A page of 1 to 5 entries, its bytes telling its offset and place.
Node pageOf(uint32_t offset, size_t i) {
  Node n;
  const size_t count = 1 + (offset / 1024 + i) % 5;
  n.child.assign(count + 1, offset + 1024);
  for (size_t k = 0; k < count; ++k) {
    n.recno.push_back(static_cast<uint32_t>(offset + k));
    n.keys += "K" + std::to_string(offset) + "-" + std::to_string(k) + std::string(12, 'x');
  }
  return n;
}

TEST(UndoLog, AnOperationHoldsItsOwnPagesAsTheyWereKept) {
  struct Operation {
    uint32_t first;  // its pages' offsets, in pages, from here on
    size_t pages;
    bool added;      // every third page one it added
  };
  // few pages, then many (looked up by offset past 16), more than the room kept (64), few again
  const Operation operations[] = {{1, 3, false},  {100, 1, true},   {200, 20, true}, {1000, 90, true},
                                  {5000, 2, false}, {1, 70, false}, {7, 0, false},  {300, 17, true}};
  rt::ntx::UndoLog log;
  std::vector<uint32_t> earlier;
  for (const Operation& op : operations) {
    SCOPED_TRACE("operation from page " + std::to_string(op.first));
    log.begin(rt::ntx::Header{}, 1024, false);
    std::vector<std::pair<uint32_t, std::optional<Node>>> kept;
    for (size_t i = 0; i < op.pages; ++i) {
      const uint32_t offset = static_cast<uint32_t>((op.first + i) * 1024);
      EXPECT_FALSE(log.has(offset));
      if (op.added && i % 3 == 1) {
        log.keepAdded(offset);
        kept.emplace_back(offset, std::nullopt);
      } else {
        kept.emplace_back(offset, pageOf(offset, i));
        log.keep(offset, *kept.back().second);
      }
      EXPECT_TRUE(log.has(offset));
    }
    ASSERT_EQ(log.size(), kept.size());
    for (size_t i = 0; i < kept.size(); ++i) {
      auto& [offset, before] = log.entry(i);
      EXPECT_EQ(offset, kept[i].first);
      ASSERT_EQ(before.has_value(), kept[i].second.has_value()) << i;
      if (!before) continue;
      EXPECT_EQ(before->child, kept[i].second->child) << i;
      EXPECT_EQ(before->recno, kept[i].second->recno) << i;
      EXPECT_EQ(before->keys, kept[i].second->keys) << i;
    }
    for (uint32_t offset : earlier) {
      bool ours = false;
      for (const auto& k : kept) ours = ours || k.first == offset;
      if (!ours) {
        EXPECT_FALSE(log.has(offset)) << offset;
      }
    }
    earlier.clear();
    for (const auto& k : kept) earlier.push_back(k.first);
    log.clear();
    EXPECT_EQ(log.size(), 0u);
  }
}

}  // namespace
}  // namespace qbtest
