// The generic pick list over a table: frame and columns, its keys on the list box, paging, the
// typed search over the caller's index files, Ctrl+L, and the manager's delete of the record under
// the bar.
#include "shell/picklist.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>

#include "runtime/expr/expression.h"
#include "runtime/expr/variable_scope.h"
#include "runtime/forms/field.h"
#include "runtime/forms/forminput.h"
#include "runtime/indexorder/ntx_order.h"
#include "runtime/indexorder/record_scope.h"
#include "runtime/keys/keys.h"
#include "runtime/menus/listbox.h"
#include "runtime/screen/colour.h"
#include "runtime/value/error.h"
#include "runtime/value/text.h"
#include "shell/pendingforms.h"
#include "shell/waitred.h"

namespace shell {

namespace {

// Frame with a blank inside, and the pieces of the separators.
constexpr std::string_view kFrame = "\xda\xc4\xbf\xb3\xd9\xc4\xc0\xb3 ";
constexpr char kHLine = '\xc4';
constexpr std::string_view kVLine = "\xb3";
constexpr std::string_view kSearchPrompt = "Buscar : ";
constexpr int kSearchLength = 40;
// The characters that start a typed search: upper and lower case letters with "Ñ"/"ñ", digits,
// a double quote and the punctuation of the set, which ends with a blank.
constexpr std::string_view kSearchSet =
    "ABCDEFGHIJKLMN\xa5OPQRSTUVWXYZ"
    "abcdefghijklmn\xa4opqrstuvwxyz"
    "1234567890\""
    "-/()?\xa8[]!#\xa7\xa6.:,;$%&= ";
// The tone of a search that finds nothing.
constexpr double kToneHz = 700;
constexpr double kToneLength = 2;

bool inSearchSet(int key) {
  return key >= 1 && key <= 255 && kSearchSet.find(static_cast<char>(key)) != std::string_view::npos;
}

using rt::expr::VariableScope;

// Variables that belong to the list while it runs; their earlier state comes back at the end.
class PrivateVariables {
 public:
  PrivateVariables(rt::Variables& vars, std::initializer_list<const char*> names) : vars_(vars) {
    for (const char* n : names) {
      saved_.emplace_back(n, vars.has(n) ? std::optional<rt::Value>(vars.get(n)) : std::nullopt);
      vars.erase(n);
    }
  }
  ~PrivateVariables() {
    for (auto& [name, value] : saved_) {
      if (value)
        vars_.set(name, *value);
      else
        vars_.erase(name);
    }
  }
  PrivateVariables(const PrivateVariables&) = delete;
  PrivateVariables& operator=(const PrivateVariables&) = delete;

 private:
  rt::Variables& vars_;
  std::vector<std::pair<std::string, std::optional<rt::Value>>> saved_;
};

// What the caller had when the list opened, put back however the list ends.
class CallerState {
 public:
  explicit CallerState(Session& s)
      : s_(s),
        form_(setPendingFormAside(s)),
        shape_(s.t.screen().cursorShape()),
        screen_(s.t.screen().saveAll()) {}
  ~CallerState() {
    s_.t.screen().restoreAll(screen_);
    restorePendingForm(s_, form_);
    s_.t.screen().setCursorShape(shape_);
  }
  CallerState(const CallerState&) = delete;
  CallerState& operator=(const CallerState&) = delete;

 private:
  Session& s_;
  rt::forms::PendingForm form_;
  rt::CursorShape shape_;
  std::string screen_;
};

struct Column {
  rt::expr::Expression expr;
  int start = 0;
  int width = 0;
};

class PickList {
 public:
  PickList(Session& s, const PickListArgs& a, const rt::expr::Functions& functions)
      : s_(s),
        scr_(s.t.screen()),
        area_(s.t.areas().current()),
        functions_(functions),
        records_(area_),
        vars_(s.t.variables()),
        scope_(records_, vars_),
        indexFiles_(a.indexFiles) {
    top_ = a.top.value_or(0);
    left_ = a.left.value_or(0);
    bottom_ = a.bottom.value_or(scr_.maxRow());
    right_ = a.right.value_or(scr_.maxCol());
    first_ = top_ + 3;
    last_ = bottom_ - 3;
    pageRows_ = bottom_ - top_ - 5;
    // Everything is compiled before the screen is touched: a text that does not compile changes
    // nothing.
    for (const std::string& text : *a.columns)
      columns_.push_back({rt::expr::Expression::compile(text, functions_, scope_), 0, 0});
    const std::string action = a.action.value_or("''");
    if (!action.empty()) action_ = rt::expr::Expression::compile(action, functions_, scope_);
    hasAction_ = !action.empty();
  }

