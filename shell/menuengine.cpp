// The pull-down menu engine: the bar, the drop-downs, the key table and the state kept between
// calls (whether a drop-down was open, and the code to reopen at).
#include "shell/menuengine.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "runtime/keys/keys.h"
#include "runtime/menus/hotkeyrun.h"
#include "runtime/screen/colour.h"
#include "runtime/value/text.h"
#include "shell/lotterytable.h"
#include "shell/mainmenu.h"
#include "shell/phoneguide.h"
#include "shell/session.h"
#include "shell/typeswitch.h"
#include "shell/windows.h"

namespace shell {

namespace {

// Every key wait of the menu lasts this long; running out only waits again.
constexpr double kMenuWait = 11;
constexpr int kMenuRow = 1;
// The frame of a drop-down: a single line with a blank inside.
constexpr const char* kDropFrame = "\xda\xc4\xbf\xb3\xd9\xc4\xc0\xb3 ";

bool startsWithBackslash(const MenuItem& it) { return !it.text.empty() && it.text[0] == '\\'; }
bool choosable(const MenuItem& it) { return it.enabled && !startsWithBackslash(it); }
bool isSeparator(const MenuItem& it) {
  return it.text.size() >= 2 && it.text[0] == '\\' && (it.text[1] == '-' || it.text[1] == '\xc4');
}
// 1-based position of the first "~", 0 when none.
int markPos(std::string_view text) {
  size_t p = text.find('~');
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

class Engine {
 public:
  Engine(Session& s, const PullDownMenu& menu)
      : s_(s), m_(menu), scr_(s.t.screen()) {
    const std::string colour = scr_.colourText();
    menuColour_ = colour;
    menuAttr_ = rt::firstPairAttr(colour);
    hiAttr_ = rt::firstPairAttr(rt::afterFirstComma(colour));
    promptAttr_ = rt::firstPairAttr(s.g.colpromt);
  }

  int run(int lastCode);

 private:
  int entries() const { return static_cast<int>(m_.bar.size()); }
  bool entryEnabled(int e) const { return e >= 0 && e < entries() && m_.bar[e].enabled; }
  const MenuList& dropDown(int e) const {
    return e >= 0 && e < static_cast<int>(m_.dropDowns.size()) ? m_.dropDowns[e] : none_;
  }
  int firstEnabled() const;
  int stepEntry(int from, int dir) const;  // next (dir 1) / previous (dir -1) enabled entry, wrapping
  bool hasChoosable(int e) const;
  void drawBar();
  void highlightEntry();
  void drawDropDown();
  int stepItem(int from, int dir) const;   // next / previous choosable item (1-based), wrapping
  void highlightItem();
  int itemRow(int item) const;
  int codeOf(int item) const;
  // The entry (0-based) and position (1-based) of the item whose code is `code`; false when none.
  bool locate(int code, int& entry, int& item) const;
  void runDeskTool(int key);
  // The item loop of an open drop-down; returns a code to give back, or 0 to go on with the bar.
  int itemLoop();

  Session& s_;
  const PullDownMenu& m_;
  const MenuList none_;         // the drop-down of an entry that has none
  rt::Screen& scr_;
  std::string menuColour_;
  uint8_t menuAttr_ = 0;
  uint8_t hiAttr_ = 0;
  uint8_t promptAttr_ = 0;
  std::vector<int> startCol_;   // start column of each bar entry
  int entry_ = -1;              // current bar entry (0-based), -1 when none is enabled
  int openItem_ = 1;            // position at which the next drop-down opens
  int item_ = 1;                // current item of the open drop-down
  int left_ = 0;                // S - D: left frame column of the open drop-down
  int width_ = 0;               // W
  std::string barScreen_;
  std::string dropScreen_;
};

int Engine::firstEnabled() const {
  for (int e = 0; e < entries(); ++e)
    if (m_.bar[e].enabled) return e;
  return -1;
}

int Engine::stepEntry(int from, int dir) const {
  if (from < 0) return firstEnabled();
  for (int i = 1; i <= entries(); ++i) {
    int e = ((from + dir * i) % entries() + entries()) % entries();
    if (m_.bar[e].enabled) return e;
  }
  return from;
}

bool Engine::hasChoosable(int e) const {
  return std::any_of(dropDown(e).begin(), dropDown(e).end(), choosable);
}

void Engine::drawBar() {
  scr_.fill(kMenuRow, 0, kMenuRow, 79, ' ', menuAttr_);
  startCol_.assign(m_.bar.size(), 1);
  int col = 1;
  for (int e = 0; e < entries(); ++e) {
    startCol_[e] = col;
    const MenuItem& it = m_.bar[e];
    if (!it.enabled) continue;
    const std::string text = withoutTilde(it.text);
    scr_.write(kMenuRow, col, text, menuAttr_);
    if (int p = markPos(it.text); p > 0 && p < static_cast<int>(it.text.size()))
      scr_.write(kMenuRow, col + p - 1, it.text.substr(p, 1), promptAttr_);
    col += static_cast<int>(text.size()) + 2;
  }
}

void Engine::highlightEntry() {
  if (entry_ < 0) return;
  scr_.write(kMenuRow, startCol_[entry_], rt::trimRight(withoutTilde(m_.bar[entry_].text)), hiAttr_);
}

void Engine::drawDropDown() {
  scr_.restoreAll(barScreen_);
  showStatusDate(s_);  // the saved image may be of another day
  highlightEntry();
  const MenuList& items = dropDown(entry_);
  int w = 0, n = 0;
  for (const MenuItem& it : items) {
    if (!it.enabled) continue;
    ++n;
    if (!startsWithBackslash(it)) w = std::max(w, static_cast<int>(it.text.size()));
  }
  const int s = startCol_[entry_];
  const int d = std::max(0, s + w - 77);
  left_ = s - d;
  width_ = w;
  scr_.box(2, left_, n + 3, left_ + w + 1, kDropFrame, menuAttr_);
  int row = 3;
  for (const MenuItem& it : items) {
    if (!it.enabled) continue;
    if (isSeparator(it)) {
      scr_.write(row, left_, "\xc3" + std::string(static_cast<size_t>(w), '\xc4') + "\xb4", menuAttr_);
    } else if (startsWithBackslash(it)) {
      std::string label = withoutTilde(it.text).substr(1);
      scr_.write(row, left_ + 1, label.substr(0, static_cast<size_t>(std::max(0, w - 1))), promptAttr_);
    } else {
      scr_.write(row, left_ + 1, rt::trimRight(withoutTilde(it.text)), menuAttr_);
      if (int p = markPos(it.text); p > 0 && p < static_cast<int>(it.text.size()))
        scr_.write(row, left_ + p, it.text.substr(p, 1), promptAttr_);
    }
    ++row;
  }
  shadeBox(s_, 2, left_ + 1, n + 3, left_ + w + 1);
  shadeBox(s_, 2, left_ + 1, n + 3, left_ + w + 2);
  dropScreen_ = scr_.saveAll();
  const int count = static_cast<int>(items.size());
  item_ = openItem_ >= 1 && openItem_ <= count ? openItem_ : 1;
  if (!choosable(items[item_ - 1])) item_ = stepItem(item_, 1);
}

int Engine::stepItem(int from, int dir) const {
  const MenuList& items = dropDown(entry_);
  const int count = static_cast<int>(items.size());
  for (int i = 1; i <= count; ++i) {
    int p = ((from - 1 + dir * i) % count + count) % count + 1;
    if (choosable(items[p - 1])) return p;
  }
  return from;
}

int Engine::itemRow(int item) const {
  const MenuList& items = dropDown(entry_);
  int row = 3;
  for (int p = 1; p < item; ++p)
    if (items[p - 1].enabled) ++row;
  return row;
}

void Engine::highlightItem() {
  scr_.restoreAll(dropScreen_);
  const std::string text = rt::trimLeft(withoutTilde(dropDown(entry_)[item_ - 1].text));
  const int len = static_cast<int>(text.size());
  scr_.write(itemRow(item_), left_ + 1 + (width_ - len), text, hiAttr_);
}

int Engine::codeOf(int item) const {
  return menuItemCode(dropDown(entry_)[item - 1], entry_ + 1, item);
}

bool Engine::locate(int code, int& entry, int& item) const {
  for (int e = 0; e < static_cast<int>(m_.dropDowns.size()); ++e) {
    const MenuList& items = m_.dropDowns[e];
    for (int p = 1; p <= static_cast<int>(items.size()); ++p) {
      if (menuItemCode(items[p - 1], e + 1, p) != code) continue;
      entry = e;
      item = p;
      return true;
    }
  }
  return false;
}

void Engine::runDeskTool(int key) {
  // F9 and F10 run what start-up bound to them (the calculator and the calendar); F1 the phone
  // guide (the manager's only), F2 the lottery table.
  if (key == rt::key::F9 || key == rt::key::F10) rt::menus::runHotKey(s_.t.keyboard(), key, "MENUD1", 0, "");
  if (key == rt::key::F1) showPhoneGuide(s_);
  if (key == rt::key::F2) showLotteryTable(s_);
}

int Engine::itemLoop() {
  for (;;) {
    highlightItem();
    const int key = s_.t.keyboard().wait(kMenuWait);
    switch (key) {
      case rt::key::None: {  // drawn again under the status line's date, which follows midnight
        const int item = item_;
        drawDropDown();
        item_ = item;
        continue;
      }
      case rt::key::Enter:
        return codeOf(item_);
      case rt::key::Esc:
        s_.g.activ = false;
        return 0;
      case rt::key::Left:
      case rt::key::Right:
        entry_ = stepEntry(entry_, key == rt::key::Right ? 1 : -1);
        openItem_ = 1;
        return 0;
      case rt::key::AltG:
      case rt::key::AltS:
      case rt::key::AltV:
      case rt::key::AltT:
        if (switchUserType(s_, key, menuColour_)) return kTypeSwitched;
        continue;
      case rt::key::Up:
        item_ = stepItem(item_, -1);
        break;
      case rt::key::Down:
        item_ = stepItem(item_, 1);
        break;
      case rt::key::F1:
      case rt::key::F2:
      case rt::key::F9:
      case rt::key::F10:
        runDeskTool(key);
        break;
      default:
        break;
    }
    // The hot letters of the drop-down: a match on an item that can be chosen chooses it, shown
    // highlighted as Enter on it would leave it.
    if (key >= 1 && key <= 255) {
      const MenuList& items = dropDown(entry_);
      int p = hotKeyPosition(static_cast<char>(key), items);
      if (p > 0 && choosable(items[p - 1])) {
        item_ = p;
        highlightItem();
        return codeOf(item_);
      }
    }
  }
}

int Engine::run(int lastCode) {
  const rt::CursorShape shape = scr_.cursorShape();
  drawBar();
  entry_ = firstEnabled();
  openItem_ = 1;
  if (lastCode == 0) {
    s_.g.activ = false;
  } else {
    int e = -1, item = 1;
    if (!locate(lastCode, e, item)) {
      // A code no item has: its first digit is taken for the entry and the rest for the position.
      const std::string digits = std::to_string(lastCode);
      e = digits[0] - '1';
      item = digits.size() > 1 && digits.size() < 9 ? std::stoi(digits.substr(1)) : 1;
    }
    if (lastCode > 0 && entryEnabled(e)) {
      entry_ = e;
      openItem_ = item;
    }
  }
  scr_.setCursorShape(rt::CursorShape::None);
  barScreen_ = scr_.saveAll();

  for (;;) {
    scr_.restoreAll(barScreen_);
    showStatusDate(s_);
    highlightEntry();
    if (!s_.g.activ) {
      const int key = s_.t.keyboard().wait(kMenuWait);
      if (key == rt::key::Right || key == rt::key::Left) {
        openItem_ = 1;
        entry_ = stepEntry(entry_, key == rt::key::Right ? 1 : -1);
      } else if (key == rt::key::F9 || key == rt::key::F10) {
        runDeskTool(key);
      }
    }
    s_.g.activ = entry_ >= 0 && hasChoosable(entry_);
    if (!s_.g.activ) continue;
    drawDropDown();
    if (int code = itemLoop(); code != 0) {
      scr_.setCursorShape(shape);
      return code;
    }
  }
}

}  // namespace

std::string withoutTilde(std::string_view text) {
  size_t p = text.find('~');
  if (p == std::string_view::npos) return std::string(text);
  return std::string(text.substr(0, p)) + std::string(text.substr(p + 1));
}

int hotKeyPosition(char keyChar, const MenuList& items) {
  const std::string wanted = rt::upper(std::string(1, keyChar));
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string& t = items[i].text;
    size_t p = t.find('~');
    if (p == std::string::npos) continue;
    if (rt::upper(t.substr(p + 1, 1)) == wanted) return static_cast<int>(i) + 1;
  }
  return 0;
}

int runPullDownMenu(Session& s, const PullDownMenu& menu, int lastCode) {
  Engine engine(s, menu);
  return engine.run(lastCode);
}

}  // namespace shell
