// Changing data in the browser: editing a cell under its lock, appending past the end, and
// toggling the deleted mark, seen from a second sales window on the same directory.
#include "tests/runtime/browser/browse_fixture.h"

namespace {

namespace key = rt::key;
using Names = std::vector<std::string>;

class BrowserEdit : public qbtest::BrowseTest {
 protected:
  // A second window with PRUEBA open, to see committed data and test locks.
  rt::WorkArea& other() {
    if (!second) {
      second = rt::testing::Harness::sharing(h);
      EXPECT_TRUE(second->terminal().use("PRUEBA"));
    }
    return second->terminal().areas().current();
  }
  std::string otherName(uint32_t recno) {
    other().goTo(recno);
    return rt::Value(other().field("NOMBRE")).asText();
  }
  void edit(std::initializer_list<int> before, std::string_view typed, std::initializer_list<int> after) {
    h.press(before);
    h.type(typed);
    h.press(after);
    h.press(key::Esc);
    t().browse();
    EXPECT_EQ(h.keys().scriptLeft(), 0u);
  }
  std::unique_ptr<rt::testing::Harness> second;
};

TEST_F(BrowserEdit, EnterEditsTheCellWhichIsWrittenCommittedAndHeld) {
  open({{"CARLOS", 12.5}, {"ANA", 3}});
  edit({key::Down, key::Enter}, "ZOE", {key::Del, key::Enter});
  EXPECT_EQ(otherName(2), "ZOE     ");
  EXPECT_EQ(h.text(4, 1, 8), "ZOE     ");
  other().goTo(2);
  EXPECT_FALSE(other().lock());  // the changed record stays locked until the table is closed
  t().areas().closeAll();
  EXPECT_TRUE(other().lock());
}

TEST_F(BrowserEdit, EscAbandonsTheEditWithoutWritingOrLocking) {
  open({{"CARLOS", 12.5}});
  edit({key::Enter}, "XYZ", {key::Esc});
  EXPECT_EQ(otherName(1), "CARLOS  ");
  other().goTo(1);
  EXPECT_TRUE(other().lock());
}

TEST_F(BrowserEdit, NumberCellUnderItsPicture) {
  open({{"CARLOS", 12.5}});
  edit({key::Right, key::Enter}, "99", {key::Enter});
  other().goTo(1);
  EXPECT_DOUBLE_EQ(rt::Value(other().field("MONTO")).asNumber(), 99.0);
  EXPECT_EQ(h.text(3, 10, 7), "  99.00");
}

TEST_F(BrowserEdit, AnEditedKeyMovesTheRecordAndTheBarFollows) {
  open({{"CARLOS", 1}, {"ANA", 2}, {"BEATRIZ", 3}});
  indexByName();
  edit({key::Enter}, "ZOE", {key::Del, key::Enter});  // ANA becomes ZOE
  EXPECT_EQ(names(), (Names{"BEATRIZ", "CARLOS", "ZOE"}));
  EXPECT_EQ(area().recno(), 2u);
}

TEST_F(BrowserEdit, DownAtTheLastOffersABlankRowThatAppendsWhenTyped) {
  open({{"CARLOS", 1}, {"ANA", 2}});
  edit({key::Down, key::Down, key::Enter}, "NUEVO", {key::Enter});
  EXPECT_EQ(area().recCount(), 3u);
  EXPECT_EQ(otherName(3), "NUEVO   ");
  EXPECT_EQ(names(), (Names{"CARLOS", "ANA", "NUEVO"}));
  EXPECT_EQ(area().recno(), 3u);
}

struct NoAppendCase {
  const char* name;
  std::vector<int> keys;
};

class BrowserNoAppend : public BrowserEdit, public ::testing::WithParamInterface<NoAppendCase> {};

TEST_P(BrowserNoAppend, NothingTypedNothingAppended) {
  open({{"CARLOS", 1}});
  for (int k : GetParam().keys) h.press(k);
  h.press(key::Esc);
  t().browse();
  EXPECT_EQ(area().recCount(), 1u);
  EXPECT_EQ(h.keys().scriptLeft(), 0u);
}

const NoAppendCase kNoAppend[] = {
    {"DownThenUp", {key::Down, key::Up}},
    {"EnterEnter", {key::Down, key::Enter, key::Enter}},
    {"TypedThenEsc", {key::Down, key::Enter, 'X', key::Esc}},
    {"BlanksTyped", {key::Down, key::Enter, ' ', ' ', key::Enter}},
    {"DownTwiceStaysOnTheBlankRow", {key::Down, key::Down, key::Down}},
};

INSTANTIATE_TEST_SUITE_P(Cases, BrowserNoAppend, ::testing::ValuesIn(kNoAppend),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BrowserEdit, AnEmptyTableOffersTheBlankRowAtOnce) {
  open({});
  edit({key::Enter}, "PRIMERO", {key::Enter});
  EXPECT_EQ(area().recCount(), 1u);
  EXPECT_EQ(otherName(1), "PRIMERO ");
}

TEST_F(BrowserEdit, DelTogglesTheDeletedMark) {
  open({{"CARLOS", 1}, {"ANA", 2}});
  h.press({key::Down, key::Del, key::Esc});
  t().browse();
  other().setShowDeleted(true);
  other().goTo(2);
  EXPECT_TRUE(other().deleted());
  EXPECT_EQ(h.text(4, 0, 4), "*ANA");
  h.press({key::Del, key::Esc});
  t().browse();
  other().goTo(2);
  EXPECT_FALSE(other().deleted());
  EXPECT_EQ(h.text(4, 0, 4), " ANA");
}

}  // namespace

