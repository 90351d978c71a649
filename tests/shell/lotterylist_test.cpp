// "VER LOTERIAS" driven by scripted keys: which lotteries it lists, marking with Ins, the bar's
// wrap over fourteen rows, the rebuild past the last entry, Enter as the only end, the empty list.
#include "shell/lotterylist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picklistfixture.h"
#include "runtime/keys/keys.h"

namespace {

using picklisttest::attrOf;
using picklisttest::Lottery;
using picklisttest::PickListFixture;
namespace key = rt::key;

// Opens LOTERIAS in work area `area` with its code index, as the calling screens have it.
void openLotteries(PickListFixture& f, int area) {
  // The area is selected before the table is opened, so LOTERIAS and its index land in that area,
  // and pickLotteries is then given the same area number.
  f.s.t.areas().select(area);
  ASSERT_TRUE(shell::useIndexed(f.s, "LOTERIAS", {"LOTERIAS"}));
}

// Keys are queued before the call, so pickLotteries reads them from the script and returns. In
// these tests, lotteries added without a fourth value appear under the default flag "N".
shell::LotteryPick pick(PickListFixture& f, std::initializer_list<int> keys, int area = 1, const char* flag = "N") {
  openLotteries(f, area);
  f.h.press(keys);
  return shell::pickLotteries(f.s, area, flag);
}

// The codes shown at column 15 of rows 6 to 19 ("" for a blank row).
std::vector<std::string> shownCodes(const PickListFixture& f) {
  std::vector<std::string> out;
  // trimRight turns a blank row into "", which the expected vectors use for rows past the last
  // entry.
  for (int row = 6; row <= 19; ++row) out.push_back(rt::trimRight(f.shown(row, 15, 3)));
  return out;
}

// Pads to two digits, e.g. code(7) is "L07" and code(15) is "L15", so code order and number order
// agree for the entries from addNumbered.
std::string code(int i) { return std::string("L") + (i < 10 ? "0" : "") + std::to_string(i); }

std::vector<std::string> codes(int from, int to) {
  std::vector<std::string> out;
  for (int i = from; i <= to; ++i) out.push_back(code(i));
  return out;
}

// The bar is the only cell at column 15 in W+/R on rows 6 to 19. The result is -1 when no row
// carries it.
int barRow(const PickListFixture& f) {
  for (int row = 6; row <= 19; ++row)
    if (f.shownAttr(row, 15) == attrOf("W+/R")) return row;
  return -1;
}

TEST(LotteryList, OpensOnAValueBeginningWithV) {
  // Only the first character counts: "V" or "v" opens the list. A leading blank or an empty value
  // does not.
  for (const char* v : {"V", "V  ", "v", "vXY", "VEN"}) EXPECT_TRUE(shell::opensLotteryList(v)) << v;
  for (const char* v : {"", " V", "LOT", "W"}) EXPECT_FALSE(shell::opensLotteryList(v)) << v;
}

TEST(LotteryList, WindowAndTheOpenLotteriesInCodeOrder) {
  PickListFixture f;
  f.addLotteries({{"CCC", "TERCERA ABIERTA DE NOMBRE LARGO", "07:30P"},
                  {"AAA", "PRIMERA", "01:00P"},
                  {"BBB", "CERRADA", "02:00P", "S"}});
  openLotteries(f, 1);
  // With no keys, the fixture runs pickLotteries until it waits for a key, so the window is
  // checked while the pick is still open.
  ASSERT_TRUE(f.runUntilWait({}, [&] { shell::pickLotteries(f.s, 1, "N"); }));
  EXPECT_NE(f.h.shownRowText(4).find("VER LOTERIAS"), std::string::npos);
  EXPECT_NE(f.h.shownRowText(20).find("Esc"), std::string::npos);
  EXPECT_EQ(f.shown(6, 15, 3), "AAA");
  EXPECT_EQ(f.shown(6, 19, 14), "PRIMERA       ");
  EXPECT_EQ(f.shown(6, 36, 6), "01:00P");
  EXPECT_EQ(f.shown(7, 15, 3), "CCC");
  // Column 33 stays blank after the 14 characters of the name.
  EXPECT_EQ(f.shown(7, 19, 15), "TERCERA ABIERT ");  // the first 14 characters
  EXPECT_EQ(f.shown(7, 36, 6), "07:30P");
  EXPECT_EQ(f.shown(8, 15, 3), "   ");
  // The bar in colget, the rest in the window colour, no mark yet.
  EXPECT_EQ(f.shownAttr(6, 15), attrOf("W+/R"));
  EXPECT_EQ(f.shownAttr(6, 36), attrOf("W+/R"));
  EXPECT_EQ(f.shownAttr(7, 15), attrOf("W/B"));
  // A blank at column 12 means the row is not marked.
  EXPECT_EQ(f.shown(6, 12, 1), " ");
}

TEST(LotteryList, ClosedLotteriesForUnblockingADraw) {
  PickListFixture f;
  f.addLotteries({{"AAA", "A"}, {"BBB", "B", "12:00P", "S"}, {"CCC", "C", "12:00P", "S"}});
  openLotteries(f, 1);
  // Flag "S" lists only BBB and CCC, the lotteries added with "S". AAA is left out.
  ASSERT_TRUE(f.runUntilWait({}, [&] { shell::pickLotteries(f.s, 1, "S"); }));
  EXPECT_EQ(shownCodes(f)[0], "BBB");
  EXPECT_EQ(shownCodes(f)[1], "CCC");
  EXPECT_EQ(shownCodes(f)[2], "");
}

TEST(LotteryList, WorkAreaTwoForTheDayTotals) {
  PickListFixture f;
  f.addLotteries({{"AAA", "A"}, {"BBB", "B"}});
  // The keys are queued before area 2 is opened; pickLotteries still reads them in order.
  f.h.press({key::Down, key::Ins, key::Enter});
  openLotteries(f, 2);
  const shell::LotteryPick p = shell::pickLotteries(f.s, 2, "N");
  EXPECT_EQ(p.marked, (std::vector<std::string>{"BBB"}));
  // Area 2 is still selected after the pick; closeAll then releases it.
  EXPECT_EQ(f.s.t.areas().selected(), 2);
  f.s.t.areas().closeAll();
}

TEST(LotteryList, MarkedCodesInListOrderAndTheLastOneForTheField) {
  PickListFixture f;
  f.addNumbered(6);
  f.s.t.screen().write(0, 0, "SCREEN");
  // The screen is dumped before the list opens, so the dump after Enter shows the window was
  // removed.
  const std::string before = f.h.dump();
  // Marks entry 5 first, then entry 2, and toggles entry 3 on and off again.
  const shell::LotteryPick p = pick(f, {key::Down, key::Down, key::Down, key::Down, key::Ins, key::Up, key::Up,
                                        key::Ins, key::Ins, key::Up, key::Ins, key::Enter});
  EXPECT_FALSE(p.empty);
  EXPECT_EQ(p.marked, (std::vector<std::string>{"L02", "L05"}));
  // lastOr gives the last marked code in list order, so L05 and not L02.
  EXPECT_EQ(p.lastOr("V  "), "L05");
  EXPECT_EQ(f.h.dump(), before);  // the screen is back
}

TEST(LotteryList, NothingMarkedKeepsTheFieldValue) {
  PickListFixture f;
  f.addNumbered(3);
  const shell::LotteryPick p = pick(f, {key::Down, key::Enter});
  EXPECT_FALSE(p.empty);
  EXPECT_TRUE(p.marked.empty());
  // With nothing marked, lastOr returns the value it was given.
  EXPECT_EQ(p.lastOr("V  "), "V  ");
}

TEST(LotteryList, TheMarkShowsAtColumnTwelve) {
  PickListFixture f;
  f.addNumbered(3);
  openLotteries(f, 1);
  ASSERT_TRUE(f.runUntilWait({key::Ins, key::Down, key::Up}, [&] { shell::pickLotteries(f.s, 1, "N"); }));
  // Down then Up moves the bar away and back, so the mark 0x07 at column 12 is checked in the
  // window colour, not the bar colour.
  EXPECT_EQ(f.shown(6, 12, 1), "\x07");
  EXPECT_EQ(f.shownAttr(6, 12), attrOf("W/B"));
}

// what labels the case; downs is the number of Down keys; rows are the expected codes; bar is the
// expected bar row.
struct WrapCase {
  const char* what;
  int downs;
  std::vector<std::string> rows;  // rows 6 … 19
  int bar;
};

class LotteryListWrap : public ::testing::TestWithParam<WrapCase> {};

// Twenty lotteries: fourteen rows a page, the bar going on at row 6 without a repaint.
TEST_P(LotteryListWrap, TheBarWrapsAndTheLastEntryRebuilds) {
  const WrapCase& c = GetParam();
  PickListFixture f;
  f.addNumbered(20);
  openLotteries(f, 1);
  // A vector of `downs` copies of key::Down.
  std::vector<int> keys(static_cast<size_t>(c.downs), key::Down);
  ASSERT_TRUE(f.runUntilWait(keys, [&] { shell::pickLotteries(f.s, 1, "N"); }));
  EXPECT_EQ(shownCodes(f), c.rows) << c.what;
  EXPECT_EQ(barRow(f), c.bar) << c.what;
}

// Copies the page and overwrites entries starting at index `from`, e.g. over(codes(1,14), 0,
// {"L15"}) replaces L01 only.
std::vector<std::string> over(std::vector<std::string> page, int from, const std::vector<std::string>& with) {
  for (size_t i = 0; i < with.size(); ++i) page[static_cast<size_t>(from) + i] = with[i];
  return page;
}

// Trace with 20 entries: 13 Downs put L14 on row 19; the 14th writes L15 on row 6; after 19, L15
// to L20 fill rows 6 to 11 over L01 to L06. The 20th goes past L20 and repaints L01 to L14 with
// the bar on row 6.
INSTANTIATE_TEST_SUITE_P(
    Downs, LotteryListWrap,
    ::testing::Values(WrapCase{"first page", 0, codes(1, 14), 6},
                      WrapCase{"entry 14 on row 19", 13, codes(1, 14), 19},
                      WrapCase{"entry 15 over entry 1", 14, over(codes(1, 14), 0, {"L15"}), 6},
                      WrapCase{"entry 20 on row 11", 19, over(codes(1, 14), 0, codes(15, 20)), 11},
                      // Rows 11 to 19 are cleared and the list painted again from row 6.
                      WrapCase{"past the last entry", 20, codes(1, 14), 6}));

TEST(LotteryList, DownPastTheLastEntryClearsTheMarks) {
  PickListFixture f;
  f.addNumbered(3);
  // Trace: Ins marks L01, Down and Ins mark L02, Down reaches L03, and the last Down goes past the
  // end. The rebuild drops both marks, so Enter returns none.
  const shell::LotteryPick p = pick(f, {key::Ins, key::Down, key::Ins, key::Down, key::Down, key::Enter});
  EXPECT_TRUE(p.marked.empty());
}

TEST(LotteryList, UpOnRowSixDoesNothingEvenAfterTheWrap) {
  PickListFixture f;
  f.addNumbered(20);
  // Fourteen Downs wrap L15 onto row 6. The following Up leaves the bar there, so Ins marks L15.
  std::vector<int> keys(14, key::Down);  // entry 15 on row 6
  keys.push_back(key::Up);
  keys.push_back(key::Ins);
  keys.push_back(key::Enter);
  openLotteries(f, 1);
  for (int k : keys) f.h.press(k);
  EXPECT_EQ(shell::pickLotteries(f.s, 1, "N").marked, (std::vector<std::string>{"L15"}));
}

TEST(LotteryList, EscAndOtherKeysLeaveItUnchanged) {
  PickListFixture f;
  f.addNumbered(3);
  openLotteries(f, 1);
  // After one Down, Esc, PgDn, 'X' and F2 neither move the bar nor end the pick, so the bar stays
  // on row 7.
  ASSERT_TRUE(f.runUntilWait({key::Down, key::Esc, key::PgDn, 'X', key::F2},
                             [&] { shell::pickLotteries(f.s, 1, "N"); }));
  EXPECT_EQ(barRow(f), 7);
  EXPECT_EQ(shownCodes(f)[1], "L02");
}

TEST(LotteryList, ASingleLotteryCanBeMarkedAndDownKeepsTheBarOnIt) {
  PickListFixture f;
  f.addNumbered(1);
  openLotteries(f, 1);
  // With one entry, each Down goes past the last entry and rebuilds, leaving the bar on row 6.
  ASSERT_TRUE(f.runUntilWait({key::Down, key::Down}, [&] { shell::pickLotteries(f.s, 1, "N"); }));
  EXPECT_EQ(barRow(f), 6);
  // Closing all areas lets pick reopen LOTERIAS for the second run.
  f.s.t.areas().closeAll();
  EXPECT_EQ(pick(f, {key::Down, key::Ins, key::Enter}).marked, (std::vector<std::string>{"L01"}));
}

TEST(LotteryList, NoLotteryWithTheFlagAnswersEmptyAndLeavesTheWindow) {
  PickListFixture f;
  f.addLotteries({{"AAA", "A", "12:00P", "S"}});
  const shell::LotteryPick p = pick(f, {key::Enter});
  EXPECT_TRUE(p.empty);
  EXPECT_TRUE(p.marked.empty());
  // The queued Enter is still in the script because pickLotteries returns before reading a key.
  EXPECT_EQ(f.h.keys().scriptLeft(), 1u);  // no key read
  EXPECT_NE(f.h.rowText(4).find("VER LOTERIAS"), std::string::npos);
}

TEST(LotteryList, AnEmptyTableToo) {
  PickListFixture f;
  // With no records at all, pick reports empty without reading any key.
  EXPECT_TRUE(pick(f, {}).empty);
}

}  // namespace
