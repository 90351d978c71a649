// "Diseño del Ticket" driven by scripted keys: the labels and the preview, the fifteen texts
// stored in the agency record after the confirmation only, the moves between entries, and the
// ticket type switched with Tab, its sample rows and TIP_TICK.MEM.
#include "config/ticketdesign.h"

#include "config/saleslimits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/fs/fs.h"
#include "runtime/keys/keys.h"
#include "runtime/memfile/memfile.h"
#include "runtime/value/text.h"
#include "shell/session.h"
#include "tests/support/window.h"

namespace {

namespace key = rt::key;

// Each test builds its own Fixture, whose constructor empties AGENCIA before any key is scripted,
// so records() sees only what addAgency or the screen itself wrote during that test.
class Fixture : public qbtest::Window {
 public:
  // The installation's agency record is removed: every test starts from an empty table.
  Fixture() : Window(rt::testing::HarnessOptions{}, {.edgesLeave = true}) {
    rt::WorkArea a(s.t.names());
    // The table is opened Exclusive for the zap and closed right after, so no handle from the
    // constructor is still open when the screen or the Shared readers below open AGENCIA.
    EXPECT_TRUE(a.open("AGENCIA", rt::OpenMode::Exclusive));
    a.zap();
    a.close();
  }

  // Runs the screen; true when it returned, false when it waited for a key after the script.
  bool run() {
    try {
      // The screen takes keys from those queued on the harness; when they run out it throws
      // KeysExhausted. run() turns that into false, so a test can stop the screen mid-edit and
      // read it with shown().
      config::editTicketDesign(s);
    } catch (const rt::term::KeysExhausted&) {
      return false;
    }
    return true;
  }

  // The agency records' fields (trailing blanks removed), one vector per live record.
  std::vector<std::vector<std::string>> records(const std::vector<std::string>& fields) {
    // All areas are closed first because a run stopped by KeysExhausted may leave its tables open.
    s.t.areas().closeAll();
    rt::WorkArea a(s.t.names());
    EXPECT_TRUE(a.open("AGENCIA", rt::OpenMode::Shared));
    std::vector<std::vector<std::string>> out;
    for (a.goTop(); !a.eof(); a.skip()) {
      std::vector<std::string> r;
      // Stored texts are padded to the field width, so trimming lets "Caracas" compare equal to
      // what was typed.
      for (const std::string& f : fields) r.push_back(rt::trimRight(a.field(f).asText()));
      out.push_back(r);
    }
    a.close();
    return out;
  }

  void addAgency(const std::vector<std::pair<std::string, std::string>>& fields) {
    rt::WorkArea a(s.t.names());
    ASSERT_TRUE(a.open("AGENCIA", rt::OpenMode::Shared));
    // append adds a blank record and only the listed fields are set. The other texts stay empty,
    // which the stored-texts test relies on for the entries it leaves alone.
    ASSERT_TRUE(a.append());
    for (const auto& [name, value] : fields) a.setField(name, rt::Value::text(value));
    a.close();
  }

