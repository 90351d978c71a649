// The list box every list of the screens runs: the bar over the rows the screen gives (a
// ScrollList) and the keys around it. Up and Down move the bar, PgUp, PgDn, Home and End page
// (when asked) over a list of items held by position, Esc closes, and every other key the screen
// names runs what the screen gives for it. A screen gives rows and actions; the keys are the list's.
#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "runtime/keys/keyboard.h"
#include "runtime/menus/scrolllist.h"
#include "runtime/screen/screen.h"

namespace rt::menus {

// What the list does once a key's action has run.
struct ListNext {
  enum class Kind { Stay, Close, Key };
  Kind kind = Kind::Stay;
  int key = 0;

  // The bar is drawn again and the next key read.
  static ListNext stay() { return {}; }
  // The list ends; run() returns the key whose action closed it.
  static ListNext close() { return {Kind::Close, 0}; }
  // `key` is handled next as if it had been pressed (an entry that ended with Up moves the bar
  // up), without the bar being drawn again first.
  static ListNext handle(int key) { return {Kind::Key, key}; }
};

class ListBox {
 public:
  // Items held by position 0 to count() - 1: `draw` shows item `i` on screen row `row`,
  // highlighted or plain; for a row below the last item it is called with i >= count() and
  // blanks the row.
  struct Items {
    std::function<size_t()> count;
    std::function<void(size_t i, int row, bool highlighted)> draw;
  };
  using Action = std::function<ListNext()>;

  // A list walked one step at a time (the records of a table), as a ScrollList walks it; keys
  // are read from `keyboard`. Screen and keyboard must outlive the list.
  ListBox(Screen& screen, Keyboard& keyboard, ScrollList::Area area, ScrollList::Move move,
          ScrollList::Draw draw = {});
  // A list of items held by position, the first one current on the first row.
  ListBox(Screen& screen, Keyboard& keyboard, ScrollList::Area area, Items items);
  ListBox(const ListBox&) = delete;
  ListBox& operator=(const ListBox&) = delete;

  // The bar itself: its row, its ends and edges, its steps (for the screen's own actions).
  ScrollList& bar() { return bar_; }

  // The screen's own keys, Enter among them. `on` runs `action` and the list goes on; `decide`
  // runs `action`, which says what the list does next. A key given here replaces what the list
  // would do with it (Up and Down included).
  void on(int key, std::function<void()> action);
  void decide(int key, Action action);
  // Every key the list would do nothing with (none of its own, none named) runs `action` with it.
  void otherwise(std::function<ListNext(int key)> action) { otherwise_ = std::move(action); }
  // The keys that end the list (Esc alone until set); run() returns the one pressed.
  void setCloseKeys(std::set<int> keys) { closeKeys_ = std::move(keys); }
  // Whether a closing key takes the highlight off first (it stays on until set).
  void setPlainOnClose(bool on) { plainOnClose_ = on; }
  // Keys are read with waits of this many seconds (0, until set: until a key); what a wait that
  // runs out returns is handled as a key like any other.
  void setWait(double seconds) { wait_ = seconds; }
  // The keys come from `read` instead of the keyboard (a list whose rows are edited in place,
  // the key being the one that ended the entry); 0 is a key that does nothing.
  void setKeySource(std::function<int()> read) { read_ = std::move(read); }
  // Items held by position: PgUp and PgDn move by one page of rows, Home/Ctrl+PgUp and
  // End/Ctrl+PgDn go to the first and the last item; until set they are keys like any other.
  void setPaging(bool on) { paging_ = on; }
  // A key with a hot key bound (F9, F10) runs its handler, given `procedure` and `line`, and the
  // list is drawn again; until set such keys are keys like any other.
  void setHotKeys(std::string procedure, int line = 0);

  // Runs the keys until a closing key or an action's close: each pass highlights the current
  // row, reads a key, draws the row plain and handles the key. Returns the key that ended it.
  int run();

  // Items held by position only. The highlighted item, and a move of the bar to item `i`: the
  // rows are drawn again when it is not shown, with the item as near the old row as fits.
  size_t current() const { return current_; }
  void setCurrent(size_t i);
  // The first item current on the first row, with nothing drawn (the list read again).
  void toFirst() {
    current_ = 0;
    bar_.toTop();
  }
  // The item shown on the top row (the bar's row moved by hand through bar() must keep it in the
  // list).
  size_t firstShown() const { return current_ - static_cast<size_t>(bar_.row() - bar_.area().first); }
  // Every row drawn again plain from the item on the top row (the rows past the last item blank).
  void repaint();

 private:
  int readKey();
  // What one key does: the screen's action, the list's own move, or the screen's other keys.
  ListNext handle(int key);
  void page(int key);
  size_t count() const { return items_ ? items_->count() : 0; }

  Keyboard& keyboard_;
  std::optional<Items> items_;  // set for items held by position
  size_t current_ = 0;
  ScrollList bar_;
  std::map<int, Action> actions_;
  std::function<ListNext(int key)> otherwise_;
  std::set<int> closeKeys_;
  bool plainOnClose_ = false;
  bool paging_ = false;
  double wait_ = 0;
  std::function<int()> read_;
  std::optional<std::string> hotProcedure_;
  int hotLine_ = 0;
};

}  // namespace rt::menus
