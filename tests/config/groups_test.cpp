// "Grupos de Loterias" driven by scripted keys: a group entered with priorities, a group changed
// in place, the list's moves and scrolling, the refusals without a message, the priority panel,
// the stored records and both index files; and the equivalences heading.
#include "config/groups.h"

#include <gtest/gtest.h>

#include "lotteriesfixture.h"
#include "runtime/fs/fs.h"
#include "runtime/keys/keys.h"

namespace {

using lotteriestest::Fixture;
using lotteriestest::N;
using lotteriestest::T;
using lotteriestest::text;
namespace key = rt::key;

class Groups : public ::testing::Test {
 protected:
  Groups() {
    f.buildIndexes();
    for (const char* code : {"AAA", "BBB", "CCC", "DDD", "EEE", "FFF", "GGG", "HHH", "III"})
      f.addLottery(code, std::string("LOTERIA ") + code + "   \xb3", "08:00A", "08:00P");
  }

  void addGroupRecords(const std::vector<std::tuple<std::string, std::string, int>>& rows) {
    std::vector<lotteriestest::Fields> recs;
    for (const auto& [g, l, p] : rows) recs.push_back({{"GRUPO", T(g)}, {"LOTERIA", T(l)}, {"PRIORIDAD", N(p)}});
    f.add("GRUPOS", {"GRUPOS", "PRIORIDA"}, recs);
  }

  // (group, lottery, priority) of every record in record order.
  std::vector<std::tuple<std::string, std::string, int>> stored() {
    std::vector<std::tuple<std::string, std::string, int>> out;
    for (const auto& r : f.records("GRUPOS"))
      out.emplace_back(text(r, "GRUPO"), text(r, "LOTERIA"), static_cast<int>(r.at("PRIORIDAD").asNumber()));
    return out;
  }

  std::vector<std::string> indexKeys(const std::string& file) {
    std::vector<std::string> out;
    for (const auto& [k, recno] : f.keys(file)) out.push_back(k + "@" + std::to_string(recno));
    return out;
  }

  // The panel's names (rows 8 to 15, column 43) as the user saw them.
  std::vector<std::string> panel() {
    std::vector<std::string> out;
    for (int row = 8; row <= 15; ++row) out.push_back(rt::trimRight(f.shown(row, 43, 14)));
    return out;
  }

