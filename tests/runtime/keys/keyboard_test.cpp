// Key waits with time-outs on a virtual clock, the type-ahead buffer, the last key, the abort key.
#include "runtime/keys/keyboard.h"

#include <gtest/gtest.h>

#include <deque>

#include "runtime/keys/keys.h"

namespace rt {
namespace {

// Keys that arrive at given moments of the virtual clock; a wait lets the clock run.
class TimedSource : public KeySource {
 public:
  // The source keeps a reference to the clock, so the clock must outlive it; a wait moves that
  // shared clock, which is how Keyboard and the test see time pass without real sleeping.
  explicit TimedSource(VirtualClock& clock) : clock_(clock) {}
  // Keys are queued in call order and poll only ever looks at the front, so they must be added in
  // order of their moments for each to arrive when given.
  void at(double when, int key) { keys_.push_back({when, key}); }
  // Zero is a look that never moves the clock, a positive value waits at most that many seconds
  // and a negative one waits until the next key; e.g. with a key at 10 and the clock at 0,
  // poll(60) advances 10 and returns the key, while poll(5) advances 5 and returns 0.
  int poll(double seconds) override {
    // Counts every call, looks included.
    ++polls;
    double now = clock_.monotonic();
    // A key whose moment has already come is returned at once, even by a look, and the clock stays
    // put.
    if (!keys_.empty() && keys_.front().when <= now) return take();
    if (seconds == 0) return 0;
    if (keys_.empty()) {
      // Waiting for ever on an empty queue throws, so a test that would hang fails instead.
      if (seconds < 0) throw std::runtime_error("would wait for ever");
      clock_.advance(seconds);
      return 0;
    }
    // Positive here, since the front key is not yet due.
    double until = keys_.front().when - now;
    // A time-out shorter than the gap ends first; a negative time-out falls through and waits for
    // the key.
    if (seconds > 0 && seconds < until) {
      clock_.advance(seconds);
      return 0;
    }
    clock_.advance(until);
    return take();
  }
  int polls = 0;