namespace {

TEST_F(BrowserEdit, UnlockAfterChangeReleasesEveryChangedRecord) {
  open({{"CARLOS", 12.5}, {"ANA", 3}});
  h.press({rt::key::Down, rt::key::Enter});
  h.type("ZOE");
  h.press({rt::key::Del, rt::key::Enter, rt::key::Del, rt::key::Esc});  // a change, then the deleted mark
  rt::Browser b(t().screen(), t().keyboard(), t().forms(), t().areas().current());
  b.setUnlockAfterChange(true);
  b.run(1, 0, t().screen().maxRow(), t().screen().maxCol());
  EXPECT_EQ(otherName(2), "ZOE     ");
  other().goTo(2);
  EXPECT_TRUE(other().lock());  // written, committed and released while the table is still open
  EXPECT_TRUE(other().deleted());
}

}  // namespace

namespace {

// A change writer gets every change in place of the browser's own write: a cell typed (its field's
// name and value), the deleted mark toggled (no field), a value typed into the blank row past the
// end (added). Refused, the change writes nothing.
TEST_F(BrowserEdit, AChangeWriterWritesEachChangeInPlaceOfTheBrowser) {
  open({{"CARLOS", 12.5}, {"ANA", 3}});
  h.press({rt::key::Down, rt::key::Enter});
  h.type("ZOE");
  h.press({rt::key::Del, rt::key::Enter, rt::key::Del, rt::key::Down, rt::key::Enter});
  h.type("NUEVO");
  h.press({rt::key::Del, rt::key::Enter, rt::key::Esc});
  rt::Browser b(t().screen(), t().keyboard(), t().forms(), t().areas().current());
  std::vector<std::string> told;
  b.setChangeWriter([&](const rt::Browser::Change& c) {
    told.push_back((c.added ? "+" : "") + (c.field.empty() ? std::string("del") : c.field + "=" + c.value.asText()));
    if (!c.field.empty()) return false;
    area().waitLock();
    area().markDeleted();
    area().commit();
    return true;
  });
  b.run(1, 0, t().screen().maxRow(), t().screen().maxCol());
  EXPECT_EQ(told, (std::vector<std::string>{"NOMBRE=ZOE     ", "del", "+NOMBRE=NUEVO   "}));
  EXPECT_EQ(otherName(2), "ANA     ");  // the refused change wrote nothing
  other().goTo(2);
  EXPECT_TRUE(other().deleted());
  EXPECT_EQ(area().recCount(), 2u);  // nor the refused new record
}

}  // namespace

namespace {

// An edit takes its whole cell: the cell is cleared and the field stands where the cell shows the
// value (a number at the right of a column its heading makes wider), so that what is typed never
// shows beside what the record holds ("457" typed over 456 showed "457456").
TEST(BrowserEditCell, TheFieldStandsWhereTheValueShowsInACellOfItsOwn) {
  struct Case {
    int column;          // Right presses to the column
    const char* typed;   // keys typed, the edit left open
    const char* cell;    // the cell while it is edited, all of it in the edit colour
    int cursor;          // the cursor's column
  };
  for (const Case& c : std::vector<Case>{{0, "4", "   4  ", 5}, {1, "Z", "ZBC   ", 9}}) {
    rt::testing::Harness h;
    rt::dbf::createTable(h.dataDir() + "/CIFRAS.DBF", {{"NUMERO", 'N', 3, 0}, {"LETRAS", 'C', 3, 0}},
                         h.clock().today());
    rt::Terminal& t = h.terminal();
    ASSERT_TRUE(t.use("CIFRAS"));
    rt::WorkArea& a = t.areas().current();
    ASSERT_TRUE(a.append());
    a.setField("NUMERO", rt::Value::number(456, 0));
    a.setField("LETRAS", rt::Value::text("ABC"));
    a.unlock();
    a.goTop();
    for (int i = 0; i < c.column; ++i) h.press(rt::key::Right);
    h.press(rt::key::Enter);
    h.type(c.typed);
    EXPECT_THROW(t.browse(), rt::term::KeysExhausted);
    const int x = c.column == 0 ? 1 : 8;
    EXPECT_EQ(h.text(3, x, 6), c.cell) << h.dump();
    EXPECT_EQ(h.keys().cursorCol(), c.cursor) << c.typed;
    for (int col = x; col < x + 6; ++col) EXPECT_EQ(h.attr(3, col), t.screen().enhancedAttr()) << col;
  }
}

}  // namespace
