// The generic pick list driven by scripted keys over the lottery table as the main menu shows it:
// frame and columns cell by cell, paging and scrolling, the typed search over two index files,
// Enter and Esc, action texts, Ctrl+L, and the manager's delete.
#include "shell/picklist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picklistfixture.h"
#include "runtime/keys/keys.h"
#include "runtime/term/headless.h"
#include "shell/lotterytable.h"
#include "shell/windows.h"

namespace {

using picklisttest::attrOf;
using picklisttest::PickListFixture;
namespace key = rt::key;

// Single bytes as the headless screen stores them, compared with shown().
const std::string kFrameTopLeft = "\xda";
constexpr char kMarkChar = '\xdf';

// Opens LOTERIAS as the main menu's F2 does and runs the list with `action` (the table stays
// open afterwards, on the record the list left).
std::optional<rt::Value> lotteryList(PickListFixture& f, std::optional<std::string> action,
                                      const rt::expr::Functions& functions = rt::expr::Functions::standard()) {
  // Area 1 is selected first, because later checks read areas().area(1). HORA is listed before
  // LOTERIAS, which is the order in which the typed search tries them (see PickListSearch).
  f.s.t.areas().select(1);
  EXPECT_TRUE(shell::useIndexed(f.s, "LOTERIAS", {"HORA", "LOTERIAS"}));
  // PER holds a space, which is what Esc gives back when no action changes it.
  f.s.t.variables().set("PER", rt::Value::text(" "));
  // The window takes rows 2 to 20 and columns 2 to 78, and the list frame fits inside it at rows 4
  // to 19 and columns 3 to 77.
  shell::ventWindow(f.s, 2, 2, 20, 78, "LISTA DE LOTERIAS/SORTEOS");
  shell::PickListArgs args;
  args.top = 4;
  args.left = 3;
  args.bottom = 19;
  args.right = 77;
  args.columns = f.s.g.lot_cam;
  args.headings = f.s.g.lot_des;
  args.indexFiles = f.s.g.lot_ntx;
  args.action = std::move(action);
  args.resultVar = "PER";
  return shell::runPickList(f.s, args, functions);
}

// The codes shown in the first column of the data rows 7 to 16 (blank rows as "").
std::vector<std::string> shownCodes(const PickListFixture& f) {
  std::vector<std::string> out;
  // Rows 7 to 16 are the ten data rows below the top frame (4), the headings (5) and the separator
  // (6). The first column starts at 4 and holds three-character codes.
  for (int row = 7; row <= 16; ++row) out.push_back(rt::trimRight(f.shown(row, 4, 3)));
  return out;
}

std::vector<std::string> codes(int from, int to) {
  std::vector<std::string> out;
  // Gives the codes from to to inclusive with two digits, so codes(1, 3) is L01, L02, L03.
  for (int i = from; i <= to; ++i) out.push_back(std::string("L") + (i < 10 ? "0" : "") + std::to_string(i));
  return out;
}

std::vector<std::string> padded(std::vector<std::string> v) {
  // Fills with "" up to the ten rows that shownCodes always returns.
  v.resize(10);
  return v;
}

// The 0-based column whose search mark "▀" row 6 shows, -1 when none.
int markedColumn(const PickListFixture& f) {
  // Each column starts one past its left separator (11 + 1 = 12, 42 + 1 = 43, and so on). The
  // first column whose first cell shows the mark is the one returned.
  const int starts[] = {4, 12, 43, 50, 54, 58, 62, 66, 70, 74};
  for (int k = 0; k < 10; ++k)
    if (f.h.shownRowText(6)[static_cast<size_t>(starts[k])] == kMarkChar) return k;
  return -1;
}

TEST(PickList, LotteryTableFrameAndColumnsCellByCell) {
  PickListFixture f;
  f.addNumbered(25);
  ASSERT_TRUE(f.runUntilWait({}, [&] { lotteryList(f, ""); })) << f.h.dump();
  // Top line with the column separators.
  EXPECT_EQ(f.shown(4, 3, 1), kFrameTopLeft);
  EXPECT_EQ(f.shown(4, 77, 1), "\xbf");
  // The nine separator columns, checked on the top row, the headings, the row-6 crossing, a data
  // row and the bottom separator at row 17.
  const std::vector<int> seps = {11, 42, 49, 53, 57, 61, 65, 69, 73};
  for (int x : seps) {
    EXPECT_EQ(f.shown(4, x, 1), "\xc2") << x;
    EXPECT_EQ(f.shown(5, x, 1), "\xb3") << x;
    EXPECT_EQ(f.shown(6, x, 1), "\xc5") << x;
    EXPECT_EQ(f.shown(12, x, 1), "\xb3") << x;
    EXPECT_EQ(f.shown(17, x, 1), "\xc1") << x;
  }
  EXPECT_EQ(f.shown(4, 4, 7), std::string(7, '\xc4'));
  // Headings from the column starts.
  EXPECT_EQ(f.shown(5, 4, 7), "Loter\xa1" "a");
  EXPECT_EQ(f.shown(5, 12, 11), "Descripci\xa2n");
  EXPECT_EQ(f.shown(5, 43, 6), "Cierre");
  EXPECT_EQ(f.shown(5, 50, 3), "Lun");
  EXPECT_EQ(f.shown(5, 74, 3), "Dom");
  // Separator rows meet the frame; the search mark is under column 1.
  EXPECT_EQ(f.shown(6, 3, 1), "\xc3");
  EXPECT_EQ(f.shown(6, 77, 1), "\xb4");
  EXPECT_EQ(f.shown(6, 4, 7), std::string(7, kMarkChar));
  EXPECT_EQ(f.shown(6, 12, 3), std::string(3, '\xc4'));
  EXPECT_EQ(f.shown(17, 3, 1), "\xc3");
  // Ten records a page, the bar on the first in the window's highlighted pair.
  EXPECT_EQ(shownCodes(f), codes(1, 10));
  EXPECT_EQ(f.shown(7, 12, 30), rt::padRight("LOTERIA 01", 30));
  // The closing-time column shows the fixture's default time as 12:00P.
  EXPECT_EQ(f.shown(7, 43, 6), "12:00P");
  EXPECT_EQ(f.shown(7, 50, 1), "X");
  EXPECT_EQ(f.shownAttr(7, 4), attrOf("W+/R"));
  EXPECT_EQ(f.shownAttr(7, 74), attrOf("W+/R"));
  EXPECT_EQ(f.shownAttr(8, 4), attrOf("W/B"));
  // The search line in the highlighted pair, the cursor at the entry column as a block.
  EXPECT_EQ(f.shown(18, 4, 9), "Buscar : ");
  EXPECT_EQ(f.shownAttr(18, 4), attrOf("W+/R"));
  EXPECT_EQ(f.shownAttr(18, 76), attrOf("W+/R"));
  EXPECT_EQ(f.shown(19, 3, 1), "\xc0");
  // The search text starts at column 4 and is nine wide, so the entry and the block cursor sit at
  // column 13.
  EXPECT_EQ(f.h.keys().cursorRow(), 18);
  EXPECT_EQ(f.h.keys().cursorCol(), 13);
  EXPECT_EQ(f.h.keys().cursorShape(), rt::CursorShape::Block);
}

// The fifth field sets the days Monday to Sunday. Each S shows an X in that day's column, and the
// day columns run from 50 to 74 in steps of 4.
TEST(PickList, DayColumnsShowAnXOnlyForItsDay) {
  PickListFixture f;
  f.addLotteries({{"AAA", "SOLO LUNES Y DOMINGO", "10:00A", "N", "SNNNNNS"}});
  ASSERT_TRUE(f.runUntilWait({}, [&] { lotteryList(f, ""); }));
  EXPECT_EQ(f.shown(7, 50, 1), "X");
  for (int col : {54, 58, 62, 66, 70}) EXPECT_EQ(f.shown(7, col, 1), " ") << col;
  EXPECT_EQ(f.shown(7, 74, 1), "X");
}

// One key script, the codes expected on the ten data rows, and the one row that should carry the
// bar.
struct MoveCase {
  const char* what;
  std::vector<int> keys;
  std::vector<std::string> rows;  // codes on rows 7 … 16
  int barRow;
};

class PickListMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(PickListMoves, PagesAndScrolls) {
  const MoveCase& c = GetParam();
  PickListFixture f;
  f.addNumbered(25);
  ASSERT_TRUE(f.runUntilWait(c.keys, [&] { lotteryList(f, ""); }));
  EXPECT_EQ(shownCodes(f), padded(c.rows)) << c.what;
  EXPECT_EQ(f.shownAttr(c.barRow, 4), attrOf("W+/R")) << c.what;
  // Every data row except the bar's must be in the plain pair, so only one row is highlighted.
  for (int row = 7; row <= 16; ++row)
    if (row != c.barRow) {
      EXPECT_EQ(f.shownAttr(row, 4), attrOf("W/B")) << c.what << " row " << row;
    }
}

// PgDn moves nine, so the last row of one page heads the next: 1-10 becomes 10-19, then 19-25.
// Nine Downs bring the bar from row 7 to 16, and each Down after that scrolls by one: 11 Downs
// show 3-12. After two PgDn, six Downs reach L25 on row 13, and a seventh changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Keys, PickListMoves,
    ::testing::Values(
        MoveCase{"PgDn moves nine records on", {key::PgDn}, codes(10, 19), 7},
        MoveCase{"a second PgDn shows the rest", {key::PgDn, key::PgDn}, codes(19, 25), 7},
        MoveCase{"PgDn past the end stops on the last record", {key::PgDn, key::PgDn, key::PgDn}, {"L25"}, 7},
        MoveCase{"PgUp goes back nine", {key::PgDn, key::PgDn, key::PgUp}, codes(10, 19), 7},
        MoveCase{"PgUp stops on the first record", {key::PgDn, key::PgUp, key::PgUp}, codes(1, 10), 7},
        MoveCase{"Down moves the bar", {key::Down, key::Down}, codes(1, 10), 9},
        MoveCase{"Down on the last row scrolls the columns",
                 {key::Down, key::Down, key::Down, key::Down, key::Down, key::Down, key::Down, key::Down,
                  key::Down, key::Down, key::Down},
                 codes(3, 12), 16},
        MoveCase{"Up on the first row scrolls back", {key::PgDn, key::Up}, codes(9, 18), 7},
        MoveCase{"Up on the first record changes nothing", {key::Up}, codes(1, 10), 7},
        MoveCase{"Down on the last record changes nothing",
                 {key::PgDn, key::PgDn, key::Down, key::Down, key::Down, key::Down, key::Down, key::Down,
                  key::Down},
                 codes(19, 25), 13},
        MoveCase{"PgDn from the last record shows it alone",
                 {key::PgDn, key::PgDn, key::Down, key::Down, key::Down, key::Down, key::Down, key::Down,
                  key::PgDn},
                 {"L25"}, 7}));