  // A missing TIP_TICK.MEM is the state the leave cases expect, and with no file the screen starts
  // at type 2.
  bool hasTypeFile() const { return rt::fs::exists(s.t.names(), "TIP_TICK.MEM"); }
  void writeType(double type) {
    rt::Variables vars;
    // The type is kept under TIPTIC. Tests store 1, a known type, or 5, which no sample row
    // belongs to.
    vars.set("TIPTIC", rt::Value::number(type));
    ASSERT_TRUE(rt::memfile::save(s.t.names(), "TIP_TICK", vars).ok);
  }
  double storedType() {
    rt::Variables vars;
    EXPECT_TRUE(rt::memfile::restore(s.t.names(), "TIP_TICK.MEM", vars).ok);
    return vars.get("TIPTIC").asNumber();
  }
};

// Enter through the entries from `from` (1-based) past entry 15, to the confirmation.
void enterToEnd(Fixture& f, int from) {
  // This presses 16 - from Enters: from 3 it presses 13, which walks entries 3 to 15 and one step
  // past the last, onto the confirmation.
  for (int i = from; i <= 15; ++i) f.h.press(key::Enter);
}

// These are entries 1 to 3 and the last text. The yes test shows that what is typed at entry 15
// lands in MENSAJE_B5.
const std::vector<std::string> kNames{"NOMBRE1", "NOMBRE2", "VENDEDOR", "MENSAJE_B5"};

TEST(TicketDesign, LabelsPreviewAndFrameOnAnEmptyTable) {
  Fixture f;
  // With no keys queued, the screen waits at entry 1, so this test reads the first drawing of the
  // screen.
  ASSERT_FALSE(f.run());
  EXPECT_NE(f.h.shownRowText(0).find("Dise\xa4o del Ticket"), std::string::npos);
  const std::vector<std::pair<int, std::string>> labels{{2, " Nombre de"}, {3, "la Agencia"}, {4, "  Taquilla"},
                                                        {5, "     Texto"}, {10, "     Texto"}, {18, "     Texto"},
                                                        {21, "     Texto"}};
  for (const auto& [row, text] : labels) EXPECT_EQ(f.shown(row, 19, 10), text) << row;
  EXPECT_EQ(f.shown(11, 19, 10), std::string(10, ' '));
  EXPECT_EQ(f.shown(12, 34, 7), "CARACAS");
  EXPECT_EQ(f.shown(13, 34, 18), "146x  50  567x  50");  // no TIP_TICK.MEM: type 2
  EXPECT_EQ(f.shown(15, 34, 15), "Serial : 000001");
  EXPECT_EQ(f.shown(16, 35, 13), "\xb3\xdd\xb3\xb3\xde\xde\xb3\xb3\xb3\xdd\xb3\xdd\xde");
  EXPECT_EQ(f.shown(17, 32, 20), "99/99/99 99:99:99 AM");
  EXPECT_EQ(f.shown(22, 30, 1), "\xc0");
  EXPECT_EQ(f.shown(22, 73, 1), "\xd9");
  EXPECT_EQ(f.shown(12, 30, 1), "\xb3");
  EXPECT_EQ(f.shown(12, 73, 1), "\xb3");
  // The cursor sits on the first text at row 2, column 32, the place where stored names are shown.
  EXPECT_EQ(f.s.t.screen().cursorRow(), 2);
  EXPECT_EQ(f.s.t.screen().cursorCol(), 32);
  EXPECT_EQ(f.s.g.tiptic, 2);
}

TEST(TicketDesign, YesOnAnEmptyTableAppendsTheRecordAndSavesTheType) {
  Fixture f;
  f.h.type("Agencia {El Sol}");  // typed as is: no upper case, markup kept
  f.h.press(key::Enter);
  f.h.type("Caracas");
  f.h.press(key::Down);
  f.h.type("Taquilla 1");
  enterToEnd(f, 3);
  f.h.type("Hola");  // never reached: the confirmation waits for Enter
  ASSERT_FALSE(f.run());
  EXPECT_NE(f.h.shownRowText(23).find("Es correcto ?"), std::string::npos);

  Fixture g;
  g.h.type("Agencia {El Sol}");
  g.h.press(key::Enter);
  g.h.type("Caracas");
  g.h.press(key::Down);
  g.h.type("Taquilla 1");
  // Stopping at 14 gives twelve Enters, from entry 3 to entry 15, so "Gracias" is typed into the
  // last text before the two Enters.
  for (int i = 3; i < 15; ++i) g.h.press(key::Enter);
  g.h.type("Gracias");
  g.h.press({key::Enter, key::Enter});  // past entry 15, then " Sí "
  ASSERT_TRUE(g.run());
  EXPECT_EQ(g.records(kNames),
            (std::vector<std::vector<std::string>>{{"Agencia {El Sol}", "Caracas", "Taquilla 1", "Gracias"}}));
  EXPECT_EQ(rt::trimRight(g.s.g.nom1), "Agencia {El Sol}");
  EXPECT_EQ(rt::trimRight(g.s.g.nom2), "Caracas");
  EXPECT_EQ(rt::trimRight(g.s.g.taquilla), "Taquilla 1");
  ASSERT_TRUE(g.hasTypeFile());
  EXPECT_EQ(g.storedType(), 2);
  // Tab is bound only while the screen runs and is unbound again once it returns.
  EXPECT_FALSE(g.s.t.keyboard().hotKeys().bound(key::Tab));
}

struct LeaveCase {
  const char* name;
  std::vector<int> keys;
};

class LeavingWithoutSaving : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(LeavingWithoutSaving, WritesNothing) {
  Fixture f;
  f.s.g.nom1 = "ANTES";
  f.h.type("Nueva");
  // These keys follow "Nueva" typed into entry 1, so each case leaves with an unsaved change.
  for (int k : GetParam().keys) f.h.press(k);
  ASSERT_TRUE(f.run());
  EXPECT_TRUE(f.records(kNames).empty());
  EXPECT_FALSE(f.hasTypeFile());
  // The session's names change only on " Sí ", so the value set before the run survives.
  EXPECT_EQ(f.s.g.nom1, "ANTES");
  EXPECT_FALSE(f.s.t.keyboard().hotKeys().bound(key::Tab));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, LeavingWithoutSaving,
    ::testing::Values(LeaveCase{"EscAtAText", {key::Enter, key::Enter, key::Esc}},
                      LeaveCase{"UpAtTheFirstThenNo", {key::Up, key::Right, key::Enter}},
                      LeaveCase{"UpAtTheFirstThenEsc", {key::Up, key::Esc}},
                      LeaveCase{"PastTheLastThenNo", {key::Enter, key::Enter, key::Enter, key::Enter, key::Enter,
                                                      key::Enter, key::Enter, key::Enter, key::Enter, key::Enter,
                                                      key::Enter, key::Enter, key::Enter, key::Enter, key::Enter,
                                                      key::Right, key::Enter}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TicketDesign, StoredTextsAreShownAndTheFirstRecordRewritten) {
  {
    Fixture f;
    f.addAgency({{"NOMBRE1", "LOTERIAS LA SUERTE"}, {"MENSAJE_B3", "SUERTE"}, {"MENSAJE_B5", "FIN"}});
    ASSERT_FALSE(f.run());
    EXPECT_EQ(f.shown(2, 32, 18), "LOTERIAS LA SUERTE");
    EXPECT_EQ(f.shown(14, 32, 6), "SUERTE");
    EXPECT_EQ(f.shown(21, 32, 3), "FIN");
  }
  Fixture f;
  f.addAgency({{"NOMBRE1", "LOTERIAS LA SUERTE"}, {"NOMBRE2", "DOS"}, {"MENSAJE_B5", "FIN"}});
  f.h.press({key::Down, key::Down});
  f.h.type("Taquilla 9");
  // Two Downs reach entry 3. Three Ups go 3, 2, 1 and then past the first entry to the
  // confirmation.
  f.h.press({key::Up, key::Up, key::Up});  // back to entry 1 and up: the confirmation
  f.h.press(key::Enter);
  ASSERT_TRUE(f.run());
  // Texts not edited keep their stored values, so NOMBRE2 stays "DOS". The existing record is
  // rewritten, not joined by a second one.
  EXPECT_EQ(f.records(kNames),
            (std::vector<std::vector<std::string>>{{"LOTERIAS LA SUERTE", "DOS", "Taquilla 9", "FIN"}}));
}

TEST(TicketDesign, FillingATextToItsLastPlaceStaysOnTheEntry) {
  Fixture f;
  f.h.type(std::string(40, 'x'));
  ASSERT_FALSE(f.run());
  // Typing to the last place does not move on to the next entry.
  EXPECT_EQ(f.s.t.screen().cursorRow(), 2);
}

TEST(TicketDesign, TabSwitchesTheTypeAndRedrawsTheSampleBets) {
  {
    Fixture f;
    f.h.type("Ab");
    f.h.press(key::Tab);
    ASSERT_FALSE(f.run());
    // Tab flips the type: one press from the default 2 gives 1, and two presses come back to 2.
    EXPECT_EQ(f.s.g.tiptic, 1);
    // Type 1 shows a single sample bet on row 13, where type 2 shows two.
    EXPECT_EQ(f.shown(12, 31, 42), std::string(3, ' ') + "CARACAS" + std::string(32, ' '));
    EXPECT_EQ(f.shown(13, 31, 42), std::string(6, ' ') + "143 x  50" + std::string(27, ' '));
    EXPECT_EQ(f.shown(13, 30, 1), "\xb3");  // the frame stays whole
    EXPECT_EQ(f.shown(13, 73, 1), "\xb3");
    EXPECT_EQ(f.shown(2, 32, 2), "Ab");  // editing goes on with what was typed
  }
  Fixture f;
  f.h.press({key::Tab, key::Tab});
  ASSERT_FALSE(f.run());
  EXPECT_EQ(f.s.g.tiptic, 2);
  EXPECT_EQ(f.shown(13, 31, 42), std::string(3, ' ') + "146x  50  567x  50" + std::string(21, ' '));
}

TEST(TicketDesign, StoredTypeOneAndAnUnknownType) {
  {
    Fixture f;
    f.writeType(1);
    ASSERT_FALSE(f.run());
    EXPECT_EQ(f.shown(13, 37, 8), "143 x 50");
  }
  Fixture f;
  f.writeType(5);
  f.h.press(key::Tab);
  ASSERT_FALSE(f.run());
  EXPECT_EQ(f.s.g.tiptic, 1);  // the first Tab makes it 1
}

TEST(TicketDesign, TabThenEscKeepsTheSwitchForTheRunButNotTheFile) {
  Fixture f;
  f.writeType(1);
  f.h.press({key::Tab, key::Esc});
  ASSERT_TRUE(f.run());
  // The switch changes the session's type for this run, but Esc leaves without writing the file.
  EXPECT_EQ(f.s.g.tiptic, 2);
  EXPECT_EQ(f.storedType(), 1);
  // Opening the screen again brings back the stored type.
  f.h.press(key::Esc);
  ASSERT_TRUE(f.run());
  EXPECT_EQ(f.s.g.tiptic, 1);
}

TEST(TicketDesign, TabThenYesStoresTheSwitchedType) {
  Fixture f;
  // Tab switches to 1, Up from entry 1 opens the confirmation, and Enter on " Sí " saves both the
  // record and the type.
  f.h.press({key::Tab, key::Up, key::Enter});
  ASSERT_TRUE(f.run());
  EXPECT_EQ(f.storedType(), 1);
  EXPECT_EQ(f.records({"NOMBRE1"}).size(), 1u);
}

}  // namespace
