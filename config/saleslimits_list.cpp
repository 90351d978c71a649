// The exception list editor of the sales-limits screen: one line at a time at row linea, moves
// with Up and Down, deletion with F6, runs with "*", the F7 permutations, and the save question.
#include "config/saleslimits_list.h"

#include <algorithm>
#include <cstring>

#include "config/saleslimits_form.h"
#include "config/saleslimits_permuta.h"
#include "config/saleslimits_rows.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/keys/keys.h"
#include "runtime/menus/listbox.h"
#include "runtime/screen/colour.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "shell/bettexts.h"
#include "shell/confirm.h"

namespace config {
namespace {

using rt::Value;
using namespace limits;

constexpr const char* kNumberChars = "*0123456789 ";
constexpr const char* kAmountPicture = "999.99";
constexpr int kAmountCol = 46;       // where the line's amount is edited
constexpr int kLoadedAmountCol = 45;  // where loaded and redrawn lines show theirs

bool blank(const Value& v) { return rt::trim(v.asText()).empty(); }

class ListEditor {
 public:
  ListEditor(shell::Session& s, LimitsVars& v)
      : s_(s), v_(v), list_(s.t.screen(), s.t.keyboard(), kListArea, [this](int st) {
          if (st > 0 ? v_.n >= v_.size() : v_.n == 1) return false;
          v_.n += st;
          return true;
        }) {
    list_.bar().setEnd([this](int) { doubleBeep(s_); });
  }

  void start(bool found);
  // Edits until the list is left; `saved` is restored after the save question.
  void run(const std::string& saved);

 private:
  bool numberValid() const;
  int readNumber();
  int readAmount();
  void drawAdded();
  void loadLine();
  void blankNumber();
  void store();
  // One line on (+1) or back (-1) over the stored lines, the double beep at the ends; true when
  // it moved.
  bool stepList(int step);
  void moveUp();
  void moveDown();
  void deleteLine();
  void drawFrom(int row, int first);
  // True when the list is left (after the question or at once); false to go on editing.
  bool saveQuestion(const std::string& saved);
  // The line's amount shown, its number read, and the number shown; the key that ended the
  // number (a blank number ended by Enter or Down is read again).
  int nextKey();
  // A number ended by any other key: its amount read and the line stored; close when the amount
  // was left with Esc.
  rt::menus::ListNext amountOf();