// The arguments are built here without lotteryList's window, so the full dump checks that the list
// alone puts back what it covered. Two Downs and Enter give L03, leave the table on L03 and turn
// the cursor back to Underline.
TEST(PickList, EnterGivesTheFirstColumnOfTheBarAndPutsTheScreenBack) {
  PickListFixture f;
  f.addNumbered(5);
  f.s.t.screen().write(0, 0, "BEFORE");
  const std::string before = f.h.dump();
  f.h.press({key::Down, key::Down, key::Enter});
  std::optional<rt::Value> result;
  f.s.t.areas().select(1);
  ASSERT_TRUE(shell::useIndexed(f.s, "LOTERIAS", {"HORA", "LOTERIAS"}));
  shell::PickListArgs args;
  args.top = 4;
  args.left = 3;
  args.bottom = 19;
  args.right = 77;
  args.columns = f.s.g.lot_cam;
  args.headings = f.s.g.lot_des;
  args.indexFiles = f.s.g.lot_ntx;
  args.action = "";
  args.resultVar = "PER";
  result = shell::runPickList(f.s, args, rt::expr::Functions::standard());
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->asText(), "L03");
  EXPECT_EQ(f.h.dump(), before);
  EXPECT_EQ(f.s.t.areas().current().field("LOTERIA").asText(), "L03");  // the table stays there
  EXPECT_EQ(f.s.t.screen().cursorShape(), rt::CursorShape::Underline);
}

