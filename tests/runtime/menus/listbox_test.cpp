/*
 * Drives ListBox, a list shown a window of rows at a time with a highlighted bar, on a headless
 * screen. The caller supplies the item count and a function that draws one item on a row,
 * highlighted or not, and the list decides which item goes on which row, scrolls and moves the bar
 * on keys. Keys come from the harness backend, from a key-source function or from waits that run
 * out. on() runs an action and the list goes on, while decide() and otherwise() return a ListNext
 * that stays, closes or hands a key back. run returns the key that closed the list, and tests
 * check the current item, bar row, first shown item and drawn rows.
 */
#include "runtime/menus/listbox.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "runtime/keys/keys.h"
#include "tests/runtime/menus/harness.h"

namespace rt::menus {
namespace {

using test::Harness;

// Top row of the list's window in the table tests.
constexpr int kTop = 2;

// `count` items "i0", "i1", … on rows 2 to 4 (columns 0 to 4), drawn "[iN" highlighted, with
// paging; F2 is a
// key of the screen's that leaves "F2" in the log, Enter closes, Ins hands Down back, F3 closes
// and hands nothing back. The keys end with the key that closes.
struct KeyCase {
  const char* name;
  // Number of items the list reports.
  size_t count;
  std::vector<int> keys;
  // The key run must return.
  int closedBy;
  // Index of the highlighted item at the end.
  size_t current;
  int row;                        // the bar's row at the end
  // Index of the item on the window's top row at the end.
  size_t firstShown;
  std::vector<std::string> rows;  // rows 2, 3 and 4 at the end
  std::vector<std::string> log;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class ListBoxKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ListBoxKeys, MovesActionsAndClose) {
  const KeyCase& c = GetParam();
  Harness h;
  std::vector<std::string> log;
  // Each item is padded to five characters, e.g. "i3" plus three blanks or "i12" plus two; an
  // index past the count draws blanks, which clears rows below the last item.
  const auto text = [&](size_t i) {
    return i >= c.count ? std::string(5, ' ') : "i" + std::to_string(i) + (i < 10 ? "   " : "  ");
  };
  ListBox list(h.screen, h.keyboard, {kTop, 0, kTop + 2, 4},
               ListBox::Items{[&] { return c.count; }, [&](size_t i, int row, bool on) {
                                // A highlighted row is "[" and the first four characters, e.g.
                                // "[i0  ".
                                h.screen.write(row, 0, on ? "[" + text(i).substr(0, 4) : text(i));
                              }});
  // Draws the window before the first key is read.
  list.repaint();
  list.setPaging(true);
  list.on(key::F2, [&] { log.push_back("F2"); });
  list.decide(key::Enter, [] { return ListNext::close(); });
  // Ins hands Down back to the list, so it moves the bar as Down would.
  list.decide(key::Ins, [] { return ListNext::handle(key::Down); });
  list.decide(key::F3, [&] {
    log.push_back("F3");
    return ListNext::close();
  });
  for (int k : c.keys) h.backend.pushKey(k);
  EXPECT_EQ(list.run(), c.closedBy);
  EXPECT_EQ(list.current(), c.current);
  EXPECT_EQ(list.bar().row(), c.row);
  EXPECT_EQ(list.firstShown(), c.firstShown);
  EXPECT_EQ(log, c.log);
  // Rows are compared five columns wide, the window's width.
  for (int r = 0; r < 3; ++r) EXPECT_EQ(h.at(kTop + r, 0, 5), c.rows[static_cast<size_t>(r)]) << "row " << kTop + r;
  EXPECT_EQ(h.backend.scriptLeft(), 0u);
}

constexpr int Esc = key::Esc;
constexpr int Up = key::Up;
constexpr int Dn = key::Down;

// With three rows: three Downs from 0 reach item 3 with item 1 on top and the bar on the bottom
// row; on eight items the top item never passes 5, so the last page stays full; End then PgUp goes
// from item 7 with 5 on top to item 4 with 2 on top, the bar staying on row 4; an action that
// closes leaves its row drawn plain.
INSTANTIATE_TEST_SUITE_P(
    Table, ListBoxKeys,
    ::testing::Values(
        KeyCase{"esc_closes_on_the_highlight", 5, {Esc}, Esc, 0, 2, 0, {"[i0  ", "i1   ", "i2   "}, {}},
        KeyCase{"down_and_up", 5, {Dn, Dn, Up, Esc}, Esc, 1, 3, 0, {"i0   ", "[i1  ", "i2   "}, {}},
        KeyCase{"down_past_the_bottom_scrolls", 5, {Dn, Dn, Dn, Esc}, Esc, 3, 4, 1, {"i1   ", "i2   ", "[i3  "}, {}},
        KeyCase{"down_at_the_last_stays", 2, {Dn, Dn, Dn, Esc}, Esc, 1, 3, 0, {"i0   ", "[i1  ", "     "}, {}},
        KeyCase{"up_at_the_first_stays", 5, {Up, Esc}, Esc, 0, 2, 0, {"[i0  ", "i1   ", "i2   "}, {}},
        KeyCase{"pgdn_a_page", 8, {key::PgDn, Esc}, Esc, 3, 2, 3, {"[i3  ", "i4   ", "i5   "}, {}},
        KeyCase{"pgdn_near_the_end_shows_a_full_page", 8, {Dn, key::PgDn, key::PgDn, Esc}, Esc, 7, 4, 5,
                {"i5   ", "i6   ", "[i7  "}, {}},
        KeyCase{"pgup_a_page", 8, {key::End, key::PgUp, Esc}, Esc, 4, 4, 2, {"i2   ", "i3   ", "[i4  "}, {}},
        KeyCase{"end_and_home", 8, {key::End, key::Home, Esc}, Esc, 0, 2, 0, {"[i0  ", "i1   ", "i2   "}, {}},
        KeyCase{"ctrl_pgdn_is_end", 8, {key::CtrlPgDn, Esc}, Esc, 7, 4, 5, {"i5   ", "i6   ", "[i7  "}, {}},
        KeyCase{"a_screen_key_runs_and_the_list_goes_on", 5, {key::F2, Dn, key::F2, Esc}, Esc, 1, 3, 0,
                {"i0   ", "[i1  ", "i2   "}, {"F2", "F2"}},
        KeyCase{"an_action_closes_after_the_plain_row", 5, {Dn, key::Enter}, key::Enter, 1, 3, 0, {"i0   ", "i1   ", "i2   "}, {}},
        KeyCase{"an_action_hands_a_key_back", 5, {key::Ins, key::Ins, Esc}, Esc, 2, 4, 0,
                {"i0   ", "i1   ", "[i2  "}, {}},
        KeyCase{"a_closing_action_is_the_last", 5, {key::F3}, key::F3, 0, 2, 0, {"i0   ", "i1   ", "i2   "}, {"F3"}},
        KeyCase{"other_keys_do_nothing", 5, {'x', key::Del, Esc}, Esc, 0, 2, 0, {"[i0  ", "i1   ", "i2   "}, {}}));

// Without setPaging, PgDn and End leave the bar on the first item.
TEST(ListBox, WithoutPagingThePagingKeysDoNothing) {
  Harness h;
  ListBox list(h.screen, h.keyboard, {0, 0, 2, 1},
               ListBox::Items{[] { return size_t{10}; }, [](size_t, int, bool) {}});
  h.keys({key::PgDn, key::End, key::Esc});
  list.run();
  EXPECT_EQ(list.current(), 0u);
  EXPECT_EQ(list.bar().row(), 0);
}

TEST(ListBox, OtherwiseTakesTheKeysNobodyNamed) {
  Harness h;
  std::vector<int> others;
  ListBox list(h.screen, h.keyboard, {0, 0, 2, 1}, [](int) { return true; });
  list.on(key::F2, [] {});
  // Keys with no on() or decide() action that do not move the bar themselves reach this: here 'a',
  // PgDn with paging off, and Enter, which closes.
  list.otherwise([&](int k) {
    others.push_back(k);
    return k == key::Enter ? ListNext::close() : ListNext::stay();
  });
  h.keys({key::F2, key::Down, 'a', key::PgDn, key::Enter});
  EXPECT_EQ(list.run(), key::Enter);
  EXPECT_EQ(others, (std::vector<int>{'a', key::PgDn, key::Enter}));
  EXPECT_EQ(list.bar().row(), 1);
}

// With Enter as the only close key Esc no longer ends the run, and with plain-on-close the last
// row is redrawn unhighlighted.
TEST(ListBox, CloseKeysAndThePlainRowBeforeClosing) {
  Harness h;
  size_t count = 3;
  ListBox list(h.screen, h.keyboard, {0, 0, 2, 1},
               ListBox::Items{[&] { return count; }, [&](size_t, int row, bool on) { h.screen.write(row, 0, on ? "[]" : ".."); }});
  list.setCloseKeys({key::Enter});
  list.setPlainOnClose(true);
  h.keys({key::Esc, key::Down, key::Enter});
  EXPECT_EQ(list.run(), key::Enter);
  EXPECT_EQ(list.current(), 1u);
  EXPECT_EQ(h.at(1, 0, 2), "..");
}

TEST(ListBox, KeysFromTheScreensSourceAndTheWait) {
  Harness h;
  size_t count = 3;
  ListBox list(h.screen, h.keyboard, {0, 0, 2, 1},
               ListBox::Items{[&] { return count; }, [](size_t, int, bool) {}});
  std::vector<int> keys = {0, key::Down, key::Down, key::Esc};
  size_t next = 0;
  // Keys come from this function instead of the keyboard; the leading 0 changes nothing and the
  // two Downs end on item 2.
  list.setKeySource([&] { return keys[next++]; });
  EXPECT_EQ(list.run(), key::Esc);
  EXPECT_EQ(list.current(), 2u);

  // No key is queued, so with a one-second wait each read runs out and gives 0, which decide(0)
  // handles, closing on the second.
  ListBox timed(h.screen, h.keyboard, {0, 0, 2, 1}, [](int) { return false; });
  int timeouts = 0;
  timed.setWait(1);
  timed.decide(0, [&] { return ++timeouts == 2 ? ListNext::close() : ListNext::stay(); });
  EXPECT_EQ(timed.run(), 0);  // two waits ran out
}

TEST(ListBox, HotKeysRunAndTheListIsDrawnAgain) {
  Harness h;
  std::vector<std::string> items = {"a", "b"};
  ListBox list(h.screen, h.keyboard, {0, 0, 1, 0},
               ListBox::Items{[&] { return items.size(); },
                              [&](size_t i, int row, bool on) { h.screen.write(row, 0, on ? "*" : items[i]); }});
  int ran = 0;
  h.keyboard.hotKeys().set(key::F9, [&](const HotKeyArgs& a) {
    ++ran;
    EXPECT_EQ(a.procedure, "LISTA");
    // After the handler returns the list is drawn again, so row 1 shows "b" once more.
    h.screen.write(1, 0, "#");  // the handler's window over the list
  });
  // The name given here reaches hot-key handlers as the procedure.
  list.setHotKeys("LISTA");
  h.keys({key::F9, key::Esc});
  list.run();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(h.at(0, 0, 1), "*");
  EXPECT_EQ(h.at(1, 0, 1), "b");
}

// Ten items in a window of three rows.
TEST(ListBox, SetCurrentShowsTheItem) {
  Harness h;
  std::vector<std::string> drawn;
  ListBox list(h.screen, h.keyboard, {0, 0, 2, 1},
               ListBox::Items{[] { return size_t{10}; }, [&](size_t i, int row, bool) {
                                h.screen.write(row, 0, std::to_string(i));
                              }});
  list.setCurrent(1);
  EXPECT_EQ(list.bar().row(), 1);
  EXPECT_EQ(list.firstShown(), 0u);
  // Item 7 is off screen, so the list scrolls until it is on the bottom row, with item 5 on top.
  list.setCurrent(7);
  EXPECT_EQ(list.bar().row(), 2);
  EXPECT_EQ(list.firstShown(), 5u);
  EXPECT_EQ(h.at(0, 0, 1), "5");
  // Item 6 is already shown, so only the bar moves and nothing scrolls.
  list.setCurrent(6);
  EXPECT_EQ(list.bar().row(), 1);
  EXPECT_EQ(list.firstShown(), 5u);
}

}  // namespace
}  // namespace rt::menus
