// The phone guide driven by scripted keys: only the manager sees it, the highlighted entry's
// address on rows 21 and 22, the search by name and then by number, Enter and Esc.
#include "shell/phoneguide.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picklistfixture.h"
#include "runtime/expr/expression.h"
#include "runtime/keys/keys.h"

namespace {

using picklisttest::attrOf;
using picklisttest::Contact;
using picklisttest::PickListFixture;
namespace key = rt::key;

// Name order is ANA, BETO, CARLA, but number order is 0212 ANA, 0241 CARLA, 0414 BETO. The
// number-search tests rely on the two orders being different.
const std::vector<Contact> kGuide = {
    {"ANA PEREZ", "0212-5551234", "AV. PRINCIPAL, EDIF. SOL", "CARACAS"},
    {"BETO RUIZ", "0414-1112233", "CALLE 2 CON 3", "VALENCIA"},
    {"CARLA DIAZ", "0241-8889900", "URB. EL PARQUE", "MARACAY"},
};

// Each character becomes its key code through unsigned char, so bytes above 127 stay positive. The
// trailing Enter submits the search.
std::vector<int> typed(const std::string& text) {
  std::vector<int> keys;
  for (char ch : text) keys.push_back(static_cast<unsigned char>(ch));
  keys.push_back(key::Enter);
  return keys;
}

// For every user type other than the manager, the guide returns at once: the screen is untouched
// and the scripted Esc is never read.
TEST(PhoneGuide, OnlyTheManagerSeesIt) {
  for (const char* type : {"VENDEDOR", "SUPERVISOR", "DESCARGA"}) {
    PickListFixture f;
    f.addContacts(kGuide);
    f.s.g.tipo_user = type;
    const std::string before = f.h.dump();
    f.h.press(key::Esc);
    shell::showPhoneGuide(f.s);
    EXPECT_EQ(f.h.dump(), before) << type;
    EXPECT_EQ(f.h.keys().scriptLeft(), 1u) << type;  // no key read
  }
}

// With no keys, runUntilWait stops at the guide's first key wait, and shown() reads the screen as
// it stood then. NOMBRE runs 40 columns from column 3, so its right separator sits at 43 and the
// telephone column starts at 44. The mark row is drawn under Nombre at the start.
TEST(PhoneGuide, WindowListAndTheFirstAddress) {
  PickListFixture f;
  f.addContacts(kGuide);
  ASSERT_TRUE(f.runUntilWait({}, [&] { shell::showPhoneGuide(f.s); }));
  EXPECT_NE(f.h.shownRowText(1).find("GUIA TELEFONICA"), std::string::npos);
  EXPECT_EQ(f.shown(2, 2, 1), "\xda");
  EXPECT_EQ(f.shown(2, 43, 1), "\xc2");  // NOMBRE is 40 wide
  EXPECT_EQ(f.shown(3, 3, 6), "Nombre");
  EXPECT_EQ(f.shown(3, 44, 8), "Telefono");
  EXPECT_EQ(f.shown(4, 3, 40), std::string(40, '\xdf'));
  EXPECT_EQ(f.shown(5, 3, 9), "ANA PEREZ");
  EXPECT_EQ(f.shown(5, 44, 12), "0212-5551234");
  EXPECT_EQ(f.shownAttr(5, 44), attrOf("W+/R"));
  EXPECT_EQ(f.shown(6, 3, 9), "BETO RUIZ");
  EXPECT_EQ(f.shown(19, 3, 9), "Buscar : ");
  EXPECT_EQ(f.shown(20, 2, 1), "\xc0");
  EXPECT_EQ(f.shown(21, 10, 24), "AV. PRINCIPAL, EDIF. SOL");
  EXPECT_EQ(f.shown(22, 10, 7), "CARACAS");
  EXPECT_NE(f.h.shownRowText(23).find("Esc"), std::string::npos);
  // The cursor waits in the search line, not where the address was written.
  EXPECT_EQ(f.h.keys().cursorRow(), 19);
  // "Buscar : " starts at column 3 and is nine wide, so the entry begins at column 12.
  EXPECT_EQ(f.h.keys().cursorCol(), 12);
}

// One key script and the two address lines expected on rows 21 and 22 after it.
struct AddressCase {
  const char* what;
  std::vector<int> keys;
  std::string line1;
  std::string line2;
};

class PhoneGuideAddress : public ::testing::TestWithParam<AddressCase> {};

// Comparing 60 padded columns also checks that a shorter address wipes out what a longer one left
// behind.
TEST_P(PhoneGuideAddress, RowsTwentyOneAndTwentyTwoFollowTheBar) {
  const AddressCase& c = GetParam();
  PickListFixture f;
  f.addContacts(kGuide);
  ASSERT_TRUE(f.runUntilWait(c.keys, [&] { shell::showPhoneGuide(f.s); }));
  EXPECT_EQ(f.shown(21, 10, 60), rt::padRight(c.line1, 60)) << c.what;
  EXPECT_EQ(f.shown(22, 10, 60), rt::padRight(c.line2, 60)) << c.what;
}

// "CAR" is typed and then Entered, and it finds CARLA DIAZ by name.
INSTANTIATE_TEST_SUITE_P(
    Keys, PhoneGuideAddress,
    ::testing::Values(AddressCase{"down one entry", {key::Down}, "CALLE 2 CON 3", "VALENCIA"},
                      AddressCase{"down and up again", {key::Down, key::Down, key::Up}, "CALLE 2 CON 3", "VALENCIA"},
                      AddressCase{"Enter leaves the guide open", {key::Down, key::Down, key::Enter}, "URB. EL PARQUE", "MARACAY"},
                      AddressCase{"a name found", typed("CAR"), "URB. EL PARQUE", "MARACAY"}));

// No name starts with "0241", so the search falls to the number order and the page begins at
// CARLA. Only BETO follows, and row 7 stays blank. The mark moves under the 20-wide telephone
// column, and the name column gets a plain line.
TEST(PhoneGuide, DigitsNoNameBeginsWithSearchTheNumbers) {
  PickListFixture f;
  f.addContacts(kGuide);
  ASSERT_TRUE(f.runUntilWait(typed("0241"), [&] { shell::showPhoneGuide(f.s); }));
  // Reordered by number: 0212, 0241, 0414; the page starts with the one found.
  EXPECT_EQ(f.shown(5, 3, 10), "CARLA DIAZ");
  EXPECT_EQ(f.shown(6, 3, 9), "BETO RUIZ");
  EXPECT_EQ(f.shown(7, 3, 9), std::string(9, ' '));
  EXPECT_EQ(f.shown(4, 44, 20), std::string(20, '\xdf'));  // the mark under "Telefono"
  EXPECT_EQ(f.shown(4, 3, 3), std::string(3, '\xc4'));
  EXPECT_EQ(f.shown(21, 10, 14), "URB. EL PARQUE");
}

// With no match in either order, the tone sounds and the list shows the number order from its top,
// which is the last order tried.
TEST(PhoneGuide, NothingFoundShowsTheGuideInNumberOrder) {
  PickListFixture f;
  f.addContacts(kGuide);
  ASSERT_TRUE(f.runUntilWait(typed("ZZZ"), [&] { shell::showPhoneGuide(f.s); }));
  EXPECT_EQ(f.shown(5, 3, 9), "ANA PEREZ");
  EXPECT_EQ(f.shown(6, 3, 10), "CARLA DIAZ");
  EXPECT_EQ(f.shown(7, 3, 9), "BETO RUIZ");
  EXPECT_EQ(f.h.keys().sounds(), (std::vector<rt::SoundEvent>{{700, 2}}));
}

// The list puts back what it covered; the guide's window stays until the caller (the menu) puts
// its own screen back.
TEST(PhoneGuide, EscClosesItAndEveryTable) {
  // Down and Enter leave the guide open, and Esc then ends it with every scripted key used. The
  // list rows and address are cleared while the title row stays. The colour is back to what was
  // set, and areas 1 to 3 are all closed.
  PickListFixture f;
  f.addContacts(kGuide);
  f.s.t.screen().setColour("N*/W,W+*/R");
  const std::string colour = f.s.t.screen().colourText();
  f.h.press({key::Down, key::Enter, key::Esc});
  shell::showPhoneGuide(f.s);
  EXPECT_EQ(f.h.keys().scriptLeft(), 0u);
  EXPECT_NE(f.h.rowText(1).find("GUIA TELEFONICA"), std::string::npos);
  EXPECT_EQ(f.h.text(3, 3, 6), "      ");
  EXPECT_EQ(f.h.text(21, 10, 13), "             ");
  EXPECT_EQ(f.s.t.screen().colourText(), colour);
  for (int n = 1; n <= 3; ++n) EXPECT_FALSE(f.s.t.areas().area(n).isOpen()) << n;
}

// Down then Del removes BETO RUIZ from GUIA_TEL; live() reads the table's file as it now stands.
TEST(PhoneGuide, TheManagerDeletesAnEntry) {
  PickListFixture f;
  f.addContacts(kGuide);
  f.h.press({key::Down, key::Del, key::Esc});
  shell::showPhoneGuide(f.s);
  EXPECT_EQ(f.live("GUIA_TEL", "NOMBRE"), (std::vector<std::string>{"ANA PEREZ", "CARLA DIAZ"}));
}

// With no contacts, Down and Del change nothing: row 5 is a blank highlighted bar and both address
// rows are blank.
TEST(PhoneGuide, AnEmptyGuideShowsABlankRowAndBlankAddress) {
  PickListFixture f;
  ASSERT_TRUE(f.runUntilWait({key::Down, key::Del}, [&] { shell::showPhoneGuide(f.s); }));
  EXPECT_EQ(f.shown(5, 3, 40), std::string(40, ' '));
  EXPECT_EQ(f.shownAttr(5, 3), attrOf("W+/R"));
  EXPECT_EQ(f.shown(21, 10, 60), std::string(60, ' '));
  EXPECT_EQ(f.shown(22, 10, 60), std::string(60, ' '));
}

// guideFunctions supplies DIREC and GUIAS for expressions. DIREC('0212') shows ANA PEREZ's address
// on row 21, gives its argument back unchanged and puts the cursor back at 3,4. GUIAS() gives an
// empty text.
TEST(PhoneGuide, DirecGivesItsValueBackAndGuiasNothing) {
  PickListFixture f;
  f.addContacts(kGuide);
  f.s.t.areas().select(1);
  f.s.t.use("GUIA_TEL", rt::OpenMode::Shared);
  const rt::expr::Functions fn = shell::guideFunctions(f.s);
  rt::expr::NoNames none;
  f.s.t.screen().setCursor(3, 4);
  EXPECT_EQ(rt::expr::Expression::compile("DIREC('0212')", fn, none).eval(none).asText(), "0212");
  EXPECT_EQ(f.h.text(21, 10, 24), "AV. PRINCIPAL, EDIF. SOL");
  EXPECT_EQ(f.s.t.screen().cursorRow(), 3);
  EXPECT_EQ(f.s.t.screen().cursorCol(), 4);
  EXPECT_EQ(rt::expr::Expression::compile("GUIAS()", fn, none).eval(none).asText(), "");
  // Closing every area keeps the shared GUIA_TEL from staying open after the test.
  f.s.t.areas().closeAll();
}

}  // namespace
