/*
 * Helpers over bet number texts, where a "*" marks a run. runWith puts one digit in place of every
 * "*", and coveredNumbers, runRangeText and runNumber are built on it, while numberValue reads a
 * text's leading digits. amountHeldOnNumber makes two passes over the ticket: first the plain bets
 * on the number, then the bets on the same run together with the runs that cover the number.
 */
#include "shell/bettexts.h"

#include <algorithm>
#include <cstdint>

#include "runtime/value/number.h"
#include "runtime/value/text.h"

namespace shell {

std::string runWith(std::string_view run, int digit) {
  std::string out(run);
  // A text with no "*" comes back unchanged, so runNumber and numberValue also accept plain
  // numbers.
  std::replace(out.begin(), out.end(), '*', static_cast<char>('0' + digit));
  return out;
}

std::vector<int> coveredNumbers(std::string_view number) {
  if (!isRun(number)) return {numberValue(number)};
  std::vector<int> out;
  // Digits 0 to 9 in that order, so "12*" gives 120, 121, up to 129.
  for (int d = 0; d <= 9; ++d) out.push_back(runNumber(number, d));
  return out;
}

int countStars(std::string_view text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '*'));
}

std::string runRangeText(std::string_view run) {
  return "DEL " + runWith(run, 0) + " AL " + runWith(run, 9);
}

rt::Money amountHeldOnNumber(const std::vector<Bet>& ticket, std::string_view lottery, std::string_view mode,
                             std::string_view number, int skipped) {
  const size_t count = ticket.size();
  rt::Money held;
  auto sameGame = [&](size_t k) {
    return rt::textEquals(ticket[k].lottery, lottery) && rt::textEquals(ticket[k].mode, mode);
  };
  // `skipped` is 1-based, and 0 never equals k + 1, so 0 leaves nothing out.
  auto notSkipped = [&](size_t k) { return static_cast<int>(k + 1) != skipped; };

  // Plain bets on exactly this number.
  for (size_t k = 0; k < count; ++k) {
    const std::string& num = ticket[k].number;
    if (sameGame(k) && rt::textEquals(num, number) && !isRun(num) && notSkipped(k)) {
      held += ticket[k].amount;
    }
  }
  // Bets on the same run, and runs that cover the number once per digit that gives it.
  for (size_t k = 0; k < count; ++k) {
    const std::string& num = ticket[k].number;
    if (!isRun(num)) continue;
    if (rt::textEquals(num, number)) {
      if (sameGame(k) && notSkipped(k)) held += ticket[k].amount;
    } else if (sameGame(k)) {
      for (int d = 0; d <= 9; ++d) {
        if (rt::textEquals(runWith(num, d), number)) held += ticket[k].amount;
      }
    }
  }
  return held;
}

int numberValue(std::string_view text) {
  size_t p = 0;
  while (p < text.size() && text[p] == ' ') ++p;
  int v = 0;
  for (; p < text.size() && text[p] >= '0' && text[p] <= '9'; ++p) {
    v = v * 10 + (text[p] - '0');
    // Reading stops once the value passes 99999999, so at most nine digits are read and v * 10
    // stays within int.
    if (v > 99999999) break;
  }
  return v;
}

int runNumber(std::string_view run, int digit) { return numberValue(runWith(run, digit)); }

}  // namespace shell