// Esc returns the result variable's value, which is the space lotteryList put in PER.
TEST(PickList, EscGivesTheResultVariable) {
  PickListFixture f;
  f.addNumbered(3);
  f.h.press({key::Down, key::Esc});
  auto result = lotteryList(f, "");
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->asText(), " ");
}

// Default arguments have no columns, so nothing is drawn and nothing is returned.
TEST(PickList, WithoutColumnsItShowsAndReturnsNothing) {
  PickListFixture f;
  const std::string before = f.h.dump();
  shell::PickListArgs args;
  EXPECT_FALSE(shell::runPickList(f.s, args, rt::expr::Functions::standard()).has_value());
  EXPECT_EQ(f.h.dump(), before);
}

// An unknown field, an incomplete expression and a call the standard functions do not hold all
// throw rt::Error. The screen is untouched each time, because the columns are compiled before
// anything is drawn.
TEST(PickList, AColumnThatDoesNotCompileChangesNothing) {
  PickListFixture f;
  f.addNumbered(3);
  f.s.t.areas().select(1);
  ASSERT_TRUE(shell::useIndexed(f.s, "LOTERIAS", {"LOTERIAS"}));
  const std::string before = f.h.dump();
  for (const char* bad : {"NOEXISTE", "LOTERIA+", "RUN('DEL *.*')"}) {
    shell::PickListArgs args;
    args.columns = std::vector<std::string>{"LOTERIA", bad};
    args.indexFiles = {"LOTERIAS"};
    args.resultVar = "PER";
    EXPECT_THROW(shell::runPickList(f.s, args, rt::expr::Functions::standard()), rt::Error) << bad;
    EXPECT_EQ(f.h.dump(), before) << bad;
  }
}

