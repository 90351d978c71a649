// The progress bar.
#include "shell/progress.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "runtime/value/number.h"
#include "runtime/value/text.h"

namespace shell {
namespace {

constexpr int kCells = 60;
constexpr char kEmpty = '\xb0';
constexpr char kFilled = '\xdb';

// A whole number of at most five digits (not below zero), which numberText() writes as its digits.
bool wholeInFive(double v) { return v >= 0 && v <= 99999 && v == std::floor(v); }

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
  // The count: the step in five places, "/", the total without the blanks before it.
  if (wholeInFive(n) && wholeInFive(total)) {  // as numberText() writes them, without a string
    char count[16];
    char* end = std::to_chars(count + 5, count + sizeof count, static_cast<int>(n)).ptr;
    const size_t digits = static_cast<size_t>(end - (count + 5));
    std::memmove(count + 5 - digits, count + 5, digits);
    std::memset(count, ' ', 5 - digits);
    end = count + 5;
    *end++ = '/';
    end = std::to_chars(end, count + sizeof count, static_cast<int>(total)).ptr;
    scr.write(row + 1, col + 26, std::string_view(count, static_cast<size_t>(end - count)), attr);
    return;
  }
  std::string count = rt::numberText(n, 5);
  count += '/';
  count += rt::trimLeft(rt::numberText(total, 5));
  scr.write(row + 1, col + 26, count, attr);
}

}  // namespace shell
