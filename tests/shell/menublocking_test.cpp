// The blocked lists of a user type read into numbers and turned into the enabled flags of menu
// arrays: positions and codes, vacant positions, and the lists read from USUARIOS.
#include "shell/menublocking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menufixture.h"
#include "runtime/value/text.h"
#include "shell/mainmenu.h"

namespace {

using shell::parseNumberList;
using shell::lastPositionOf;
using shell::blockMenuItems;
using shell::MenuItem;
using shell::MenuList;

struct ListCase {
  const char* list;
  std::vector<double> numbers;
};

TEST(MenuBlocking, ReadsOneNumberPerComma) {
  const ListCase cases[] = {
      {"4,5,", {4, 5}},
      {"4,5", {4}},  // text after the last comma is not read
      {" 4 , 5 ,", {4, 5}},
      {"", {}},
      {"   ", {}},
      {"0,", {0}},
      {"x,7y,", {0, 7}},
      {",,", {0, 0}},
      {"215,61,", {215, 61}},
      {"4.5,-3,", {4.5, -3}},
  };
  for (const ListCase& c : cases) EXPECT_EQ(parseNumberList(c.list), c.numbers) << '"' << c.list << '"';
}

TEST(MenuBlocking, FindsTheLastEqualNumber) {
  EXPECT_EQ(lastPositionOf({4, 5, 4}, 4), 3);
  EXPECT_EQ(lastPositionOf({4, 5, 4}, 5), 2);
  EXPECT_EQ(lastPositionOf({4, 5, 4}, 6), 0);
  EXPECT_EQ(lastPositionOf({}, 0), 0);
}

MenuList items(int count) {
  MenuList out;
  for (int i = 1; i <= count; ++i) out.push_back(MenuItem{"item " + std::to_string(i)});
  return out;
}

std::vector<bool> flags(const MenuList& l) {
  std::vector<bool> out;
  for (const MenuItem& it : l) out.push_back(it.enabled);
  return out;
}

struct BlockCase {
  int menu;
  const char* list;
  std::vector<bool> enabled;  // of a six-element array
};

TEST(MenuBlocking, FlagsFollowPositionsAndCodes) {
  const BlockCase cases[] = {
      {0, "4,5,", {true, true, true, false, false, true}},
      {0, "4,5", {true, true, true, false, false, true}},
      {0, " 4 , 5 ", {true, true, true, false, false, true}},
      {0, "", {true, true, true, true, true, true}},
      {0, "     ", {true, true, true, true, true, true}},
      {0, "0,", {true, true, true, true, true, true}},
      {0, "13,", {true, true, true, true, true, true}},  // the bar has no entry 13
      {0, "2,2,", {true, false, true, true, true, true}},
      {2, "27,", {true, true, true, true, true, true}},   // six items: no position 7
      {2, "23,26", {true, true, false, true, true, false}},
      {0, "3.5,4.0,", {true, true, true, false, true, true}},  // 3.5 is no code
      {2, "2,", {true, true, true, true, true, true}},    // no item code has one digit
      {1, "13,", {true, true, false, true, true, true}},
      {3, "13,", {true, true, true, true, true, true}},
  };
  for (const BlockCase& c : cases)
    EXPECT_EQ(flags(blockMenuItems(items(6), c.menu, c.list)), c.enabled) << c.menu << " \"" << c.list << '"';
}

TEST(MenuBlocking, TwoDigitPositionsMakeThreeDigitCodes) {
  MenuList l = blockMenuItems(items(15), 2, "215,");
  for (int p = 1; p <= 15; ++p) EXPECT_EQ(l[p - 1].enabled, p != 15) << p;
  l = blockMenuItems(items(15), 2, "27,215");  // the missing last comma is supplied
  for (int p = 1; p <= 15; ++p) EXPECT_EQ(l[p - 1].enabled, p != 7 && p != 15) << p;
  l = blockMenuItems(items(15), 21, "215,");   // menu 21, position 5 is code 215 as well
  EXPECT_FALSE(l[4].enabled);
}

TEST(MenuBlocking, ResultDependsOnTheListAloneAndKeepsTexts) {
  MenuList l = items(3);
  l[1].enabled = false;
  MenuList out = blockMenuItems(l, 0, "3");
  EXPECT_EQ(flags(out), (std::vector<bool>{true, true, false}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i].text, l[i].text);
}

TEST(MenuBlocking, VacantPositionStaysDisabled) {
  MenuList l = items(12);
  l[10] = MenuItem{"", true, true};
  for (const char* list : {"", "511,", "512,"}) {
    MenuList out = blockMenuItems(l, 5, list);
    EXPECT_FALSE(out[10].enabled) << list;
    EXPECT_TRUE(out[10].vacant);
    EXPECT_EQ(out[11].enabled, std::string(list) != "512,");
  }
}

// The main menu's arrays through the blocking of each user type of the installation.
TEST(MenuBlocking, MainMenuPosteosPositionElevenNeverShows) {
  menutest::MenuFixture f;
  for (const char* acc2 : {"", "41,", "511,", "516,520,"}) {
    f.s.g.no_acc2 = acc2;
    shell::PullDownMenu m = shell::mainMenuLists(f.s);
    ASSERT_EQ(m.dropDowns.size(), 6u);
    ASSERT_EQ(m.dropDowns[4].size(), 20u);
    EXPECT_FALSE(m.dropDowns[4][10].enabled) << acc2;
    EXPECT_TRUE(m.dropDowns[4][11].enabled) << acc2;  // the separator at 12 keeps its code
  }
}

TEST(MenuBlocking, MainMenuCodesOfOneType) {
  menutest::MenuFixture f;
  f.s.g.no_acc1 = "2,";
  f.s.g.no_acc2 = "61,31";  // the last comma is supplied
  shell::PullDownMenu m = shell::mainMenuLists(f.s);
  EXPECT_FALSE(m.bar[1].enabled);
  EXPECT_TRUE(m.bar[0].enabled && m.bar[2].enabled && m.bar[5].enabled);
  EXPECT_FALSE(m.dropDowns[5][0].enabled);  // "Del Programa"
  EXPECT_TRUE(m.dropDowns[5][2].enabled);
  EXPECT_FALSE(m.dropDowns[2][0].enabled);  // "Lista del dia" alone
  EXPECT_TRUE(m.dropDowns[2][1].enabled);
}

TEST(MenuBlocking, ListsOfAUserTypeComeFromUsuarios) {
  menutest::MenuFixture f;
  auto seller = shell::findUserLists(f.s, "VENDEDOR");
  ASSERT_TRUE(seller.has_value());
  EXPECT_EQ(seller->noAcc1.substr(0, 6), "1,4,5,");
  auto manager = shell::findUserLists(f.s, "GERENTE");
  ASSERT_TRUE(manager.has_value());
  EXPECT_EQ(manager->noAcc1, std::string(20, ' '));
  EXPECT_FALSE(shell::findUserLists(f.s, "NADIE").has_value());
  // Every table is closed afterwards.
  EXPECT_FALSE(f.s.t.areas().area(1).isOpen());
}

TEST(MenuBlocking, ASeekFindsTheFirstNameBeginningWithTheType) {
  menutest::MenuFixture f;
  f.empty("USUARIOS", "NOMBRE");
  f.append("USUARIOS", {{"NOMBRE", rt::Value::text("VENDEDOR2")}, {"NO_ACCESO1", rt::Value::text("3,")}});
  auto lists = shell::findUserLists(f.s, "VENDEDOR");
  ASSERT_TRUE(lists.has_value());
  EXPECT_EQ(rt::trim(lists->noAcc1), "3,");
}

}  // namespace