// The frame's left edge is column 0. NOMBRE takes its field's 30, putting the separator at 31. The
// IIF column is as wide as its one-character value, ending at 33. The third column widens to its
// 12-character heading from column 34. Data starts at row 3.
TEST(PickList, ColumnWidthsComeFromTheFieldOrTheValue) {
  PickListFixture f;
  f.addNumbered(1);
  f.s.t.areas().select(1);
  ASSERT_TRUE(shell::useIndexed(f.s, "LOTERIAS", {"LOTERIAS"}));
  shell::PickListArgs args;
  args.top = 0;
  args.left = 0;
  args.bottom = 10;
  args.right = 79;
  // A field name takes its field's width (NOMBRE 30), an expression the length of its value, and
  // a heading longer than the data widens the column.
  args.columns = std::vector<std::string>{"NOMBRE", "IIF(LUNES='S','X',' ')", "LOTERIA+'-'"};
  args.headings = {"N", "", "Codigo largo"};
  args.indexFiles = {"LOTERIAS"};
  args.resultVar = "PER";
  ASSERT_TRUE(f.runUntilWait({}, [&] { shell::runPickList(f.s, args, rt::expr::Functions::standard()); }));
  EXPECT_EQ(f.shown(0, 31, 1), "\xc2");  // 1 + 30
  EXPECT_EQ(f.shown(0, 33, 1), "\xc2");  // 32 + 1
  EXPECT_EQ(f.shown(1, 34, 12), "Codigo largo");
  EXPECT_EQ(f.shown(3, 34, 4), "L01-");
  // fieldDef is numbered from 1: field 1 is the three-wide code and field 2 the 30-wide name.
  EXPECT_EQ(f.s.t.areas().current().fieldDef(2).length, 30);
  EXPECT_EQ(f.s.t.areas().current().fieldDef(1).length, 3);
}

