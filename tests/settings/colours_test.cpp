// The colour editor: the pair lists and their wrapping, the preview, the rows and the fill
// character, F2 storing the set in the display kind's record, Esc taking the stored set back, and
// the two beeps without a table or without a record for the display kind.
#include "settings/colours.h"

#include <gtest/gtest.h>

#include "runtime/fs/fs.h"
#include "runtime/keys/keys.h"
#include "runtime/screen/colour.h"
#include "shell/startupsettings.h"
#include "tests/settings/fixture.h"

namespace {

namespace key = rt::key;
using settingstest::Fixture;

// Harness options with colour off, so the editor works on the "M" record and the 20-pair list.
rt::testing::HarnessOptions mono() {
  rt::testing::HarnessOptions o;
  o.colour = false;
  return o;
}

// The fields of the record of `kind`, changed as given.
void setRecord(Fixture& f, const char* kind, const std::vector<std::pair<std::string, rt::Value>>& fields) {
  // Opens LOTERIA.CLR shared, finds the first record whose trimmed MONITOR equals `kind`, waits
  // for its lock, writes the fields, and closes the table.
  rt::WorkArea a(f.s.t.names());
  ASSERT_TRUE(a.open("LOTERIA.CLR", rt::OpenMode::Shared));
  ASSERT_TRUE(a.locate([&] { return rt::trimRight(a.field("MONITOR").asText()) == kind; }));
  a.waitLock();
  for (const auto& [name, v] : fields) a.setField(name, v);
  a.close();
}

// A number comes back as integer text (255 → "255"), and any other field trimmed.
std::string recordText(Fixture& f, const char* kind, const char* field) {
  rt::WorkArea a(f.s.t.names());
  EXPECT_TRUE(a.open("LOTERIA.CLR", rt::OpenMode::Shared));
  EXPECT_TRUE(a.locate([&] { return rt::trimRight(a.field("MONITOR").asText()) == kind; }));
  rt::Value v = a.field(field);
  return v.isNumber() ? std::to_string(static_cast<int>(v.asNumber())) : rt::trimRight(v.asText());
}

// The start-up's reading of the table into the globals.
void startColours(Fixture& f) { shell::loadColours(f.s); }

TEST(ColourPairs, ListsPerDisplayKind) {
  const std::vector<std::string> colour = settings::colourPairs(true);
  // The index is the pair number minus one, so colour[32] is pair 33.
  ASSERT_EQ(colour.size(), 256u);
  EXPECT_EQ(colour[0], "W/W");
  EXPECT_EQ(colour[32], "W/B");  // pair 33
  EXPECT_EQ(colour[255], "N+*/N");
  const std::vector<std::string> m = settings::colourPairs(false);
  ASSERT_EQ(m.size(), 20u);
  EXPECT_EQ(m[0], "W/W");
  EXPECT_EQ(m[19], "N*/N");
}

// With the table erased, the editor plays 700 Hz then 1200 Hz and leaves the screen byte for byte
// as it was.
TEST(Colours, WithoutTheTableOnlyTwoBeeps) {
  Fixture f;
  ASSERT_TRUE(rt::fs::erase(f.s.t.names(), "LOTERIA.CLR"));
  const std::string before = f.h.dump();
  ASSERT_TRUE(f.run(settings::editColours));
  EXPECT_EQ(f.tones(), (std::vector<double>{700, 1200}));
  EXPECT_EQ(f.h.dump(), before);
}

TEST(Colours, WithoutARecordForTheDisplayKindTwoBeepsAndReturns) {
  Fixture f(mono());
  // Renaming "M" to "X" leaves the monochrome display with no matching record.
  setRecord(f, "M", {{"MONITOR", rt::Value::text("X")}});
  const std::string colvent = f.s.g.colvent;
  ASSERT_TRUE(f.run(settings::editColours));
  EXPECT_EQ(f.tones(), (std::vector<double>{700, 1200}));
  EXPECT_EQ(f.s.g.colvent, colvent);
}

TEST(Colours, PreviewShowsEveryElementInItsColour) {
  Fixture f;
  startColours(f);
  // No keys are scripted, so the editor waits with the preview drawn.
  ASSERT_FALSE(f.run(settings::editColours));
  EXPECT_NE(f.h.shownRowText(2).find("Configurar colores"), std::string::npos) << f.h.dump();
  EXPECT_EQ(f.shown(4, 4, 16), "     Ventana    ");
  // Row 4 uses the first pair of colvent and row 5 the second.
  EXPECT_EQ(f.h.shownAttr(4, 4), rt::parsePair("W/B"));
  EXPECT_EQ(f.h.shownAttr(5, 4), rt::parsePair("W+/R"));  // the entry colour, split from colvent
  EXPECT_EQ(f.shown(7, 4, 16), "      Men\xa3      ");
  EXPECT_EQ(f.h.shownAttr(7, 4), rt::parsePair("N*/W"));
  EXPECT_EQ(f.shown(8, 4, 16), " Selecci\xa2n men\xa3 ");
  EXPECT_EQ(f.h.shownAttr(8, 4), rt::parsePair("W+*/R"));
  EXPECT_EQ(f.shown(8, 38, 13), "Opci\xa2n 2     ");
  EXPECT_EQ(f.shown(6, 37, 15), "\xda\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xbf");
  // The desktop sample repeats the fill character, whose number (176) is printed two rows below.
  EXPECT_EQ(f.shown(15, 4, 16), std::string(16, '\xb0'));
  EXPECT_EQ(f.shown(17, 4, 12), "    N\xa7 : 176");
  EXPECT_EQ(f.shown(13, 42, 15), "Texto ventana :");
  EXPECT_EQ(f.shown(13, 57, 7), "ENTRADA");
  EXPECT_EQ(f.shown(20, 8, 55), "\x1a\x1b Seleccionar color    \x19\x18 Cambiar opci\xa2n     F2 Grabar");
  // The "<-" at column 21 marks the selected row. It starts on row 4.
  EXPECT_EQ(f.shown(4, 21, 2), "<-");
}

TEST(Colours, RightThenF2StoresBothPairsJoinedByOneComma) {
  Fixture f;
  startColours(f);
  // Right moves the window's first pair one step on the list (W/B → W+/B), F2 stores, and Esc
  // leaves.
  f.h.press({key::Right, key::F2, key::Esc});
  ASSERT_TRUE(f.run(settings::editColours));
  EXPECT_EQ(recordText(f, "C", "COLOR_VENT"), "W+/B,W+/R");
  EXPECT_EQ(recordText(f, "C", "COLOR_MENU"), "N*/W,W+*/R");
  EXPECT_EQ(recordText(f, "C", "BORDE_VENT"), "\xDB\xDF\xDB\xDB\xDC\xDB\xDB");  // left alone
  // The globals follow the stored set, with colget taken from the pair after the comma.
  EXPECT_EQ(f.s.g.colvent, "W+/B,W+/R");
  EXPECT_EQ(f.s.g.colget, "W+/R");
  EXPECT_EQ(f.s.g.colmenup, "N*/W,W+*/R");
  // The next start-up reads the stored set.
  f.s.g.colvent = "X";
  // "X" is overwritten by what the record holds, which proves the stored set is what loads.
  startColours(f);
  EXPECT_EQ(f.s.g.colvent, "W+/B,W+/R");
  EXPECT_EQ(f.s.g.colget, "W+/R");
}

TEST(Colours, EscWithoutF2LeavesTheColoursAsStored) {
  Fixture f;
  startColours(f);
  // Many changes, then Esc without F2: both the globals and the record keep the set loaded before.
  f.h.press({key::Down, key::Right, key::Right, key::Down, key::Down, key::Down, key::Left, key::Esc});
  ASSERT_TRUE(f.run(settings::editColours));
  EXPECT_EQ(f.s.g.colvent, "W/B,W+/R");
  EXPECT_EQ(f.s.g.colget, "W+/R");
  EXPECT_EQ(f.s.g.colmenup, "N*/W,W+*/R");
  EXPECT_EQ(recordText(f, "C", "COLOR_VENT"), "W/B,W+/R");
}

TEST(Colours, SavedValuesStayLaterChangesAreDropped) {
  Fixture f;
  startColours(f);
  // Row 6 (titles) one step on and saved, then one more step not saved.
  f.h.press({key::Down, key::Down, key::Right, key::F2, key::Right, key::Esc});
  ASSERT_TRUE(f.run(settings::editColours));
  EXPECT_EQ(f.s.g.coltitle, "W*/BG");  // "W+/BG" one step on
  // The record matches the global, so the unsaved second step reached neither.
  EXPECT_EQ(recordText(f, "C", "COLOR_TITL"), f.s.g.coltitle);
}

TEST(Colours, StepsWrapOnTheirList) {
  struct Case {
    bool colour;
    const char* kind;
    const char* stored;
    int key;
    const char* expected;
  };
  const Case cases[] = {
      {false, "M", "N*/N", key::Right, "W/W"},    // last monochrome pair → first
      {false, "M", "W/W", key::Left, "N*/N"},     // first → last
      {true, "C", "W/W", key::Left, "N+*/N"},     // colour: first → pair 256
      {true, "C", "XX/YY", key::Right, "W/W"},    // nothing begins with it
      {true, "C", "XX/YY", key::Left, "N+*/N"},
  };
  // One Fixture per display kind. Cases of the other kind are skipped. Each case rewrites
  // COLOR_TITL, reloads the globals, moves to the titles row with two Downs, steps once and
  // stores.
  for (const bool colour : {false, true}) {
    rt::testing::HarnessOptions o;
    o.colour = colour;
    Fixture f(o);
    for (const Case& c : cases) {
      if (c.colour != colour) continue;
      setRecord(f, c.kind, {{"COLOR_TITL", rt::Value::text(c.stored)}});
      startColours(f);
      f.h.press({key::Down, key::Down, c.key, key::F2, key::Esc});
      ASSERT_TRUE(f.run(settings::editColours));
      EXPECT_EQ(recordText(f, c.kind, "COLOR_TITL"), c.expected) << c.stored;
    }
  }
}

TEST(Colours, FillCharacterWrapsAndIsShown) {
  Fixture f;
  setRecord(f, "C", {{"CHAR_FONDO", rt::Value::number(255)}});
  startColours(f);
  // Up from row 4 wraps to the fill-character row (the pointer goes to row 16). Right then takes
  // 255 to 0.
  f.h.press({key::Up, key::Right});
  ASSERT_FALSE(f.run(settings::editColours));
  EXPECT_EQ(f.shown(17, 4, 12), "    N\xa7 :   0");
  EXPECT_EQ(f.shown(16, 21, 2), "<-");
  // The sample cell now holds character 0.
  EXPECT_EQ(f.shown(15, 4, 1), std::string(1, '\0'));
  Fixture g;
  setRecord(g, "C", {{"CHAR_FONDO", rt::Value::number(0)}});
  startColours(g);
  // Left from 0 wraps to 255, which is stored and read into nchr.
  g.h.press({key::Up, key::Left, key::F2, key::Esc});
  ASSERT_TRUE(g.run(settings::editColours));
  EXPECT_EQ(recordText(g, "C", "CHAR_FONDO"), "255");
  EXPECT_EQ(g.s.g.nchr, 255);
}

TEST(Colours, RowPointerWrapsBothWays) {
  Fixture f;
  startColours(f);
  f.h.press(key::Up);
  ASSERT_FALSE(f.run(settings::editColours));
  EXPECT_EQ(f.shown(16, 21, 2), "<-");
  EXPECT_EQ(f.shown(4, 21, 2), "  ");
  f.h.press(key::Esc);
  ASSERT_TRUE(f.run(settings::editColours));
  // Thirteen Downs bring the pointer back to row 4, so the rows cycle in 13 steps.
  for (int i = 0; i < 13; ++i) f.h.press(key::Down);
  ASSERT_FALSE(f.run(settings::editColours));
  EXPECT_EQ(f.shown(4, 21, 2), "<-");
}

}  // namespace
