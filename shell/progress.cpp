// The progress bar.
#include "shell/progress.h"

#include <algorithm>
#include <string>
#include <string_view>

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
  // The bar's cells, written from rows of them made once.
  static const std::string emptyCells(kCells, kEmpty);
  static const std::string filledCells(rt::Screen::kColumns, kFilled);
  if (n == 1) scr.write(row, col, emptyCells, attr);
  const double filled = rt::truncate(rt::divide(n * kCells, total));
  // More cells than the screen is wide would all fall beyond its edge.
  if (filled > 0) {
    const double cells = std::min<double>(filled, rt::Screen::kColumns);
    scr.write(row, col, std::string_view(filledCells).substr(0, static_cast<size_t>(cells)), attr);
  }
  std::string count = rt::numberText(n, 5);
  count += '/';
  count += rt::trimLeft(rt::numberText(total, 5));
  scr.write(row + 1, col + 26, count, attr);
}

}  // namespace shell