// A typed search and its outcome: the expected rows, which column is marked, the single order left
// open and whether the tone sounds.
struct SearchCase {
  const char* what;
  std::string typed;
  std::vector<std::string> rows;
  int markColumn;
  std::string order;  // the only index file open afterwards
  bool tone;
};

class PickListSearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(PickListSearch, TypedTextSeeksTheIndexFilesInTurn) {
  const SearchCase& c = GetParam();
  PickListFixture f;
  // HORA orders by closing time: L03 (morning) first, then the others by code.
  f.addLotteries({{"L01", "PRIMERA"}, {"L02", "SEGUNDA"}, {"L03", "TEMPRANA", "09:00A"}, {"L04", "CUARTA"}});
  std::vector<int> keys;
  for (char ch : c.typed) keys.push_back(static_cast<unsigned char>(ch));
  keys.push_back(key::Enter);
  ASSERT_TRUE(f.runUntilWait(keys, [&] { lotteryList(f, ""); })) << c.what;
  EXPECT_EQ(shownCodes(f), padded(c.rows)) << c.what;
  EXPECT_EQ(markedColumn(f), c.markColumn) << c.what;
  EXPECT_EQ(f.shownAttr(7, 4), attrOf("W+/R")) << c.what;
  rt::WorkArea& a = f.s.t.areas().area(1);
  ASSERT_EQ(a.orderCount(), 1u) << c.what;
  EXPECT_EQ(a.orderAt(1)->fileName(), c.order) << c.what;
  const auto& sounds = f.h.keys().sounds();
  // Only a 700 / 2 tone as the last sound counts as the not-found signal.
  const bool toned = !sounds.empty() && sounds.back() == rt::SoundEvent{700, 2};
  EXPECT_EQ(toned, c.tone) << c.what;
  f.s.t.areas().closeAll();
}

// A text HORA holds starts the list at L02 in time order, with the mark on column 0. "L02" misses
// HORA and reorders by LOTERIAS. "ZZ" and the lower-case "l02" find nothing, so the tone sounds
// and the list shows the top of LOTERIAS. A blank finds HORA's first record, L03.
INSTANTIATE_TEST_SUITE_P(
    Typed, PickListSearch,
    ::testing::Values(
        SearchCase{"a key of the first file", "P12:00L02", {"L02", "L04"}, 0, "HORA.NTX", false},
        SearchCase{"only the second file holds it: reordered by it", "L02", {"L02", "L03", "L04"}, 1, "LOTERIAS.NTX", false},
        SearchCase{"no file holds it: the top in the last file's order", "ZZ", {"L01", "L02", "L03", "L04"}, 1, "LOTERIAS.NTX", true},
        SearchCase{"a blank finds the first record of the first file", " ", {"L03", "L01", "L02", "L04"}, 0, "HORA.NTX", false},
        SearchCase{"the case is kept", "l02", {"L01", "L02", "L03", "L04"}, 1, "LOTERIAS.NTX", true}));