  shell::Session& s_;
  LimitsVars& v_;
  rt::menus::ListBox list_;  // the bar's row is v_.linea, its line v_.n
};

void ListEditor::start(bool found) {
  v_.anum.clear();
  v_.abol.clear();
  v_.asig.clear();
  v_.drawFrom = -1;
  v_.n = 1;
  v_.linea = kListTop;
  if (found && loadRows(s_, v_) > 0) {
    for (int i = 0; i < v_.size() && kListTop + i <= kListBottom; ++i)
      drawLine(s_, kListTop + i, v_.anum[static_cast<size_t>(i)], v_.abol[static_cast<size_t>(i)],
               kLoadedAmountCol, kAmountPicture);
    loadLine();
    v_.edit = true;
  } else {
    blankNumber();
    v_.bs = Value::number(0.10, 2);
    v_.edit = false;
  }
  rt::HotKeys& keys = s_.t.keyboard().hotKeys();
  keys.set(rt::key::F6, [this](const rt::HotKeyArgs&) { deleteLimitLineOnF6(s_, v_); });
  if (rt::padRight(v_.modo.asText(), 1) == "3")
    keys.set(rt::key::F7, [this](const rt::HotKeyArgs&) { addPermutationLimits(s_, v_); });
}

bool ListEditor::numberValid() const {
  const std::string text = v_.num.asText();
  const size_t checked = v_.ndig == 3 ? 3 : 2;
  for (size_t i = 0; i < checked; ++i) {
    const char c = i < text.size() ? text[i] : ' ';
    if (!std::strchr(kNumberChars, c)) return false;
  }
  return true;
}

int ListEditor::readNumber() {
  const int key = readForm(s_, {rt::forms::Field::over(v_.linea, kListLeft, "NUM", v_.num, "!!!",
                                                       [this] { return numberValid(); })});
  drawAdded();
  return key;
}

int ListEditor::readAmount() {
  const int key = readForm(s_, {rt::forms::Field::over(v_.linea, kAmountCol, "BS", v_.bs, kAmountPicture)});
  drawAdded();
  return key;
}

// Lines the permutation window appended: drawn from row linea on, the cursor to the free line.
void ListEditor::drawAdded() {
  if (v_.drawFrom < 0) return;
  for (int i = v_.drawFrom; i < v_.size(); ++i) {
    drawLine(s_, v_.linea, v_.anum[static_cast<size_t>(i)], v_.abol[static_cast<size_t>(i)], kAmountCol,
             kAmountPicture);
    rowDown(s_, v_.linea);
  }
  v_.drawFrom = -1;
  v_.n = v_.size() + 1;
}

// num and bs of line n, or a blank number and 0 on the free line.
void ListEditor::loadLine() {
  if (v_.n <= v_.size()) {
    v_.num = Value::text(v_.anum[static_cast<size_t>(v_.n - 1)]);
    v_.bs = Value::number(v_.abol[static_cast<size_t>(v_.n - 1)].number(), 2);
  } else {
    blankNumber();
    v_.bs = Value::number(0, 2);
  }
}

void ListEditor::blankNumber() { v_.num = Value::text(std::string(static_cast<size_t>(v_.ndig), ' ')); }

void ListEditor::store() {
  if (blank(v_.num)) return;  // a blank number is asked again
  if (v_.n == v_.size() + 1) {
    v_.push(v_.num.asText(), rt::Money::nearest(v_.bs.asNumber()));
    v_.n = v_.size() + 1;
  } else {
    v_.anum[static_cast<size_t>(v_.n - 1)] = v_.num.asText();
    v_.abol[static_cast<size_t>(v_.n - 1)] = rt::Money::nearest(v_.bs.asNumber());
    ++v_.n;
  }
  loadLine();
  rowDown(s_, v_.linea);
}

bool ListEditor::stepList(int step) {
  rt::menus::ScrollList& list = list_.bar();
  list.setRow(v_.linea);
  const bool moved = list.step(step);
  v_.linea = list.row();
  return moved;
}

void ListEditor::moveUp() {
  rt::Screen& scr = s_.t.screen();
  if (v_.n == v_.size() + 1) {
    scr.write(v_.linea, kListLeft, "   ");
    scr.write(v_.linea, kAmountCol, "     ");
  }
  stepList(-1);
  loadLine();
}

// From the last stored line or the free line Down goes nowhere: what was typed stays.
void ListEditor::moveDown() {
  if (stepList(1)) loadLine();
}

// Draws the lines from `first` on from `row`, after blanking the rows below it, up to row 21.
void ListEditor::drawFrom(int row, int first) {
  s_.t.screen().clear(row, kListLeft, kListBottom, kListRight - 1);
  for (int i = first; i <= v_.size() && row <= kListBottom; ++i, ++row)
    drawLine(s_, row, v_.anum[static_cast<size_t>(i - 1)], v_.abol[static_cast<size_t>(i - 1)],
             kLoadedAmountCol, kAmountPicture);
}

void ListEditor::deleteLine() {
  if (v_.size() == 0) return;
  if (v_.n == v_.size() + 1) {  // from the free line to the last line
    v_.n = v_.size();
    v_.linea = std::max(kListTop, v_.linea - 1);
  }
  const bool wasLast = v_.n == v_.size();
  v_.erase(v_.n);
  if (wasLast) {
    s_.t.screen().clear(v_.linea, kListLeft, v_.linea, kListRight - 1);
    if (v_.size() == 0) {
      v_.n = 1;
      v_.linea = kListTop;
    } else {
      v_.n = v_.size();
      v_.linea = std::max(kListTop, v_.linea - 1);
    }
  }
  loadLine();
  drawFrom(v_.linea, v_.n);
}

bool ListEditor::saveQuestion(const std::string& saved) {
  if (!v_.edit && v_.size() == 0) return true;
  if (shell::confirmYesNo(s_, 22, 38)) saveRows(s_, v_);
  s_.t.screen().restoreAll(saved);
  return true;
}

int ListEditor::nextKey() {
  const uint8_t bright = rt::firstPairAttr(s_.g.colrvent);
  for (;;) {
    s_.t.screen().write(v_.linea, kAmountCol, rt::pictureNumber(v_.bs.asNumber(), kAmountPicture), bright);
    const int key = readNumber();
    if (blank(v_.num) && (key == rt::key::Enter || key == rt::key::Down)) continue;
    s_.t.screen().write(v_.linea, kListLeft, v_.num.asText(), bright);
    return key;
  }
}

rt::menus::ListNext ListEditor::amountOf() {
  const int amountKey = readAmount();
  s_.t.screen().write(v_.linea, kAmountCol, rt::pictureNumber(v_.bs.asNumber(), kAmountPicture),
                      rt::firstPairAttr(s_.g.colrvent));
  if (shell::isRun(v_.num.asText())) {
    expandRunIntoLimitLines(s_, v_);
  } else if (amountKey == rt::key::Esc) {
    return rt::menus::ListNext::close();  // nothing saved
  } else if (amountKey != rt::key::Up && amountKey != rt::key::Down) {
    store();
  }
  return rt::menus::ListNext::stay();
}

void ListEditor::run(const std::string& saved) {
  list_.setKeySource([this] { return nextKey(); });
  list_.setCloseKeys({});
  list_.decide(rt::key::Esc, [this, &saved] {
    return saveQuestion(saved) ? rt::menus::ListNext::close() : rt::menus::ListNext::stay();
  });
  list_.on(rt::key::F6, [this] { deleteLine(); });
  list_.on(rt::key::Up, [this] { moveUp(); });
  list_.on(rt::key::Down, [this] { moveDown(); });
  list_.otherwise([this](int) { return amountOf(); });
  list_.run();
}

}  // namespace

void exceptionList(shell::Session& s, LimitsVars& v, bool found, const std::string& saved) {
  ListEditor editor(s, v);
  editor.start(found);
  editor.run(saved);
}

void deleteLimitLineOnF6(shell::Session& s, const LimitsVars& v) {
  if (!v.anum.empty()) s.t.forms().endForm();
}

void expandRunIntoLimitLines(shell::Session& s, LimitsVars& v) {
  const std::string text = v.num.asText();
  const size_t star = text.find('*');
  if (star == std::string::npos) return;
  const rt::Money amount = rt::Money::nearest(v.bs.asNumber());
  for (char d = '0'; d <= '9'; ++d) {
    std::string one = text;
    one[star] = d;
    one = one.substr(0, static_cast<size_t>(v.ndig));
    v.push(rt::expr::NTOS(rt::textToNumber(one), v.ndig), amount);
  }
  v.num = Value::text(std::string(static_cast<size_t>(v.ndig), ' '));
  for (int i = v.n; i <= v.size(); ++i) {
    drawLine(s, v.linea, v.anum[static_cast<size_t>(i - 1)], v.abol[static_cast<size_t>(i - 1)], 44, "999999.99");
    rowDown(s, v.linea);
  }
  v.n = v.size() + 1;
}

}  // namespace config
