// The list box: the key loop over the bar, the paging over items held by position, hot keys.
#include "runtime/menus/listbox.h"

#include <algorithm>

#include "runtime/keys/keys.h"
#include "runtime/menus/hotkeyrun.h"

namespace rt::menus {

ListBox::ListBox(Screen& screen, Keyboard& keyboard, ScrollList::Area area, ScrollList::Move move,
                 ScrollList::Draw draw)
    : keyboard_(keyboard), bar_(screen, area, std::move(move), std::move(draw)), closeKeys_{key::Esc} {}

ListBox::ListBox(Screen& screen, Keyboard& keyboard, ScrollList::Area area, Items items)
    : keyboard_(keyboard),
      items_(std::move(items)),
      bar_(
          screen, area, [this](int step) { return stepIndex(current_, count(), step); },
          [this](int row, bool highlighted) { items_->draw(current_, row, highlighted); }),
      closeKeys_{key::Esc} {}

void ListBox::on(int key, std::function<void()> action) {
  actions_[key] = [action = std::move(action)] {
    action();
    return ListNext::stay();
  };
}

void ListBox::decide(int key, Action action) { actions_[key] = std::move(action); }

void ListBox::setHotKeys(std::string procedure, int line) {
  hotProcedure_ = std::move(procedure);
  hotLine_ = line;
}

int ListBox::readKey() {
  for (;;) {
    const int key = read_ ? read_() : keyboard_.wait(wait_);
    if (!hotProcedure_ || !runHotKey(keyboard_, key, *hotProcedure_, hotLine_, "")) return key;
    // The handler may have drawn over the list.
    if (items_) repaint();
    bar_.highlight();
  }
}

int ListBox::run() {
  for (;;) {
    bar_.highlight();
    int key = readKey();
    for (;;) {
      if (closeKeys_.count(key)) {
        if (plainOnClose_) bar_.plain();
        return key;
      }
      bar_.plain();
      const ListNext next = handle(key);
      if (next.kind == ListNext::Kind::Close) return key;
      if (next.kind == ListNext::Kind::Stay) break;
      key = next.key;
    }
  }
}

ListNext ListBox::handle(int key) {
  if (auto a = actions_.find(key); a != actions_.end()) return a->second();
  switch (key) {
    case key::Up: bar_.up(); break;
    case key::Down: bar_.down(); break;
    case key::PgUp:
    case key::PgDn:
    case key::Home:
    case key::End:
    case key::CtrlPgUp:
    case key::CtrlPgDn:
      if (!items_ || !paging_) return otherwise_ ? otherwise_(key) : ListNext::stay();
      page(key);
      break;
    default: return otherwise_ ? otherwise_(key) : ListNext::stay();
  }
  return ListNext::stay();
}

// A page is the rows of the area: PgUp and PgDn move the item and the top row by one page (the
// top row no further than the first item, or than a full last page), Home and End go to the
// first and the last item.
void ListBox::page(int key) {
  const size_t n = count();
  if (n == 0) return;
  const size_t height = static_cast<size_t>(bar_.area().last - bar_.area().first + 1);
  const size_t first = firstShown();
  size_t top = first;
  switch (key) {
    case key::PgUp:
      current_ = current_ > height ? current_ - height : 0;
      top = first > height ? first - height : 0;
      break;
    case key::PgDn:
      current_ = std::min(n - 1, current_ + height);
      top = std::min(first + height, n > height ? n - height : 0);
      break;
    case key::Home:
    case key::CtrlPgUp: current_ = 0; break;
    default: current_ = n - 1; break;
  }
  if (current_ < top) top = current_;
  if (current_ >= top + height) top = current_ - height + 1;
  bar_.setRow(bar_.area().first + static_cast<int>(current_ - top));
  if (top != first) repaint();
}

void ListBox::setCurrent(size_t i) {
  const size_t height = static_cast<size_t>(bar_.area().last - bar_.area().first + 1);
  const size_t first = firstShown();
  size_t top = first;
  if (i < top) top = i;
  if (i >= top + height) top = i - height + 1;
  current_ = i;
  bar_.setRow(bar_.area().first + static_cast<int>(i - top));
  if (top != first) repaint();
}

void ListBox::repaint() {
  const ScrollList::Area& a = bar_.area();
  const size_t first = firstShown();
  for (int row = a.first; row <= a.last; ++row) items_->draw(first + static_cast<size_t>(row - a.first), row, false);
}

}  // namespace rt::menus