// 'L' runs the action with key 'L' and opens the search entry. Esc drops "L0" without seeking, so
// both index orders stay open. Down then moves the bar to row 8 and runs the action again, making
// two runs.
TEST(PickList, EscInTheSearchEntryKeepsTheListAndRunsTheAction) {
  PickListFixture f;
  f.addNumbered(3);
  int runs = 0;
  std::vector<double> keysSeen;
  rt::expr::Functions fn = rt::expr::Functions::standard();
  fn.add("CUENTA", "", 0, rt::Type::Text, [&](std::span<const rt::Value>) {
    ++runs;
    keysSeen.push_back(f.s.t.variables().get(shell::kListKeyVar).asNumber());
    return rt::Value::text("");
  });
  ASSERT_TRUE(f.runUntilWait({'L', '0', key::Esc, key::Down}, [&] { lotteryList(f, "CUENTA()", fn); }));
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(keysSeen, (std::vector<double>{'L', key::Down}));
  EXPECT_EQ(shownCodes(f), padded(codes(1, 3)));
  EXPECT_EQ(f.shownAttr(8, 4), attrOf("W+/R"));
  EXPECT_EQ(f.s.t.areas().area(1).orderCount(), 2u);  // no search took place
}

// With an action, Enter runs it instead of ending the list. TOMA leaves L02 and then L03 in PER.
// Esc returns that value, and kListKeyVar is removed on the way out.
TEST(PickList, WithAnActionEnterGoesOnAndEscReturnsWhatTheActionSet) {
  PickListFixture f;
  f.addNumbered(3);
  rt::expr::Functions fn = rt::expr::Functions::standard();
  // The action keeps the code under the bar in the result variable.
  fn.add("TOMA", "C", 1, rt::Type::Text, [&](std::span<const rt::Value> args) {
    f.s.t.variables().set("PER", args[0]);
    return rt::Value::text("");
  });
  f.h.press({key::Down, key::Enter, key::Down, key::Enter, key::Esc});
  auto result = lotteryList(f, "TOMA(LOTERIA)", fn);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->asText(), "L03");
  EXPECT_FALSE(f.s.t.variables().has(shell::kListKeyVar));  // the list's own variables are gone
}

// A missing action counts as one: after two Enters the list is still waiting for a key.
TEST(PickList, OmittedActionIsNotEmptySoEnterDoesNotEnd) {
  PickListFixture f;
  f.addNumbered(3);
  EXPECT_TRUE(f.runUntilWait({key::Enter, key::Enter}, [&] { lotteryList(f, std::nullopt); }));
}

// CODIGO writes kListControlVar from code each time the action runs; a negative code leaves the
// variable alone.
TEST(PickList, ControlCodeLeftByTheAction) {
  PickListFixture f;
  f.addNumbered(12);
  rt::expr::Functions fn = rt::expr::Functions::standard();
  double code = -1;
  fn.add("CODIGO", "", 0, rt::Type::Text, [&](std::span<const rt::Value>) {
    if (code >= 0) f.s.t.variables().set(shell::kListControlVar, rt::Value::number(code));
    return rt::Value::text("");
  });
  // 0 ends the list at the next key as Esc does.
  code = 0;
  f.h.press({key::Down, key::Down});
  auto r = lotteryList(f, "CODIGO()", fn);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->asText(), " ");
  // Closing the area lets the next lotteryList open LOTERIAS afresh.
  f.s.t.areas().closeAll();
  // 3 repaints the page from the record under the bar.
  code = 3;
  ASSERT_TRUE(f.runUntilWait({key::Down, key::Down, key::Down}, [&] { lotteryList(f, "CODIGO()", fn); }));
  EXPECT_EQ(shownCodes(f), padded(codes(4, 12)));
}

