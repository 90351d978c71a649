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
  // -1 when it wins nothing.
  int32_t of(size_t mode, std::string_view tested) {
    // A number of three digits or blanks has its slot; any other text is looked up by itself.
    if (tested.size() == 3) {
      const int a = slotOf(tested[0]), b = slotOf(tested[1]), c = slotOf(tested[2]);
      if ((a | b | c) >= 0) {
        std::vector<int32_t>& direct = direct_[mode];
        if (direct.empty()) direct.assign(11 * 11 * 11, kUnknown);
        int32_t& at = direct[static_cast<size_t>(a * 121 + b * 11 + c)];
        if (at == kUnknown) at = work(d_.modes[mode], std::string(tested));
        return at;
      }
    }
    std::unordered_map<std::string, int32_t>& seen = seen_[mode];
    const std::string text(tested);
    auto it = seen.find(text);
    if (it == seen.end()) it = seen.emplace(text, work(d_.modes[mode], text)).first;
    return it->second;
  }
  const std::vector<PrizeKind>& at(size_t outcome) const { return outcomes_[outcome]; }

 private:
  static constexpr int32_t kUnknown = -2;
  // A digit's slot of a tested number (a blank 10); -1 for any other character.
  static int slotOf(char c) { return c >= '0' && c <= '9' ? c - '0' : c == ' ' ? 10 : -1; }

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
