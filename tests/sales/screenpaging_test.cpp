// Bets sold one after another through the sales screen until the page is full, then paging,
// moving and deleting with the keys of the lottery field, in 25 and 50 lines.
#include <gtest/gtest.h>

#include <cstdio>

#include "screenfixture.h"

namespace salestest {
namespace {

struct Lines {
  int rows;
  int perPage;
};

class ScreenPaging : public ::testing::TestWithParam<Lines> {
 protected:
  // A screen with lottery AAA (triples, limit 100.00) whose keys sell `count` bets 000, 001, ...
  // at the opening amount 0.10.
  std::unique_ptr<SalesScreen> sell(int count) {
    rt::testing::HarnessOptions o;
    o.rows = GetParam().rows;
    auto w = std::make_unique<SalesScreen>(o);
    w->lottery("AAA");
    w->mode("AAA", "3");
    w->limits("AAA", "3", 100);
    for (int k = 0; k < count; ++k) {
      char number[16];
      std::snprintf(number, sizeof number, "%03d", k % 1000);
      w->harness().type(number);
      w->harness().press({rt::key::Enter, rt::key::Enter});
    }
    return w;
  }
};

TEST_P(ScreenPaging, AFullPageGivesWayToAnEmptyOne) {
  const int per = GetParam().perPage;
  auto w = sell(per);
  ASSERT_TRUE(w->runUntilKeysRunOut());
  ASSERT_EQ(w->st.bets(), per);
  EXPECT_EQ(w->st.pageTop, per + 1);
  EXPECT_EQ(w->st.position, per + 1);
  EXPECT_EQ(w->st.row, 5);
  EXPECT_EQ(w->st.column, 2);
  EXPECT_EQ(w->at(1, 66, 5), " 2/ 2");
  EXPECT_EQ(w->at(5, 6, 10), std::string(10, ' '));  // the empty page, the number not asked yet
  EXPECT_EQ(w->at(5, 2, 3), "AAA");                   // the lottery field waits there
}

TEST_P(ScreenPaging, PgUpShowsTheFullPageWithTheCursorOnItsLastBet) {
  const int per = GetParam().perPage;
  const int last = GetParam().rows - 9;  // mr - 8
  auto w = sell(per);
  w->harness().press(rt::key::PgUp);
  ASSERT_TRUE(w->runUntilKeysRunOut());
  EXPECT_EQ(w->st.pageTop, 1);
  EXPECT_EQ(w->st.position, per);
  EXPECT_EQ(w->st.row, last);
  EXPECT_EQ(w->st.column, 62);
  char number[16];
  std::snprintf(number, sizeof number, "%03d", per - 1);
  EXPECT_EQ(w->st.number, number);
  EXPECT_EQ(w->at(1, 66, 5), " 1/ 2");
  EXPECT_EQ(w->at(5, 2, 14), "AAA 000   0.10");
}

TEST_P(ScreenPaging, PgDnUpDownAndF6FromTheLotteryField) {
  const int per = GetParam().perPage;
  const int last = GetParam().rows - 9;
  auto w = sell(per + 2);
  // After a bet joins the seller is at the number field: PgUp and PgDn page from there and come
  // back to it; Up returns to the lottery field, where each Up moves the cursor one bet up.
  w->harness().press({rt::key::PgUp, rt::key::PgDn, rt::key::Up, rt::key::Up, rt::key::Up});
  ASSERT_TRUE(w->runUntilKeysRunOut());
  EXPECT_EQ(w->st.position, per + 1);
  EXPECT_EQ(w->st.pageTop, per + 1);
  EXPECT_EQ(w->st.row, 5);
  EXPECT_EQ(w->st.column, 2);

  auto again = sell(per + 2);
  // Up across the page's first cell shows page 1 with the cursor on its last bet.
  again->harness().press({rt::key::Up, rt::key::Up, rt::key::Up, rt::key::Up});
  ASSERT_TRUE(again->runUntilKeysRunOut());
  EXPECT_EQ(again->st.position, per);
  EXPECT_EQ(again->st.pageTop, 1);
  EXPECT_EQ(again->st.row, last);
  EXPECT_EQ(again->st.column, 62);

  auto third = sell(per + 2);
  // Down back onto page 2's first bet, F6 deletes it.
  third->harness().press({rt::key::Up, rt::key::Up, rt::key::Up, rt::key::Up, rt::key::Down, rt::key::F6});
  ASSERT_TRUE(third->runUntilKeysRunOut());
  ASSERT_EQ(third->st.bets(), per + 1);
  char number[16];
  std::snprintf(number, sizeof number, "%03d", per + 1);
  EXPECT_EQ(third->st.ticket[static_cast<size_t>(per)].number, number);  // bet per+1 was deleted
  EXPECT_EQ(third->st.position, per + 2);
  EXPECT_EQ(third->st.pageTop, per + 1);
  EXPECT_EQ(third->st.row, 6);
  EXPECT_EQ(third->st.column, 2);
}

INSTANTIATE_TEST_SUITE_P(Heights, ScreenPaging, ::testing::Values(Lines{25, 60}, Lines{50, 185}),
                         [](const ::testing::TestParamInfo<Lines>& info) {
                           return std::to_string(info.param.rows) + "Lines";
                         });

TEST(ScreenEsc, WithBetsTheQuestionDecides) {
  SalesScreen w;
  w.lottery("AAA");
  w.mode("AAA", "3");
  w.limits("AAA", "3", 100);
  w.harness().type("123");
  w.harness().press({rt::key::Enter, rt::key::Enter});
  // Esc at the number field goes back to the lottery field; Esc there asks; " No " keeps the
  // ticket; Esc again and " Sí " leaves.
  w.harness().press({rt::key::Esc, rt::key::Esc, rt::key::Right, rt::key::Enter, rt::key::Esc, rt::key::Enter});
  EXPECT_FALSE(w.runUntilKeysRunOut());
  EXPECT_EQ(w.st.bets(), 1);
  EXPECT_FALSE(w.s.t.keyboard().hotKeys().bound(rt::key::F6));
}

}  // namespace
}  // namespace salestest