  Fixture f;
};

using Rows = std::vector<std::tuple<std::string, std::string, int>>;

TEST_F(Groups, ANewGroupWithPrioritiesIsStoredAndThePanelShowsTheNewOrder) {
  f.h.type("a");          // the group code, upper-cased
  f.h.type("BBB2");       // code and priority fill their fields
  f.h.type("AAA1");
  f.h.type("CCC0");
  f.h.press({key::Esc, key::Enter});  // end of the editing, " Sí "
  ASSERT_TRUE(f.runUntilWait([&] { config::editLotteryGroups(f.s); }));  // back at the group code

  EXPECT_EQ(stored(), (Rows{{"A", "BBB", 2}, {"A", "AAA", 1}, {"A", "CCC", 0}}));
  EXPECT_EQ(indexKeys("GRUPOS.NTX"), (std::vector<std::string>{"A0@3", "A1@2", "A2@1"}));
  EXPECT_EQ(f.keys("PRIORIDA.NTX").size(), 3u);
  EXPECT_EQ(f.keys("PRIORIDA.NTX")[0].second, 3u);  // priority 0 first, then 1 and 2
  EXPECT_EQ(f.keys("PRIORIDA.NTX")[1].second, 2u);
  EXPECT_EQ(panel(), (std::vector<std::string>{"LOTERIA AAA", "LOTERIA BBB", "", "", "", "", "", ""}));
  EXPECT_EQ(f.shown(9, 24, 3), "   ");  // the list was cleared
  EXPECT_EQ(f.shown(6, 31, 1), "A");
}

TEST_F(Groups, ChangingAGroupRewritesItsOwnRecordsInOrderAndAppendsTheRest) {
  addGroupRecords({{"A", "AAA", 1}, {"B", "DDD", 4}, {"A", "BBB", 2}});
  f.h.type("A");
  f.h.press({key::Enter});  // AAA kept ...
  f.h.type("5");            // ... with priority 5
  f.h.type("EEE3");         // BBB replaced by EEE
  f.h.type("FFF6");         // a new entry
  f.h.press({key::Esc, key::Enter, key::Esc});
  config::editLotteryGroups(f.s);
  EXPECT_EQ(stored(), (Rows{{"A", "AAA", 5}, {"B", "DDD", 4}, {"A", "EEE", 3}, {"A", "FFF", 6}}));
  EXPECT_EQ(indexKeys("GRUPOS.NTX"), (std::vector<std::string>{"A3@3", "A5@1", "A6@4", "B4@2"}));
  EXPECT_FALSE(f.s.t.areas().area(2).isOpen());
}

TEST_F(Groups, TheGroupIsLoadedInPriorityOrderAndThePanelShowsTheFirstEight) {
  addGroupRecords({{"A", "CCC", 3}, {"A", "AAA", 1}, {"B", "BBB", 2}, {"B", "III", 0}, {"C", "DDD", 4},
                   {"C", "EEE", 5}, {"C", "FFF", 6}, {"C", "GGG", 7}, {"C", "HHH", 8}, {"C", "III", 9},
                   {"X", "ZZZ", 1}});
  f.h.type("A");
  ASSERT_TRUE(f.runUntilWait([&] { config::editLotteryGroups(f.s); }));
  EXPECT_EQ(f.shown(9, 24, 3), "AAA");
  EXPECT_EQ(f.shown(9, 32, 1), "1");
  EXPECT_EQ(f.shown(10, 24, 3), "CCC");
  EXPECT_EQ(f.shown(10, 32, 1), "3");
  EXPECT_EQ(f.shown(11, 24, 3), "   ");
  // Priority 0 never shows; a code LOTERIAS does not hold takes a blank row; eight rows at most.
  std::vector<std::string> p = panel();
  EXPECT_EQ(p.size(), 8u);
  EXPECT_TRUE(p[0] == "LOTERIA AAA" || p[0] == "") << p[0];
  EXPECT_TRUE(p[1] == "LOTERIA AAA" || p[1] == "") << p[1];
  EXPECT_EQ(p[2], "LOTERIA BBB");
  EXPECT_EQ(p[3], "LOTERIA CCC");
  EXPECT_EQ(p[7], "LOTERIA GGG");
  EXPECT_EQ(f.shown(8, 41, 2), "1.");
  EXPECT_EQ(f.shown(8, 23, 13), " Lot \xb3 Prior ");
  EXPECT_EQ(f.shown(7, 41, 17), "   PRIORIDADES   ");
  EXPECT_NE(f.h.shownRowText(4).find("Grupos de Loterias"), std::string::npos);
}

TEST_F(Groups, UnknownOrBlankOrLowerCaseCodesAreAskedAgainWithoutAMessage) {
  f.h.type("A");
  f.h.type("aaa");
  f.h.press(key::Enter);   // lower case: not found, same row
  f.h.press(key::Enter);   // blank: asked again
  f.h.type("ZZZ");         // not in LOTERIAS
  f.h.type("BBB7");
  f.h.press({key::Esc, key::Enter, key::Esc});
  config::editLotteryGroups(f.s);
  EXPECT_EQ(stored(), (Rows{{"A", "BBB", 7}}));
}

TEST_F(Groups, EscInThePriorityLeavesTheEntryAndNoAnswerWritesNothing) {
  addGroupRecords({{"A", "AAA", 1}});
  f.h.type("A");
  f.h.type("BBB");
  f.h.press(key::Esc);     // in the priority: the entry stays AAA 1
  f.h.press(key::Esc);     // end of the editing
  f.h.press({key::Right, key::Enter});  // " No "
  f.h.type("A");
  f.h.type("CCC");
  f.h.type("4");
  f.h.press({key::Esc, key::Esc});  // Esc at "Es correcto ?" writes nothing either
  f.h.press(key::Esc);
  config::editLotteryGroups(f.s);
  EXPECT_EQ(stored(), (Rows{{"A", "AAA", 1}}));
}

TEST_F(Groups, DownStopsOnTheEmptyRowAndAGroupOfMoreThanSevenScrolls) {
  Rows rows;
  const char* codes[] = {"AAA", "BBB", "CCC", "DDD", "EEE", "FFF", "GGG", "HHH", "III"};
  for (int i = 0; i < 9; ++i) rows.emplace_back("A", codes[i], i + 1);
  addGroupRecords(rows);
  f.h.type("A");
  for (int i = 0; i < 12; ++i) f.h.press(key::Down);  // past the ninth entry: the empty row stays
  ASSERT_TRUE(f.runUntilWait([&] { config::editLotteryGroups(f.s); }));
  EXPECT_EQ(f.h.keys().cursorRow(), 15);
  EXPECT_EQ(f.shown(15, 24, 3), "   ");
  EXPECT_EQ(f.shown(14, 24, 3), "III");
  EXPECT_EQ(f.shown(9, 24, 3), "DDD");

  Fixture g;
  g.buildIndexes();
  for (const char* code : codes) g.addLottery(code, code, "08:00A", "08:00P");
  std::vector<lotteriestest::Fields> recs;
  for (const auto& [gr, l, p] : rows) recs.push_back({{"GRUPO", T(gr)}, {"LOTERIA", T(l)}, {"PRIORIDAD", N(p)}});
  g.add("GRUPOS", {"GRUPOS", "PRIORIDA"}, recs);
  g.h.type("A");
  for (int i = 0; i < 8; ++i) g.h.press(key::Down);  // on the ninth entry, the list scrolled twice
  for (int i = 0; i < 7; ++i) g.h.press(key::Up);    // back to the second entry: scrolled down again
  ASSERT_TRUE(g.runUntilWait([&] { config::editLotteryGroups(g.s); }));
  EXPECT_EQ(g.h.keys().cursorRow(), 9);
  EXPECT_EQ(g.shown(9, 24, 3), "BBB");
  EXPECT_EQ(g.shown(15, 24, 3), "HHH");
}

TEST_F(Groups, WithoutTheTableTheScreenDoesNothing) {
  rt::fs::erase(f.s.t.names(), "GRUPOS.DBF");
  const std::string before = f.h.rowText(6);
  config::editLotteryGroups(f.s);  // no key is read: a wait would throw
  EXPECT_EQ(f.h.rowText(6), before);
}

TEST_F(Groups, TheGroupCodeCannotBeBlank) {
  f.h.press(key::Enter);  // blank: refused, the field stays
  ASSERT_TRUE(f.runUntilWait([&] { config::editLotteryGroups(f.s); }));
  EXPECT_EQ(f.h.keys().cursorRow(), 6);
}

TEST(Equivalences, ShowsItsHeadingsAndReturnsOnAKey) {
  Fixture f;
  f.h.press('x');
  config::showSystemEquivalences(f.s);
  EXPECT_NE(f.h.shownRowText(1).find("EQUIVALENCIAS CON OTROS SISTEMAS"), std::string::npos);
  EXPECT_EQ(f.shown(3, 2, 9), "Sistema :");
  EXPECT_EQ(f.shown(4, 1, 10), "  Campo   ");
  EXPECT_EQ(f.shown(4, 11, 4), "\xb3Tip");
  EXPECT_EQ(f.shown(13, 1, 2), "\xda\xc4");
  EXPECT_EQ(f.shown(13, 77, 1), "\xbf");
  EXPECT_FALSE(f.s.t.areas().area(1).isOpen());
}

}  // namespace
