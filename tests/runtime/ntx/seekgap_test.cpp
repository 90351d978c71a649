// Seeks answered from what the seeks before them found (no entry between two entries, while the
// tree is unchanged) give what a walk down from the root gives: the entry a key or prefix comes to,
// the entry after it, nothing for a key no entry begins with; and once another open adds an entry
// into such a gap, that entry.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/runtime/ntx/ntx_fixture.h"

namespace qbtest {
namespace {

constexpr size_t kKeySize = 6;

struct Seeks {
  const char* name;
  std::vector<std::string> prefixes;  // sought in turn, then again
  std::string added;                  // then added by another open (none: "") and all sought again
};

const Seeks kSeeks[] = {
    {"TheSameKeyAgain", {"K01230", "K01230", "K01230"}, ""},
    {"KeysWithinOneGap", {"K01231", "K01235", "K01239", "K01232", "K01240"}, ""},
    {"PrefixesOfAGapsEnds", {"K0123", "K012", "K0124", "K01", "K0", "K"}, ""},
    {"BeforeTheFirstAndAfterTheLast", {"A", "A0", "K00000", "K00001", "Z", "ZZ", "K49990", "K49991"}, ""},
    {"AnEntryAddedIntoAKnownGap", {"K01231", "K01235", "K01239"}, "K01235"},
    {"AnEntryAddedAfterTheLast", {"K49991", "L"}, "K5"},
};

// What a seek of `prefix` must give over `model`.
std::optional<Model::value_type> expected(const Model& model, const std::string& prefix) {
  for (const auto& e : model)
    if (e.first.compare(0, prefix.size(), prefix) >= 0)
      return e.first.compare(0, prefix.size(), prefix) == 0 ? std::optional(e) : std::nullopt;
  return std::nullopt;
}

void PrintTo(const Seeks& s, std::ostream* os) { *os << s.name; }

class SeekGap : public testing::TestWithParam<Seeks> {};

TEST_P(SeekGap, AnsweredAsAWalkFromTheRoot) {
  const Seeks& c = GetParam();
  TempDir dir;
  const std::string path = dir.file("GAP.NTX");
  Model model;
  std::vector<std::pair<std::string, uint32_t>> entries;
  for (uint32_t r = 0; r < 5000; ++r) {
    char key[16];
    std::snprintf(key, sizeof key, "K%04u0", r);
    entries.emplace_back(key, r + 1);
    model.emplace(key, r + 1);
  }
  buildIndex(path, kKeySize, entries);
  rt::ntx::Index ix(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
  auto seekAll = [&] {
    for (int round = 0; round < 2; ++round)
      for (const std::string& prefix : c.prefixes) {
        SCOPED_TRACE(prefix);
        const std::optional<rt::ntx::Entry> e = ix.seek(prefix);
        const auto want = expected(model, prefix);
        ASSERT_EQ(e.has_value(), want.has_value());
        if (!e) continue;
        EXPECT_EQ(e->key, want->first);
        EXPECT_EQ(e->recno, want->second);
        // The walk goes on from where the seek stands.
        const auto after = std::next(model.find(*want));
        const std::optional<rt::ntx::Entry> next = ix.next(*e);
        ASSERT_EQ(next.has_value(), after != model.end());
        if (next) {
          EXPECT_EQ(std::pair(next->key, next->recno), *after);
        }
      }
  };
  seekAll();
  if (c.added.empty()) return;
  {
    rt::ntx::Index writer(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
    writer.insert(c.added, 9999);
  }
  model.emplace(std::string(c.added).append(kKeySize - c.added.size(), ' '), 9999);
  seekAll();
  EXPECT_TRUE(ix.seek(c.added).has_value());
}

INSTANTIATE_TEST_SUITE_P(Seeks, SeekGap, testing::ValuesIn(kSeeks),
                         [](const testing::TestParamInfo<Seeks>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace qbtest