  // Runs the list; see runPickList.
  rt::Value run(const PickListArgs& a);

 private:
  int columnCount() const { return static_cast<int>(columns_.size()); }
  std::string valueText(const Column& c) const { return rt::forms::transform(c.expr.eval(scope_), ""); }
  void drawEmptyList(const PickListArgs& a);
  int dataWidth(const std::string& text, const Column& c) const;
  void writeRow(int row, uint8_t attr);
  void writePage(bool evenAtEnd);
  void repaint();
  void scrollColumns(int from, int to, int n);
  void searchLine();
  // Key handlers. typedSearch returns true when a search was carried out (the pass ends there).
  void pageDown();
  void pageUp();
  // The next (+1) or the previous (-1) record for the bar; false at the ends, where the table
  // stays on the last or the first record.
  bool step(int step);
  void remove();
  // What a key does, then the code the action left, Esc, and the action or Enter.
  rt::menus::ListNext onKey(int key, const PickListArgs& a);
  bool typedSearch(int key);
  void continueLocate();
  void tone() { s_.t.sound().tone(kToneHz, kToneLength); }

  Session& s_;
  rt::Screen& scr_;
  rt::WorkArea& area_;
  const rt::expr::Functions& functions_;
  rt::indexorder::RecordScope records_;
  VariableScope vars_;
  rt::expr::LayeredScope scope_;
  std::vector<std::string> indexFiles_;
  std::vector<Column> columns_;
  rt::expr::Expression action_;
  bool hasAction_ = false;
  int top_ = 0, left_ = 0, bottom_ = 0, right_ = 0;
  int first_ = 0, last_ = 0, pageRows_ = 0;
  uint8_t attr_ = 0;     // the colour current at the call
  uint8_t hiAttr_ = 0;   // its highlighted pair
  std::string emptyList_;
  rt::menus::ScrollList* bar_ = nullptr;  // the bar of the running list
  int searchCol_ = 0;    // 0-based column of the last search
  rt::Value result_;     // what the list hands back when it ends
};

int PickList::dataWidth(const std::string& text, const Column& c) const {
  const std::string up = rt::upper(text);
  if (up.find('(') == std::string::npos && up.find('+') == std::string::npos) {
    for (int pos = 1; pos <= area_.fieldCount(); ++pos)
      if (up.find(area_.fieldDef(pos).name) != std::string::npos) return area_.fieldDef(pos).length;
  }
  return static_cast<int>(valueText(c).size());
}

void PickList::drawEmptyList(const PickListArgs& a) {
  scr_.box(top_, left_, bottom_, right_, kFrame, attr_);
  const std::string sep = "\xc3" + std::string(static_cast<size_t>(std::max(0, right_ - left_ - 1)), kHLine) + "\xb4";
  scr_.write(top_ + 2, left_, sep, attr_);
  scr_.write(bottom_ - 2, left_, sep, attr_);
  int start = left_ + 1;
  for (int k = 0; k < columnCount(); ++k) {
    Column& c = columns_[static_cast<size_t>(k)];
    const std::string& text = (*a.columns)[static_cast<size_t>(k)];
    const std::string heading = k < static_cast<int>(a.headings.size()) ? a.headings[static_cast<size_t>(k)] : text;
    c.start = start;
    c.width = std::max(static_cast<int>(heading.size()), dataWidth(text, c));
    scr_.write(top_ + 1, start, heading, attr_);
    if (k + 1 < columnCount()) {
      const int x = start + c.width;
      scr_.write(top_, x, "\xc2", attr_);
      scr_.write(top_ + 1, x, kVLine, attr_);
      scr_.write(top_ + 2, x, "\xc5", attr_);
      scr_.write(bottom_ - 2, x, "\xc1", attr_);
      for (int row = first_; row <= last_; ++row) scr_.write(row, x, kVLine, attr_);
      start = x + 1;
    }
  }
}

void PickList::writeRow(int row, uint8_t attr) {
  for (const Column& c : columns_) scr_.write(row, c.start, valueText(c), attr);
}

// The page from the current record down; the table goes back to that record and the bar to
// the first data row. `evenAtEnd` writes a row of blanks when the table is at its end.
void PickList::writePage(bool evenAtEnd) {
  const uint32_t home = area_.recno();  // past the last record when at the end
  if (evenAtEnd || !area_.eof()) {
    for (int row = first_; row <= last_; ++row) {
      writeRow(row, attr_);
      area_.skip(1);
      if (area_.eof()) break;
    }
  }
  area_.goTo(home);
  bar_->toTop();
}

void PickList::repaint() {
  scr_.restoreAll(emptyList_);
  writePage(false);
}

void PickList::scrollColumns(int from, int to, int n) {
  for (const Column& c : columns_) scr_.scroll(from, c.start, to, c.start + c.width - 1, n);
}

void PickList::searchLine() {
  const int row = bottom_ - 1;
  if (right_ - left_ - 1 > 0)
    scr_.write(row, left_ + 1, std::string(static_cast<size_t>(right_ - left_ - 1), ' '), hiAttr_);
  scr_.write(row, left_ + 1, kSearchPrompt, hiAttr_);
  if (searchCol_ < columnCount()) {
    const Column& c = columns_[static_cast<size_t>(searchCol_)];
    scr_.write(top_ + 2, c.start, std::string(static_cast<size_t>(std::max(0, c.width)), '\xdf'), attr_);
  }
}

void PickList::pageDown() {
  scr_.restoreAll(emptyList_);
  for (int i = 0; i < pageRows_ - 1; ++i) {
    area_.skip(1);
    if (area_.eof()) {
      area_.goBottom();
      break;
    }
  }
  writePage(false);
}

void PickList::pageUp() {
  scr_.restoreAll(emptyList_);
  for (int i = 0; i < pageRows_ - 1; ++i) {
    area_.skip(-1);
    if (area_.bof()) break;
  }
  writePage(false);
}

bool PickList::step(int step) {
  area_.skip(step);
  if (step > 0 && area_.eof()) {
    area_.goBottom();
    return false;
  }
  return step > 0 || !area_.bof();
}

// Only the manager deletes, and only a record: at the end of an empty table (or at the blank row
// past the last record) there is nothing to lock, so nothing happens.
void PickList::remove() {
  if (rt::trimRight(s_.g.tipo_user) != "GERENTE" || area_.eof()) return;
  scrollColumns(bar_->row(), last_, 1);
  lockRecordWaiting(s_);
  area_.markDeleted();
  area_.skip(1);
  if (area_.eof()) area_.goBottom();
}

bool PickList::typedSearch(int key) {
  if (indexFiles_.empty()) return false;  // nothing to search in: an ordinary key
  s_.t.keyboard().stuff(key);  // the key becomes the first character of the search entry
  rt::Value entry = rt::Value::text(std::string(kSearchLength, ' '));
  rt::forms::FormInput& forms = s_.t.forms();
  forms.add(rt::forms::Field::over(bottom_ - 1, left_ + 1 + static_cast<int>(kSearchPrompt.size()), "BUSCAR", entry));
  forms.read("LIST_CAM", 0);
  if (rt::forms::abandons(forms.lastExit())) return false;
  const rt::Value wanted = rt::Value::text(rt::trim(entry.asText()));
  const int count = static_cast<int>(std::min(indexFiles_.size(), columns_.size()));
  bool found = false;
  for (int k = 0; k < count && !found; ++k) {
    area_.clearOrders();
    area_.addOrder(rt::indexorder::NtxOrder::open(area_, s_.t.names(), indexFiles_[static_cast<size_t>(k)], functions_));
    searchCol_ = k;
    found = area_.seek(wanted);
  }
  if (!found) {
    tone();
    area_.goTop();
  }
  repaint();
  return true;
}

void PickList::continueLocate() {
  if (!s_.t.variables().get(kListLocateVar).asLogical()) return;
  const uint32_t home = area_.recno();
  if (area_.continueLocate()) {
    repaint();
  } else {
    area_.goTo(home);
    tone();
  }
}

rt::Value PickList::run(const PickListArgs& a) {
  scr_.setCursorShape(rt::CursorShape::Block);
  attr_ = scr_.currentAttr();
  hiAttr_ = rt::firstPairAttr(derivedColget(scr_.colourText()));
  rt::menus::ListBox list(
      scr_, s_.t.keyboard(), {first_, left_, last_, right_}, [this](int st) { return step(st); },
      [this](int row, bool on) {
        if (on) searchLine();
        writeRow(row, on ? hiAttr_ : attr_);
        if (on) scr_.setCursor(bottom_ - 1, left_ + 1 + static_cast<int>(kSearchPrompt.size()));
      });
  bar_ = &list.bar();
  bar_->setScroll([this](int n) { scrollColumns(first_, last_, n); });
  drawEmptyList(a);
  emptyList_ = scr_.saveAll();
  writePage(true);
  rt::Variables& vars = s_.t.variables();
  vars.set(kListLocateVar, rt::Value::logical(false));
  list.setKeySource([this, &vars] {
    const int key = s_.t.keyboard().wait(0);
    vars.set(kListKeyVar, rt::Value::number(key));
    return key;
  });
  // Every key, Esc among them, goes through onKey: the action's code is read after any key.
  list.setCloseKeys({});
  for (const int key : {rt::key::Up, rt::key::Down}) list.decide(key, [this, &a, key] { return onKey(key, a); });
  list.otherwise([this, &a](int key) { return onKey(key, a); });
  list.run();
  return result_;
}

rt::menus::ListNext PickList::onKey(int key, const PickListArgs& a) {
  using rt::menus::ListNext;
  switch (key) {
    case rt::key::PgDn: pageDown(); break;
    case rt::key::PgUp: pageUp(); break;
    case rt::key::Down: bar_->down(); break;
    case rt::key::Up: bar_->up(); break;
    case rt::key::Del: remove(); break;
    case rt::key::ctrl('l'): continueLocate(); break;
    default:
      if (inSearchSet(key) && typedSearch(key)) return ListNext::stay();
      break;
  }
  // A code the last action left for this key.
  rt::Variables& vars = s_.t.variables();
  const rt::Value control = vars.get(kListControlVar);
  vars.erase(kListControlVar);
  if (control.isNumber()) {
    if (control.asNumber() == 0) {
      result_ = vars.get(a.resultVar);
      return ListNext::close();
    }
    if (control.asNumber() == 1) return ListNext::stay();
    if (control.asNumber() == 3) repaint();
  }
  if (key == rt::key::Esc) {
    result_ = vars.get(a.resultVar);
    return ListNext::close();
  }
  if (hasAction_) {
    action_.eval(scope_);
  } else if (key == rt::key::Enter) {
    result_ = columns_.empty() ? rt::Value() : columns_.front().expr.eval(scope_);
    return ListNext::close();
  }
  return ListNext::stay();
}

}  // namespace

std::optional<rt::Value> runPickList(Session& s, const PickListArgs& args,
                                     const rt::expr::Functions& functions) {
  if (!args.columns) return std::nullopt;
  PickList list(s, args, functions);
  PrivateVariables privates(s.t.variables(), {kListKeyVar, kListLocateVar, kListControlVar});
  CallerState caller(s);
  return list.run(args);
}

}  // namespace shell
