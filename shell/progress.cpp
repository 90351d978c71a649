// The progress bar.
#include "shell/progress.h"

#include <algorithm>
#include <string>

#include "runtime/value/number.h"
#include "runtime/value/text.h"

namespace shell {
namespace {

constexpr int kCells = 60;
constexpr char kEmpty = '\xb0';
constexpr char kFilled = '\xdb';

}  // namespace

void drawProgressStep(Session& s, int row, int col, double n, double total) {
  rt::Screen& scr = s.t.screen();
  const uint8_t attr = scr.standardAttr();
  if (n == 1) scr.write(row, col, std::string(kCells, kEmpty), attr);
  const double filled = rt::truncate(rt::divide(n * kCells, total));
  // More cells than the screen is wide would all fall beyond its edge.
  if (filled > 0) {
    const double cells = std::min<double>(filled, rt::Screen::kColumns);
    scr.write(row, col, std::string(static_cast<size_t>(cells), kFilled), attr);
  }
  scr.write(row + 1, col + 26, rt::numberText(n, 5) + "/" + rt::trimLeft(rt::numberText(total, 5)), attr);
}

}  // namespace shell