 private:
  struct Timed { double when; int key; };
  int take() {
    int k = keys_.front().key;
    keys_.pop_front();
    return k;
  }
  VirtualClock& clock_;
  std::deque<Timed> keys_;
};

// Members are built in declaration order, so the clock exists before the source and keyboard that
// hold references to it.
struct Fixture : ::testing::Test {
  VirtualClock clock;
  TimedSource source{clock};
  Keyboard kb{source, clock};
};

struct WaitCase {
  double keyAt;    // when the key arrives (< 0: never)
  double timeout;  // the wait's time-out (0: for ever)
  int expected;
  double elapsed;  // clock seconds the wait took
};

TEST(KeyboardWait, TimeOutsOnTheVirtualClock) {
  const WaitCase cases[] = {
      {-1, 60, 0, 60},        // nothing comes: 0 after exactly 60 s, in no real time
      {-1, 1.5, 0, 1.5},
      {10, 60, 'a', 10},      // the key ends the wait early
      {59.9, 60, 'a', 59.9},
      {61, 60, 0, 60},        // too late
      {300, 0, 'a', 300},     // 0 waits for ever
      {0, 5, 'a', 0},         // already there
  };
  // A fresh clock, source and keyboard for each case, so neither time nor queued keys carry over
  // between rows.
  for (const auto& c : cases) {
    VirtualClock clock;
    TimedSource source(clock);
    Keyboard kb(source, clock);
    if (c.keyAt >= 0) source.at(c.keyAt, 'a');
    double start = clock.monotonic();
    EXPECT_EQ(kb.wait(c.timeout), c.expected) << c.keyAt << " " << c.timeout;
    // Elapsed time is read on the virtual clock; the small tolerance allows for floating-point
    // rounding of the amounts advanced.
    EXPECT_NEAR(clock.monotonic() - start, c.elapsed, 1e-9) << c.keyAt << " " << c.timeout;
  }
}

TEST_F(Fixture, LastKeyKeepsTheLastKeyRead) {
  source.at(0, key::F2);
  EXPECT_EQ(kb.lastKey(), 0);
  EXPECT_EQ(kb.wait(1), key::F2);
  EXPECT_EQ(kb.lastKey(), key::F2);
  // The queue is empty now, so the source advances the clock one second and the wait returns 0.
  EXPECT_EQ(kb.wait(1), 0);
  EXPECT_EQ(kb.lastKey(), key::F2) << "a time-out is not a key";
  EXPECT_EQ(kb.inkey(), 0);
  EXPECT_EQ(kb.lastKey(), key::F2);
  kb.setLastKey(key::Esc);
  EXPECT_EQ(kb.lastKey(), key::Esc);
}

TEST_F(Fixture, InkeyAndPeekDoNotWait) {
  source.at(5, 'x');
  // At clock 0 the key is due at 5, so both looks get nothing from a zero-second poll and the
  // clock does not move.
  EXPECT_EQ(kb.peek(), 0);
  EXPECT_EQ(kb.inkey(), 0);
  EXPECT_EQ(clock.monotonic(), 0) << "looks take no time";
  // Moving the clock by hand makes 'x' due without any wait.
  clock.advance(5);
  EXPECT_EQ(kb.peek(), 'x');
  EXPECT_EQ(kb.peek(), 'x') << "a look does not take the key";
  EXPECT_EQ(kb.lastKey(), 0);
  EXPECT_EQ(kb.inkey(), 'x');
  EXPECT_EQ(kb.lastKey(), 'x');
  EXPECT_EQ(kb.inkey(), 0);
  EXPECT_EQ(kb.wait(-1), 0) << "a negative time-out does not wait";
}

TEST_F(Fixture, TypeAheadComesFirstInOrderAndLosesNothing) {
  source.at(0, 'z');
  kb.peek();  // 'z' from the terminal is now waiting in the buffer
  std::vector<int> stuffed;
  // 95 keys alternating Down (even i) and Enter (odd i).
  for (int i = 0; i < 95; ++i) stuffed.push_back(i % 2 ? key::Enter : key::Down);
  for (int k : stuffed) kb.stuff(k);
  kb.stuff("AB\r");
  // One key from the terminal, 95 stuffed codes and 3 from the string: 99.
  EXPECT_EQ(kb.pending(), 99u);
  EXPECT_EQ(kb.wait(0), 'z') << "keys already waiting come first";
  for (size_t i = 0; i < stuffed.size(); ++i) ASSERT_EQ(kb.wait(0), stuffed[i]) << i;
  EXPECT_EQ(kb.inkey(), 'A');
  EXPECT_EQ(kb.peek(), 'B');
  EXPECT_EQ(kb.wait(10), 'B');
  // The '\r' from the string comes back as key::Enter, whose code is 13.
  EXPECT_EQ(kb.wait(10), key::Enter);
  EXPECT_EQ(kb.pending(), 0u);
  EXPECT_EQ(kb.wait(10), 0);
  // Neither a 0 code nor a string holding one NUL byte adds a key.
  kb.stuff(0);
  kb.stuff(std::string("\0", 1));
  EXPECT_EQ(kb.pending(), 0u) << "NUL is no key";
  kb.stuff("abc");
  // Dropping the type-ahead leaves nothing for inkey.
  kb.clearTypeAhead();
  EXPECT_EQ(kb.inkey(), 0);
}

TEST_F(Fixture, AbortKeyOnlyWhileEnabled) {
  int aborts = 0;
  kb.setAbortHandler([&] { ++aborts; });
  // All three keys are due at once, so each wait(0) takes the next without moving the clock.
  source.at(0, key::AltC);
  source.at(0, key::AltC);
  source.at(0, 'q');
  EXPECT_EQ(kb.wait(0), key::AltC) << "disabled by default: an ordinary key";
  kb.setAbortEnabled(true);
  // The second AltC now goes to the handler and is consumed, so the same wait goes on to return
  // 'q'.
  EXPECT_EQ(kb.wait(0), 'q') << "the abort key is dropped after its handler";
  EXPECT_EQ(aborts, 1);
  kb.stuff(key::AltC);
  EXPECT_EQ(kb.wait(0), key::AltC) << "typed-ahead keys never abort";
  EXPECT_EQ(aborts, 1);
  kb.setAbortEnabled(false);
  EXPECT_FALSE(kb.abortEnabled());
}

// Pins the numbers of the key constants and helpers: F1 is 28 while F2 to F12 and their Ctrl,
// Shift and Alt forms are negative, alt() accepts either case (alt('W') is 273) but gives 0 for a
// digit, which takes altDigit, and ctrl() also accepts either case ('a' gives 1, 'Y' gives 25).
TEST(KeyCodes, TheProgramsCodes) {
  struct Case { int code; int expected; };
  const Case cases[] = {
      {key::Enter, 13}, {key::Esc, 27}, {key::Up, 5}, {key::Down, 24}, {key::Left, 19},
      {key::Right, 4}, {key::Home, 1}, {key::End, 6}, {key::PgUp, 18}, {key::PgDn, 3},
      {key::Ins, 22}, {key::Del, 7}, {key::Backspace, 8}, {key::Tab, 9}, {key::F1, 28},
      {key::F2, -1}, {key::F10, -9}, {key::f(5), -4}, {key::CtrlF1, -20}, {key::CtrlF2, -21},
      {key::ctrlF(10), -29}, {key::shiftF(1), -10}, {key::altF(2), -31}, {key::AltG, 290},
      {key::AltS, 287}, {key::AltV, 303}, {key::AltT, 276}, {key::AltC, 302},
      {key::alt('q'), 272}, {key::alt('W'), 273}, {key::alt('e'), 274}, {key::alt('r'), 275},
      {key::alt('y'), 277}, {key::alt('u'), 278}, {key::alt('i'), 279}, {key::alt('o'), 280},
      {key::alt('p'), 281}, {key::alt('a'), 286}, {key::alt('d'), 288}, {key::alt('f'), 289},
      {key::alt('h'), 291}, {key::alt('j'), 292}, {key::alt('k'), 293}, {key::alt('l'), 294},
      {key::alt('z'), 300}, {key::alt('x'), 301}, {key::alt('b'), 304}, {key::alt('n'), 305},
      {key::alt('m'), 306}, {key::alt('1'), 0}, {key::altDigit('1'), 376}, {key::altDigit('0'), 385},
      {key::ctrl('a'), 1}, {key::ctrl('Y'), 25}, {key::F11, -40}, {key::F12, -41},
  };
  for (const auto& c : cases) EXPECT_EQ(c.code, c.expected);
}

}  // namespace
}  // namespace rt
