// The list header lines: typed in upper case into the agency record, Esc keeping what was left
// before it, the record locked while the form is open, and no agency record.
#include "settings/listheaders.h"

#include <gtest/gtest.h>

#include "runtime/keys/keys.h"
#include "tests/settings/fixture.h"

namespace {

namespace key = rt::key;
using settingstest::Fixture;

// Reads both header lines from the record AGENCIA opens on.
std::pair<std::string, std::string> lines(Fixture& f) {
  rt::WorkArea a(f.s.t.names());
  EXPECT_TRUE(a.open("AGENCIA", rt::OpenMode::Shared));
  return {rt::trimRight(a.field("NOMBRE_L1").asText()), rt::trimRight(a.field("NOMBRE_L2").asText())};
}

// Locks that record before writing both lines, and closes the table to let the lock go.
void setLines(Fixture& f, const std::string& l1, const std::string& l2) {
  rt::WorkArea a(f.s.t.names());
  ASSERT_TRUE(a.open("AGENCIA", rt::OpenMode::Shared));
  a.waitLock();
  a.setField("NOMBRE_L1", rt::Value::text(l1));
  a.setField("NOMBRE_L2", rt::Value::text(l2));
  a.close();
}

TEST(ListHeaders, WindowAndUpperCaseLinesStored) {
  Fixture f;
  f.h.type("agencia sol");
  f.h.press({key::Enter, key::Enter});
  ASSERT_TRUE(f.run(settings::editListHeaders));
  EXPECT_NE(f.h.shownRowText(3).find("Nombre de Ag. en Lista"), std::string::npos) << f.h.dump();
  EXPECT_EQ(f.shown(5, 20, 20), "Nombre de la agencia");
  // The field echoes the lowercase typing in upper case.
  EXPECT_EQ(f.shown(6, 20, 11), "AGENCIA SOL");
  EXPECT_EQ(lines(f), (std::pair<std::string, std::string>{"AGENCIA SOL", ""}));
}

TEST(ListHeaders, BothLinesAndClearing) {
  Fixture f;
  f.h.type("uno");
  f.h.press(key::Enter);
  f.h.type("dos");
  f.h.press(key::Enter);
  ASSERT_TRUE(f.run(settings::editListHeaders));
  EXPECT_EQ(lines(f), (std::pair<std::string, std::string>{"UNO", "DOS"}));
  // Both cleared (Del takes every character): the lists print the agency name again.
  for (int field = 0; field < 2; ++field) {
    // Each line holds three characters, so three Dels empty it.
    for (int i = 0; i < 3; ++i) f.h.press(key::Del);
    f.h.press(key::Enter);
  }
  ASSERT_TRUE(f.run(settings::editListHeaders));
  EXPECT_EQ(lines(f), (std::pair<std::string, std::string>{"", ""}));
}

TEST(ListHeaders, EscOnTheFirstFieldChangesNothingEscLaterKeepsTheFirst) {
  Fixture f;
  setLines(f, "A", "B");
  f.h.type("xyz");
  // Esc on the first field drops the typing, so "A" and "B" stay.
  f.h.press(key::Esc);
  ASSERT_TRUE(f.run(settings::editListHeaders));
  EXPECT_EQ(lines(f), (std::pair<std::string, std::string>{"A", "B"}));
  f.h.type("nuevo");
  f.h.press(key::Enter);
  f.h.type("otro");
  // Esc on the second field still keeps "NUEVO", which the Enter before it had taken.
  f.h.press(key::Esc);
  ASSERT_TRUE(f.run(settings::editListHeaders));
  EXPECT_EQ(lines(f), (std::pair<std::string, std::string>{"NUEVO", "B"}));
}

TEST(ListHeaders, RecordLockedWhileTheFormIsOpen) {
  Fixture f;
  f.h.type("x");
  // With close false, the screen's tables stay open while it waits on the field.
  ASSERT_FALSE(f.run(settings::editListHeaders, /*close=*/false));
  // A second terminal on the same data cannot lock the record until the first one's tables are
  // closed.
  auto other = rt::testing::Harness::sharing(f.h);
  rt::WorkArea a(other->terminal().names());
  ASSERT_TRUE(a.open("AGENCIA", rt::OpenMode::Shared));
  EXPECT_FALSE(a.lock());
  f.s.t.areas().closeAll();
  EXPECT_TRUE(a.lock());
}

TEST(ListHeaders, WithoutAnAgencyRecordNothingIsShown) {
  Fixture f;
  {
    rt::WorkArea a(f.s.t.names());
    ASSERT_TRUE(a.open("AGENCIA", rt::OpenMode::Exclusive));
    // zap leaves AGENCIA with no record, and the screen returns without drawing its window.
    a.zap();
  }
  ASSERT_TRUE(f.run(settings::editListHeaders));
  EXPECT_EQ(f.h.shownRowText(3).find("Nombre de Ag."), std::string::npos);
}

}  // namespace
