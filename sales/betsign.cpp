// The sign a bet joins a lottery and game mode with.
#include "sales/betsign.h"

#include "dictionary/codes.h"
#include "dictionary/lotterycode.h"
#include "prizes/drawsign.h"
#include "runtime/value/text.h"
#include "sales/salestate.h"
#include "shell/errorwindow.h"
#include "shell/session.h"

namespace sales {

// A lottery not drawn with signs takes every bet under the blank sign alone, so the bet's own sign
// is never looked at there.
std::vector<std::string> payableSigns(shell::Session& s, const std::string& lottery, const std::string& sign) {
  if (!prizes::drawnWithSigns(s.t.areas().area(area::TIPOLOTE), lottery)) return {" "};
  const std::string code = rt::padRight(sign, 1).substr(0, 1);
  if (code == dictionary::kAllSignsCode) {
    std::vector<std::string> twelve;
    // Each character of kZodiacSignCodes becomes a one-letter sign, in that string's order, so
    // "all signs" expands to one entry per sign.
    for (const char c : dictionary::kZodiacSignCodes) twelve.emplace_back(1, c);
    return twelve;
  }
  // Any code outside the twelve falls through to an empty list.
  if (dictionary::kZodiacSignCodes.find(code[0]) != std::string_view::npos) return {code};
  return {};
}

void tellSignNeeded(shell::Session& s, const std::string& lottery, const std::string& number) {
  const std::string text = dictionary::lotteryCode(lottery) + " se juega con signo";
  // The column centres the text in 39 columns from column 21: a 25-character text starts at 21 + 7
  // = 28.
  shell::showErrorWindow(s, text, 21 + (39 - static_cast<int>(text.size())) / 2, number, 35, 2);
}

}  // namespace sales
