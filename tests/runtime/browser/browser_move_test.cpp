// Moving in the browser: the record the area stands on after each key sequence.
#include "tests/runtime/browser/browse_fixture.h"

namespace {

namespace key = rt::key;

// Each case gives a table of `records` rows, the keys pressed before Esc, and where the bar and
// the page must end. The cases show a page of 22 data rows: with 30 records, the last page starts
// at record 9.
struct MoveCase {
  const char* name;
  int records;
  std::vector<int> keys;
  uint32_t recno;   // where the area stands when the browser ends
  int firstShown;   // the record number on the first data row
};

class BrowserMove : public qbtest::BrowseTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(BrowserMove, EndsOnTheRecordUnderTheBar) {
  std::vector<qbtest::Row> rows;
  static const char* kNames[] = {"R01", "R02", "R03", "R04", "R05", "R06", "R07", "R08", "R09", "R10",
                                 "R11", "R12", "R13", "R14", "R15", "R16", "R17", "R18", "R19", "R20",
                                 "R21", "R22", "R23", "R24", "R25", "R26", "R27", "R28", "R29", "R30"};
  // Record n is named kNames[n - 1], so `records` can be at most 30, the size of kNames.
  for (int i = 0; i < GetParam().records; ++i) rows.push_back({kNames[i], 1.0 * i});
  open(rows);
  for (int k : GetParam().keys) h.press(k);
  // Esc ends the browse. Every script must end with it, because a browse that runs out of keys
  // throws.
  h.press(key::Esc);
  t().browse();
  EXPECT_EQ(area().recno(), GetParam().recno);
  // Row 3, columns 1 to 3, hold the name on the first data row, below the headings and their line.
  EXPECT_EQ(h.text(3, 1, 3), kNames[GetParam().firstShown - 1]);
}

// Example: 22 Downs from record 1 reach 23, one past the first page, so the page scrolls by one
// and starts at 2. After CtrlPgDn, 22 Ups go from 30 to 8, and the page scrolls once the bar
// passes record 9 on the top row.
const MoveCase kMoves[] = {
    {"StartsOnTheFirst", 5, {}, 1, 1},
    {"DownTwice", 5, {key::Down, key::Down}, 3, 1},
    {"UpAtTheTopStays", 5, {key::Up, key::Up}, 1, 1},
    {"DownPastTheLastThenUpIsTheLast", 3, {key::Down, key::Down, key::Down, key::Up}, 3, 1},
    {"DownScrollsThePage", 30, std::vector<int>(22, key::Down), 23, 2},
    {"PageDownNearTheEndShowsAFullPage", 30, {key::Down, key::PgDn}, 24, 9},
    {"PageDownThenPageUpReturns", 30, {key::Down, key::PgDn, key::PgUp}, 2, 1},
    {"PageDownAtTheEndGoesToTheLast", 30, {key::PgDn, key::PgDn}, 30, 9},
    {"PageUpAtTheTopGoesToTheFirst", 30, {key::Down, key::Down, key::PgUp}, 1, 1},
    {"CtrlPgDnLast", 30, {key::CtrlPgDn}, 30, 9},
    {"CtrlPgUpFirst", 30, {key::CtrlPgDn, key::CtrlPgUp}, 1, 1},
    {"PageUpNearTheTopShowsTheFirst", 30, {key::CtrlPgDn, key::PgUp}, 8, 1},
    {"UpScrollsBackAtTheTopRow", 30, [] {
       std::vector<int> k{key::CtrlPgDn};
       k.insert(k.end(), 22, key::Up);
       return k;
     }(), 8, 8},
};

INSTANTIATE_TEST_SUITE_P(Cases, BrowserMove, ::testing::ValuesIn(kMoves),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