// On F3, BUSCA locates the first name holding PAR and sets kListLocateVar. Ctrl+L then continues
// that same locate. With no locate yet it does nothing and sounds nothing. After F3 on L02, Ctrl+L
// reaches L04 and repaints the page from it, and a further Ctrl+L finds nothing, sounds the tone
// and stays on L04.
TEST(PickList, CtrlLGoesOnWithTheActionsSearch) {
  PickListFixture f;
  f.addLotteries({{"L01", "UNO"}, {"L02", "PAR DOS"}, {"L03", "TRES"}, {"L04", "PAR CUATRO"}, {"L05", "CINCO"}});
  rt::expr::Functions fn = rt::expr::Functions::standard();
  // F3 starts a search for the names holding "PAR".
  fn.add("BUSCA", "", 0, rt::Type::Text, [&](std::span<const rt::Value>) {
    if (f.s.t.variables().get(shell::kListKeyVar).asNumber() == key::F3) {
      rt::WorkArea& a = f.s.t.areas().current();
      a.locate([&a] { return a.field("NOMBRE").asText().find("PAR") != std::string::npos; });
      f.s.t.variables().set(shell::kListLocateVar, rt::Value::logical(true));
    }
    return rt::Value::text("");
  });
  const int ctrlL = key::ctrl('l');
  // Before any search Ctrl+L does nothing.
  ASSERT_TRUE(f.runUntilWait({ctrlL}, [&] { lotteryList(f, "BUSCA()", fn); }));
  EXPECT_TRUE(f.h.keys().sounds().empty());
  f.s.t.areas().closeAll();
  // F3 finds L02 (the bar stays on its row), Ctrl+L finds L04 and repaints from it.
  ASSERT_TRUE(f.runUntilWait({key::F3, ctrlL}, [&] { lotteryList(f, "BUSCA()", fn); }));
  EXPECT_EQ(shownCodes(f), padded({"L04", "L05"}));
  EXPECT_TRUE(f.h.keys().sounds().empty());
  f.s.t.areas().closeAll();
  // Nothing further: a tone, and the list stays on L04.
  ASSERT_TRUE(f.runUntilWait({key::F3, ctrlL, ctrlL}, [&] { lotteryList(f, "BUSCA()", fn); }));
  EXPECT_EQ(f.h.keys().sounds(), (std::vector<rt::SoundEvent>{{700, 2}}));
  EXPECT_EQ(f.s.t.areas().area(1).field("LOTERIA").asText(), "L04");
  EXPECT_EQ(f.shownAttr(7, 4), attrOf("W+/R"));
}

// In an empty table the moves change nothing, and one blank row carries the bar across all
// columns.
TEST(PickList, EmptyTableShowsOneBlankRowUnderTheBar) {
  PickListFixture f;
  ASSERT_TRUE(f.runUntilWait({key::Down, key::PgDn, key::Up}, [&] { lotteryList(f, ""); }));
  EXPECT_EQ(f.shown(7, 4, 3), "   ");
  EXPECT_EQ(f.shownAttr(7, 4), attrOf("W+/R"));
  EXPECT_EQ(f.shownAttr(7, 12), attrOf("W+/R"));
  EXPECT_EQ(f.shownAttr(8, 4), attrOf("W/B"));
}

// --- the manager's delete -----------------------------------------------------------------

TEST(PickListDelete, TheManagerDeletesTheRecordUnderTheBar) {
  PickListFixture f;
  f.addNumbered(12);
  // Down puts the bar on L02, which Del removes.
  ASSERT_TRUE(f.runUntilWait({key::Down, key::Del}, [&] { lotteryList(f, ""); }));
  // The rows below the bar moved up, the last one is blank, the bar is on the next record.
  EXPECT_EQ(shownCodes(f), padded({"L01", "L03", "L04", "L05", "L06", "L07", "L08", "L09", "L10"}));
  EXPECT_EQ(f.shownAttr(8, 4), attrOf("W+/R"));
  EXPECT_EQ(f.s.t.areas().area(1).field("LOTERIA").asText(), "L03");
  // live() reads the file itself, so the area is closed first.
  f.s.t.areas().closeAll();  // releases the lock
  std::vector<std::string> left = codes(1, 12);
  // The left list is L01 to L12 with index 1, L02, removed.
  left.erase(left.begin() + 1);
  EXPECT_EQ(f.live("LOTERIAS", "LOTERIA"), left);
}

