// What each tested number of a line wins in each mode of a draw, worked out once per number and
// mode and kept: most lines of a day repeat numbers, so the prize test runs once per number met.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "prizes/draw.h"
#include "prizes/wintest.h"

namespace prizes {

// A candidate a tested number of a mode is tried against: its place, its text for the mode's
// digits and the prize it pays.
struct Try {
  int place = 0;
  std::string text;
  rt::Money payout;
  rt::Money unit;
};

// What one prize test needs, and the candidates of each mode of the draw (by its place in the
// draw's modes) in the order the test tries them: the places, then the upward and the downward
// approximations, those of an empty place and those past the mode's places left out.
struct Candidates {
  std::array<std::optional<int>, 3> exact;  // the winning numbers (none for an empty field)
  std::array<std::optional<int>, 3> up;     // upward approximation numbers
  std::array<std::optional<int>, 3> down;   // downward approximation numbers
  std::vector<std::vector<Try>> tries;
};

// A prize the test of a tested number finds: its place and the payout and unit that price it.
struct PrizeKind {
  int place = 0;
  rt::Money payout;
  rt::Money unit;
};

// What each tested number wins in each mode of the draw, worked out once per number and mode: the
// prizes in the order the test tries them (the places, then the upward and the downward
// approximations).
class WinTable {
 public:
  WinTable(const Draw& d, const Candidates& c) : d_(d), c_(c), direct_(d.modes.size()), seen_(d.modes.size()) {}

  // The prizes of `tested` in mode `mode` (its place in the draw's modes), by number (see at());
  // -1 when it wins nothing. A number met before in its slot is a look in place; the rest is
  // worked out apart (worked()).
  int32_t of(size_t mode, std::string_view tested) {
    if (tested.size() == 3) {
      const std::vector<int32_t>& direct = direct_[mode];
      const uint32_t at = slotOf(tested);
      if (at < kSlots && !direct.empty() && direct[at] != kUnknown) return direct[at];
    }
    return worked(mode, tested);
  }
  const std::vector<PrizeKind>& at(size_t outcome) const { return outcomes_[outcome]; }

 private:
  static constexpr int32_t kUnknown = -2;
  // The slots of the numbers of three digits or blanks, and the slot of each character in them (a
  // digit its value, a blank 10; any other character so large that the number's slot is none).
  static constexpr uint32_t kSlots = 11 * 11 * 11;
  static constexpr std::array<uint16_t, 256> kCharSlots = [] {
    std::array<uint16_t, 256> slots{};
    for (int c = 0; c < 256; ++c) slots[static_cast<size_t>(c)] = c >= '0' && c <= '9' ? c - '0' : c == ' ' ? 10 : kSlots;
    return slots;
  }();
  static uint32_t slotOf(std::string_view three) {
    auto slot = [](char c) -> uint32_t { return kCharSlots[static_cast<unsigned char>(c)]; };
    return slot(three[0]) * 121 + slot(three[1]) * 11 + slot(three[2]);
  }

  // of() for a number not met before in its slot, or of any other text (looked up by itself).
  [[gnu::noinline]] int32_t worked(size_t mode, std::string_view tested) {
    if (tested.size() == 3) {
      if (const uint32_t at = slotOf(tested); at < kSlots) {
        std::vector<int32_t>& direct = direct_[mode];
        if (direct.empty()) direct.assign(kSlots, kUnknown);
        if (direct[at] == kUnknown) direct[at] = work(d_.modes[mode], std::string(tested));
        return direct[at];
      }
    }
    std::unordered_map<std::string, int32_t>& seen = seen_[mode];
    const std::string text(tested);
    auto it = seen.find(text);
    if (it == seen.end()) it = seen.emplace(text, work(d_.modes[mode], text)).first;
    return it->second;
  }

  int32_t work(const ModeEntry& m, const std::string& tested) {
    std::vector<PrizeKind> won;
    const std::string digits = testedDigits(tested, m.digits);
    for (const Try& t : c_.tries[static_cast<size_t>(&m - d_.modes.data())])
      if (candidateWins(t.text, digits, m.digits)) won.push_back({t.place, t.payout, t.unit});
    if (won.empty()) return -1;
    outcomes_.push_back(std::move(won));
    return static_cast<int32_t>(outcomes_.size() - 1);
  }

  const Draw& d_;
  const Candidates& c_;
  std::vector<std::vector<int32_t>> direct_;
  std::vector<std::unordered_map<std::string, int32_t>> seen_;
  std::vector<std::vector<PrizeKind>> outcomes_;
};

}  // namespace prizes
