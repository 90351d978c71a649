// Records read by their numbers: each handed over once per time its number is given, with its
// place among the numbers, whether the numbers lie close together or far apart.
#include "runtime/dbf/recordsbynumber.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/runtime/dbf/scratch.h"

namespace rt::dbf {
namespace {

const Layout kLayout = {{"NUMERO", 'N', 7, 0}};  // record length 8

TEST(RecordsByNumber, EachRecordWithItsPlace) {
  rt::testing::Scratch dir;
  const std::string path = dir.file("T.DBF");
  createTable(path, kLayout, Date::fromYmd(2026, 1, 2));
  {
    auto t = Table::open(path, Access::Exclusive);
    std::string all;
    for (uint32_t n = 1; n <= 50000; ++n) {
      const std::string num = std::to_string(n);
      all += " " + std::string(7 - num.size(), ' ') + num;
    }
    t->appendRun(all.data(), 50000);
    t->flush(true);
  }
  auto t = Table::open(path, Access::Shared);
  const std::vector<std::vector<uint32_t>> cases = {
      {}, {7}, {5, 3, 90, 3, 4},                 // close together, one given twice
      {49999, 2, 30000, 1, 12345},               // far apart
  };
  for (const std::vector<uint32_t>& recnos : cases) {
    std::vector<int> seen(recnos.size(), 0);
    readByNumber(*t, recnos, [&](size_t place, const char* rec) {
      ASSERT_LT(place, recnos.size());
      ++seen[place];
      EXPECT_EQ(std::stoul(std::string(rec + 1, 7)), recnos[place]);
    });
    EXPECT_EQ(seen, std::vector<int>(recnos.size(), 1));
  }
}

}  // namespace
}  // namespace rt::dbf