TEST(PickListDelete, OnTheLastRecordTheNewLastIsOnTheSameRow) {
  PickListFixture f;
  f.addNumbered(3);
  // Deleting L03 on row 9 writes the new last record, L02, on the bar's row, while row 8 still
  // shows it as well.
  ASSERT_TRUE(f.runUntilWait({key::Down, key::Down, key::Del}, [&] { lotteryList(f, ""); }));
  // The bar stays on row 9 with the new last record written on it (it shows twice).
  EXPECT_EQ(shownCodes(f), padded({"L01", "L02", "L02"}));
  EXPECT_EQ(f.shown(9, 4, 3), "L02");
  EXPECT_EQ(f.shownAttr(9, 4), attrOf("W+/R"));
  f.s.t.areas().closeAll();
  EXPECT_EQ(f.live("LOTERIAS", "LOTERIA"), codes(1, 2));
}

// For every user type other than the manager, Del leaves both the screen and the file unchanged.
TEST(PickListDelete, OtherUserTypesDeleteNothing) {
  for (const char* type : {"VENDEDOR", "SUPERVISOR", "DESCARGA"}) {
    PickListFixture f;
    f.s.g.tipo_user = type;
    f.addNumbered(3);
    ASSERT_TRUE(f.runUntilWait({key::Del}, [&] { lotteryList(f, ""); }));
    EXPECT_EQ(shownCodes(f), padded(codes(1, 3))) << type;
    f.s.t.areas().closeAll();
    EXPECT_EQ(f.live("LOTERIAS", "LOTERIA"), codes(1, 3)) << type;
  }
}

// Del in an empty table deletes nothing and leaves the count at zero.
TEST(PickListDelete, NothingToDeleteInAnEmptyTable) {
  PickListFixture f;
  ASSERT_TRUE(f.runUntilWait({key::Del, key::Del}, [&] { lotteryList(f, ""); }));
  EXPECT_EQ(f.shown(7, 4, 3), "   ");
  EXPECT_EQ(f.s.t.areas().area(1).recCount(), 0u);
}

// The third Del finds no record, and the Down and Up after it leave the area at eof.
TEST(PickListDelete, DeletingEveryRecordLeavesTheBlankRowAndNothingMore) {
  PickListFixture f;
  f.addNumbered(2);
  ASSERT_TRUE(f.runUntilWait({key::Del, key::Del, key::Del, key::Down, key::Up}, [&] { lotteryList(f, ""); }));
  EXPECT_TRUE(f.s.t.areas().area(1).eof());
  f.s.t.areas().closeAll();
  EXPECT_TRUE(f.live("LOTERIAS", "LOTERIA").empty());
}

// --- the main menu's F2 ------------------------------------------------------------------

TEST(LotteryTable, F2WindowAroundTheListAndEverythingClosedAfter) {
  // showLotteryTable opens area 1 itself and closes it again, even when runUntilWait cuts it short
  // at its first key wait. After Esc, the colour is as before and PER holds a space.
  PickListFixture f;
  f.addNumbered(2);
  f.s.t.screen().setColour(f.s.g.colmenup);
  const std::string colour = f.s.t.screen().colourText();
  ASSERT_TRUE(f.runUntilWait({}, [&] { shell::showLotteryTable(f.s); }));
  EXPECT_NE(f.h.shownRowText(2).find("LISTA DE LOTERIAS/SORTEOS"), std::string::npos);
  EXPECT_EQ(shownCodes(f), padded(codes(1, 2)));
  EXPECT_FALSE(f.s.t.areas().area(1).isOpen());
  f.h.press(key::Esc);
  shell::showLotteryTable(f.s);
  EXPECT_FALSE(f.s.t.areas().area(1).isOpen());
  EXPECT_EQ(f.s.t.screen().colourText(), colour);
  EXPECT_EQ(f.s.t.variables().get("PER").asText(), " ");
}

}  // namespace
