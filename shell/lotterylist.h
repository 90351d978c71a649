// "VER LOTERIAS": the window in which a lottery-code field lets the user mark lotteries with Ins
// instead of typing a code; Enter alone ends it and the marked codes go back to the screen.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "shell/session.h"

namespace shell {

// What the list hands back to the calling screen.
struct LotteryPick {
  // No lottery had the wanted flag: the window stays on the screen and the calling screen ends
  // at once.
  bool empty = false;
  // The codes of the marked lotteries, in list order (none when nothing was marked).
  std::vector<std::string> marked;

  // The code the screen's lottery variables end with: the last marked one, or `current` (the
  // field's own value) when nothing was marked.
  std::string lastOr(std::string_view current) const;
};

// True when a lottery-code field's value opens the list: it begins with "V" or "v".
bool opensLotteryList(std::string_view fieldValue);

// Runs "VER LOTERIAS" over LOTERIAS, which the caller has open in work area `area` with its code
// index controlling: the lotteries whose CERRADA equals `flag` ("N" open, "S" closed), in that
// order. The area is left selected. Ins marks, Up and Down move (Down past the last entry reads
// the table again and clears the marks), Enter ends; Esc and every other key do nothing. The
// screen is put back as it was, except when the list is empty (the window then stays). The
// screens call it with (1, "N"), the unblocking of a draw with (1, "S"), the day totals with (2, "N").
LotteryPick pickLotteries(Session& s, int area, std::string_view flag);

}  // namespace shell
