#include "runtime/menus/picklist.h"

#include <algorithm>

#include "runtime/keys/keys.h"
#include "runtime/menus/hotkeyrun.h"
#include "runtime/value/text.h"

namespace rt::menus {

void PickList::paint(const std::vector<std::string>& items, int top, int left, int bottom, int right, int cur) {
  const size_t width = static_cast<size_t>(right - left + 1);
  for (int row = top; row <= bottom; ++row) {
    const int i = first_ + (row - top);
    if (i < static_cast<int>(items.size())) {
      const uint8_t attr = i == cur ? screen_.enhancedAttr() : screen_.standardAttr();
      screen_.write(row, left, padRight(items[static_cast<size_t>(i)], width), attr);
    } else {
      screen_.write(row, left, std::string(width, ' '), screen_.standardAttr());
    }
  }
  screen_.setCursor(top + (cur - first_), left);
}

int PickList::choose(const std::vector<std::string>& items, int top, int left, int bottom, int right, int start,
                     const std::string& procedure, int line) {
  first_ = 0;
  const int n = static_cast<int>(items.size());
  if (n == 0 || bottom < top || right < left) return 0;
  const int height = bottom - top + 1;
  int cur = (start >= 1 && start <= n) ? start - 1 : 0;
  first_ = std::max(0, cur - height + 1);
  for (;;) {
    // keep the highlight inside the rectangle
    if (cur < first_) first_ = cur;
    if (cur >= first_ + height) first_ = cur - height + 1;
    paint(items, top, left, bottom, right, cur);
    const int k = keyboard_.wait(0);
    if (runHotKey(keyboard_, k, procedure, line, "")) continue;
    switch (k) {
      case key::Up: cur = std::max(0, cur - 1); break;
      case key::Down: cur = std::min(n - 1, cur + 1); break;
      case key::PgUp:
        cur = std::max(0, cur - height);
        first_ = std::max(0, first_ - height);
        break;
      case key::PgDn:
        cur = std::min(n - 1, cur + height);
        first_ = std::max(0, std::min(first_ + height, n - height));
        break;
      case key::Home:
      case key::CtrlPgUp: cur = 0; break;
      case key::End:
      case key::CtrlPgDn: cur = n - 1; break;
      case key::Enter: return cur + 1;
      case key::Esc: return 0;
      default: break;
    }
  }
}

}  // namespace rt::menus
