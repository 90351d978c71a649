// The yes/no confirmation and the masked password entry, driven by scripted keys.
#include "shell/confirm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/keys/keys.h"
#include "tests/support/harness.h"

namespace {

using rt::testing::Harness;
using shell::Session;
namespace key = rt::key;

// One row of the table: the test's name, the keys scripted before the call, and the answer
// confirmYesNo must return after reading them.
struct SnCase {
  const char* name;
  std::vector<int> keys;
  bool answer;
};

class SnAnswers : public ::testing::TestWithParam<SnCase> {};

// Whatever the answer, the call must use up every scripted key. It must blank the 26 columns of
// the question at (22,26) and keep the standard attribute it found.
TEST_P(SnAnswers, ChoosesAndErasesTheQuestion) {
  Harness h;
  Session s{h.terminal(), {}};
  rt::Screen& scr = h.terminal().screen();
  scr.setColour("W/B,W+/R");
  for (int k : GetParam().keys) h.press(k);
  EXPECT_EQ(shell::confirmYesNo(s, 22, 26), GetParam().answer);
  EXPECT_EQ(h.text(22, 26, 26), std::string(26, ' '));
  for (int c = 26; c < 52; ++c) EXPECT_EQ(h.attr(22, c), 0x17) << c;
  EXPECT_EQ(h.keys().scriptLeft(), 0u);
  EXPECT_EQ(scr.standardAttr(), 0x17);
}

// The bar starts on the yes choice. Right, Down and Left move it, wrapping: Left from yes lands on
// no, and two Downs come back to yes. A letter answers directly in either case, and Esc answers no
// wherever the bar stands.
INSTANTIATE_TEST_SUITE_P(
    Keys, SnAnswers,
    ::testing::Values(SnCase{"EnterAtOnceIsYes", {key::Enter}, true},
                      SnCase{"EscIsNo", {key::Esc}, false},
                      SnCase{"RightThenEnterIsNo", {key::Right, key::Enter}, false},
                      SnCase{"DownThenEnterIsNo", {key::Down, key::Enter}, false},
                      SnCase{"LeftWrapsToNo", {key::Left, key::Enter}, false},
                      SnCase{"TwoDownsWrapBackToYes", {key::Down, key::Down, key::Enter}, true},
                      SnCase{"LetterN", {'n'}, false},
                      SnCase{"LetterS", {'S'}, true},
                      SnCase{"EscAfterMovingIsStillNo", {key::Right, key::Left, key::Esc}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Sn, ShowsTheQuestionAndBothPromptsWhileItWaits) {
  Harness h;
  Session s{h.terminal(), {}};
  // No key in the script: the wait for ever stops the call, leaving the screen as it was then.
  EXPECT_THROW(shell::confirmYesNo(s, 10, 5), rt::term::KeysExhausted);
  // The 26 columns split 15 + 4 + 3 + 4: question at 5..19, first prompt at 20..23, gap at 24..26,
  // second prompt at 27..30. That is why columns 20 and 27 are compared.
  EXPECT_EQ(h.text(10, 5, 26), "Es correcto ?  " " S\xa1 " "   " " No ");
  EXPECT_NE(h.attr(10, 20), h.attr(10, 27));  // the bar stands on " Sí "
}

// "abc" comes back upper-cased and blank-padded to width 10. The field shows one mask character
// per letter and blanks after them, all in the second pair. The standard attribute and the cursor
// shape are left as they were set.
TEST(Getpass, MasksUpperCasesAndPads) {
  Harness h;
  Session s{h.terminal(), {}};
  rt::Screen& scr = h.terminal().screen();
  scr.setColour("W/B,W+/R");
  scr.setCursorShape(rt::CursorShape::Block);
  h.type("abc");
  h.press(key::Enter);
  EXPECT_EQ(shell::readMaskedEntry(s, 12, 35, 10, "\xb1"), "ABC       ");
  EXPECT_EQ(h.text(12, 35, 10), "\xb1\xb1\xb1       ");
  for (int c = 35; c < 45; ++c) EXPECT_EQ(h.attr(12, c), 0x4F) << c;  // W+/R, after the comma
  EXPECT_EQ(scr.standardAttr(), 0x17);
  EXPECT_EQ(scr.cursorShape(), rt::CursorShape::Block);
}

// The tenth character fills width 10 and ends the entry by itself, so of eleven typed keys only
// ten are read.
TEST(Getpass, AFullFieldEndsWithoutEnter) {
  Harness h;
  Session s{h.terminal(), {}};
  h.type("abcdefghijk");
  EXPECT_EQ(shell::readMaskedEntry(s, 12, 35, 10, "\xb1"), "ABCDEFGHIJ");
  EXPECT_EQ(h.keys().scriptLeft(), 1u);  // the eleventh key is left for whoever reads next
  EXPECT_EQ(h.text(12, 35, 10), std::string(10, '\xb1'));
}

// Backspace with nothing typed records exactly the one sound event {500, 0} and removes nothing,
// so the result is just "X" padded.
TEST(Getpass, BackspaceOnAnEmptyFieldOnlySoundsTheTone) {
  Harness h;
  Session s{h.terminal(), {}};
  h.press({key::Backspace, 'x', key::Enter});
  EXPECT_EQ(shell::readMaskedEntry(s, 12, 35, 10, "\xb1"), "X         ");
  ASSERT_EQ(h.keys().sounds().size(), 1u);
  EXPECT_EQ(h.keys().sounds()[0], (rt::SoundEvent{500, 0}));
}

// "ab" then Backspace leaves one mask character with the cursor at column 36, one past it, and no
// tone. The second call, with width 4, starts empty and returns only the "C" typed for it.
TEST(Getpass, BackspaceTakesBackTheLastCharacter) {
  Harness h;
  Session s{h.terminal(), {}};
  h.type("ab");
  h.press(key::Backspace);
  EXPECT_THROW(shell::readMaskedEntry(s, 12, 35, 10, "*"), rt::term::KeysExhausted);
  EXPECT_EQ(h.text(12, 35, 3), "*  ");
  EXPECT_EQ(h.terminal().screen().cursorCol(), 36);
  EXPECT_TRUE(h.keys().sounds().empty());

  h.press({'c', key::Enter});
  EXPECT_EQ(shell::readMaskedEntry(s, 12, 35, 4, "*"), "C   ");
}

// Esc returns the entry as it stands, padded, rather than discarding it. With nothing typed, that
// is ten blanks.
TEST(Getpass, EscKeepsWhatWasTyped) {
  Harness h;
  Session s{h.terminal(), {}};
  h.press(key::Esc);
  EXPECT_EQ(shell::readMaskedEntry(s, 12, 35, 10, "\xb1"), std::string(10, ' '));
  h.type("x1");
  h.press(key::Esc);
  EXPECT_EQ(shell::readMaskedEntry(s, 12, 35, 10, "\xb1"), "X1        ");
}

// A one-pair setColour replaces only the standard pair, so GR+/G still colours the field:
// attribute 0x2E on both the mask and the blank padding.
TEST(Getpass, TheFieldColourIsTheSecondPairInForce) {
  Harness h;
  Session s{h.terminal(), {}};
  rt::Screen& scr = h.terminal().screen();
  scr.setColour("W/B,GR+/G");
  scr.setColour("GR+/B");  // names the first pair only; the second stays
  h.press({'q', key::Enter});
  EXPECT_EQ(shell::readMaskedEntry(s, 3, 0, 2, "#"), "Q ");
  EXPECT_EQ(h.text(3, 0, 2), "# ");
  EXPECT_EQ(h.attr(3, 0), 0x2E);
  EXPECT_EQ(h.attr(3, 1), 0x2E);
}

}  // namespace
