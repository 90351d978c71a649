// The receiving phone numbers screen: the first entry of an empty table, browsing with its beeps
// and scrolling, changing a record, adding one, and the fixed parts of the layout.
#include <gtest/gtest.h>

#include "exchange/phonenumbers.h"
#include "fixture.h"

namespace exchangetest {
namespace {

using rt::key::Down;
using rt::key::Enter;
using rt::key::Esc;
using rt::key::Ins;
using rt::key::Up;

std::string phone(int k) { return "0212-555" + std::to_string(1000 + k); }

void phones(Fixture& f, int count) {
  for (int k = 1; k <= count; ++k)
    f.add("TELEFONO", {{"NUMERO", T(phone(k))}, {"DESCRIPCIO", T("RECEPTOR " + std::to_string(k))}});
}

std::vector<std::string> stored(Fixture& f) {
  std::vector<std::string> out;
  for (const Record& r : f.records("TELEFONO"))
    out.push_back(rt::trimRight(text(r, "NUMERO")) + "|" + rt::trimRight(text(r, "DESCRIPCIO")));
  return out;
}

size_t bells(Fixture& f) { return f.h.keys().sounds().size(); }

TEST(PhoneTable, AnEmptyTableStartsOnTheFirstEntry) {
  Fixture f;
  f.h.press(Esc);
  EXPECT_FALSE(f.runUntilWait([&] { exchange::editPhoneNumbers(f.s); }));
  f.h.press(Enter);  // a blank number ends the screen too
  EXPECT_FALSE(f.runUntilWait([&] { exchange::editPhoneNumbers(f.s); }));
  EXPECT_TRUE(stored(f).empty());

  f.h.type("0212-5551234");
  f.h.press(Enter);
  f.h.type("central");
  f.h.press(Enter);
  EXPECT_TRUE(f.runUntilWait([&] { exchange::editPhoneNumbers(f.s); }));
  EXPECT_EQ(stored(f), std::vector<std::string>{"0212-5551234|CENTRAL"});
  EXPECT_EQ(f.at(7, 5, 12), "0212-5551234");
  EXPECT_EQ(f.at(7, 51, 7), "CENTRAL");
  EXPECT_EQ(f.h.attr(7, 5), rt::firstPairAttr(f.s.g.colpromt));
}

TEST(PhoneTable, LayoutAndBrowsingWithScrollAndBeeps) {
  Fixture f;
  phones(f, 12);
  EXPECT_TRUE(f.runUntilWait([&] { exchange::editPhoneNumbers(f.s); }));
  EXPECT_EQ(f.at(8, 5, 56), rt::padRight(phone(2), 44) + " RECEPTOR 2 ");  // a listed row
  EXPECT_EQ(f.at(17, 5, 12), phone(11));

  f.h.press({Up});  // on the first record: a beep
  for (int k = 0; k < 11; ++k) f.h.press(Down);
  f.h.press(Down);  // past the last: a beep
  EXPECT_TRUE(f.runUntilWait([&] { exchange::editPhoneNumbers(f.s); }));
  EXPECT_EQ(bells(f), 2u);
  EXPECT_NE(f.at(3, 4, 68).find("Tabla de Vendedores"), std::string::npos);
  EXPECT_EQ(f.at(5, 5, 66), std::string(19, ' ') + "N\xa3mero" + std::string(19, ' ') + "\xb3      NOMBRE         ");
  EXPECT_EQ(f.at(6, 4, 68), "\xc3" + std::string(66, '\xc4') + "\xb4");
  EXPECT_EQ(f.at(18, 4, 68), "\xc3" + std::string(66, '\xc4') + "\xb4");
  EXPECT_EQ(f.at(17, 5, 12), phone(12));  // scrolled: the twelfth on row 17
  EXPECT_EQ(f.at(7, 5, 12), phone(2));
  EXPECT_EQ(f.h.attr(17, 5), rt::firstPairAttr(f.s.g.colpromt));
}

TEST(PhoneTable, EnterChangesTheRecordAndABlankDescriptionIsAskedAgain) {
  Fixture f;
  phones(f, 3);
  f.add("TELEFONO", {{"NUMERO", T("0416-0000000")}, {"DESCRIPCIO", T("")}});
  f.h.press({Down, Down, Down, Enter, Enter, Enter});  // the fourth has no description
  EXPECT_TRUE(f.runUntilWait([&] { exchange::editPhoneNumbers(f.s); }));
  EXPECT_EQ(f.shown(18, 38, 11), "Modificando");
  EXPECT_EQ(f.h.shownRowText(19).substr(51, 20), std::string(20, ' '));
  EXPECT_EQ(f.h.keys().cursorCol(), 51);  // still in the description field
  EXPECT_EQ(stored(f)[3], "0416-0000000|");

  // Enter then Esc on the number: nothing written.
  f.h.press({Down, Enter, Esc, Esc});
  exchange::editPhoneNumbers(f.s);
  EXPECT_EQ(stored(f)[1], phone(2) + "|RECEPTOR 2");

  f.h.press({Down, Enter});
  f.h.type("0414-1112233");
  f.h.press(Enter);
  f.h.type("valencia 9");
  f.h.press({Enter, Esc});
  exchange::editPhoneNumbers(f.s);
  EXPECT_EQ(stored(f)[1], "0414-1112233|VALENCIA 9");
  EXPECT_EQ(f.at(8, 51, 10), "VALENCIA 9");
}

TEST(PhoneTable, InsAddsARecordHighlightedBelowWhileTheListHasRoom) {
  Fixture f;
  phones(f, 3);
  f.h.press({Down, Down, Ins});
  f.h.type("0241-9990000");
  f.h.press(Enter);
  f.h.type("nueva");
  f.h.press(Enter);
  EXPECT_TRUE(f.runUntilWait([&] { exchange::editPhoneNumbers(f.s); }));
  EXPECT_EQ(stored(f).back(), "0241-9990000|NUEVA");
  EXPECT_EQ(f.at(10, 5, 12), "0241-9990000");
  EXPECT_EQ(f.h.attr(10, 5), rt::firstPairAttr(f.s.g.colpromt));

  // A number blank in its first 20 characters stores nothing.
  f.h.press({Ins, Enter, Esc});
  exchange::editPhoneNumbers(f.s);
  EXPECT_EQ(stored(f).size(), 4u);
}

TEST(PhoneTable, WithElevenRecordsTheHighlightStaysWhereInsWasPressed) {
  Fixture f;
  phones(f, 10);
  f.h.press(Ins);
  f.h.type("0241-9990000");
  f.h.press(Enter);
  f.h.type("once");
  f.h.press(Enter);
  EXPECT_TRUE(f.runUntilWait([&] { exchange::editPhoneNumbers(f.s); }));
  EXPECT_EQ(stored(f).size(), 11u);
  EXPECT_EQ(f.at(7, 5, 12), phone(1));
  EXPECT_EQ(f.h.attr(7, 5), rt::firstPairAttr(f.s.g.colpromt));
}

}  // namespace
}  // namespace exchangetest
