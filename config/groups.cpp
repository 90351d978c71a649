// The lottery groups screen: a group's entries edited row by row on a scrolling list of seven
// rows, saved over the group's own records, and the panel of the priority order beside it.
#include "config/groups.h"

#include <string>
#include <vector>

#include "dictionary/keys.h"
#include "runtime/forms/field.h"
#include "runtime/fs/fs.h"
#include "runtime/keys/keys.h"
#include "runtime/menus/listbox.h"
#include "runtime/screen/colour.h"
#include "runtime/value/text.h"
#include "shell/confirm.h"
#include "shell/indexedopen.h"
#include "shell/screenscope.h"
#include "shell/waitred.h"
#include "shell/windows.h"

namespace config {
namespace {

using rt::Value;
using rt::forms::Exit;

constexpr const char* kProcedure = "GRUPOS";
constexpr const char* kDoubleFrame = "\xc9\xcd\xbb\xba\xbc\xcd\xc8\xba";
constexpr int kFirstRow = 9;
constexpr int kLastRow = 15;
constexpr int kCodeCol = 24;
constexpr int kPriorityCol = 32;
constexpr int kLotteries = 1;
constexpr int kGroups = 2;

class GroupsScreen {
 public:
  explicit GroupsScreen(shell::Session& s)
      : s_(s),
        scr_(s.t.screen()),
        list_(scr_, s.t.keyboard(), {kFirstRow, 23, kLastRow, 33}, [this](int step) {
          return rt::menus::stepIndex(cur_, codes_.size() + 1, step);  // down to the free line after the last
        }) {
    // The entries are edited in place: the key is the one that ended the code's entry.
    list_.setKeySource([this] { return readCode(); });
    list_.on(rt::key::Enter, [this] { readPriority(); });
  }

  void run() {
    drawLayout();
    listArea_ = scr_.save(kFirstRow, 21, kLastRow, 37);
    panelArea_ = scr_.save(8, 43, 15, 57);
    s_.t.areas().select(kLotteries);
    if (!shell::useIndexed(s_, "LOTERIAS", {"LOTERIAS"})) return;
    if (!openGroups({"PRIORIDA", "GRUPOS"})) return;
    fillPanel();
    if (!openGroups({"GRUPOS", "PRIORIDA"})) return;

    Value grp = Value::text(" ");
    for (;;) {
      rt::forms::FormInput& f = s_.t.forms();
      f.add(rt::forms::Field::over(6, 31, "GRP", grp, "!", [&grp] { return grp.asText() != " "; }));
      f.read(kProcedure);
      if (f.lastExit() == Exit::Escape) return;
      loadGroup(grp.asText());
      edit();
      if (codes_.empty()) scr_.restore(kFirstRow, 21, kLastRow, 37, listArea_);
      if (shell::confirmYesNo(s_, 18, 30)) save(grp.asText());
      scr_.restore(kFirstRow, 21, kLastRow, 37, listArea_);
    }
  }

 private:
  uint8_t valueAttr() const { return rt::firstPairAttr(s_.g.colrvent); }

  void drawLayout() {
    shell::ventWindow(s_, 4, 20, 20, 60, "Grupos de Loterias");
    const uint8_t attr = scr_.currentAttr();
    const uint8_t prompt = rt::firstPairAttr(s_.g.colpromt);
    scr_.write(6, 23, "Grupo :", attr);
    scr_.box(7, 22, 16, 36, kDoubleFrame, attr);
    scr_.write(8, 23, " Lot \xb3 Prior ", prompt);
    scr_.box(6, 40, 16, 58, kDoubleFrame, attr);
    scr_.write(7, 41, "   PRIORIDADES   ", prompt);
    for (int n = 1; n <= 8; ++n) scr_.write(7 + n, 41, std::to_string(n) + ".", attr);
  }

  // Opens GRUPOS shared in its work area with the index files given (the first controls).
  bool openGroups(std::initializer_list<std::string> indexes) {
    s_.t.areas().select(kGroups);
    s_.t.areas().current().close();
    return shell::useIndexed(s_, "GRUPOS", indexes);
  }

  // The first eight lotteries of priority above 0, by the order of the open GRUPOS area.
  void fillPanel() {
    rt::WorkArea& g = s_.t.areas().area(kGroups);
    rt::WorkArea& l = s_.t.areas().area(kLotteries);
    int row = 8;
    for (g.goTop(); !g.eof() && row <= 15; g.skip()) {
      if (g.field("PRIORIDAD").asNumber() <= 0) continue;
      l.seek(Value::text(dictionary::lotteryKey(g.field("LOTERIA").asText())));  // not found: the fields read blank
      scr_.write(row++, 43, rt::padRight(l.field("NOMBRE").asText(), 14), valueAttr());
    }
  }

  void loadGroup(const std::string& grp) {
    codes_.clear();
    priorities_.clear();
    records_.clear();
    rt::WorkArea& g = s_.t.areas().area(kGroups);
    g.seek(Value::text(dictionary::groupKey(grp)));
    for (; !g.eof() && g.field("GRUPO").asText() == grp; g.skip()) {
      codes_.push_back(g.field("LOTERIA").asText());
      priorities_.push_back(g.field("PRIORIDAD").asNumber());
      records_.push_back(g.recno());
      if (codes_.size() <= 7) showEntry(kFirstRow + static_cast<int>(codes_.size()) - 1, codes_.size() - 1);
    }
  }

  void showEntry(int row, size_t k) {
    scr_.write(row, kCodeCol, codes_[k], valueAttr());
    scr_.write(row, kPriorityCol, rt::forms::transform(Value::number(priorities_[k]), "9"), valueAttr());
  }

  // The passes over the entries, until Esc in a code field.
  void edit() {
    cur_ = 0;
    list_.bar().toTop();
    list_.run();
  }

  // The code of the entry under the bar (blank on the free line). Returns Esc, Up or Down as the
  // entry ended, Enter for any other end, and 0 (nothing to do) for a code that is blank or names
  // no lottery.
  int readCode() {
    const bool past = cur_ >= codes_.size();
    code_ = Value::text(past ? "   " : codes_[cur_]);
    rt::forms::FormInput& f = s_.t.forms();
    f.add(rt::forms::Field::over(list_.bar().row(), kCodeCol, "LOTERIA", code_, ""));
    f.read(kProcedure);
    const Exit x = f.lastExit();
    scr_.write(list_.bar().row(), kCodeCol, code_.asText(), valueAttr());
    if (x == Exit::Escape) return rt::key::Esc;
    if (rt::trim(code_.asText()).empty() || !s_.t.areas().area(kLotteries).seek(Value::text(dictionary::lotteryKey(code_.asText())))) return 0;
    if (x == Exit::Down) return rt::key::Down;
    if (x == Exit::Up) return rt::key::Up;
    return rt::key::Enter;
  }

  // The priority of the entry whose code was just given; the entry is kept and the bar goes down
  // unless the priority's entry was left with Esc, Up or Down.
  void readPriority() {
    const bool past = cur_ >= codes_.size();
    Value priority = Value::number(past ? 0 : priorities_[cur_]);
    rt::forms::FormInput& f = s_.t.forms();
    f.add(rt::forms::Field::over(list_.bar().row(), kPriorityCol, "PRIORIDAD", priority, "9"));
    f.read(kProcedure);
    const Exit px = f.lastExit();
    scr_.write(list_.bar().row(), kPriorityCol, rt::forms::transform(priority, "9"), valueAttr());
    if (px == Exit::Escape || px == Exit::Up || px == Exit::Down) return;
    if (past) {
      codes_.push_back(code_.asText());
      priorities_.push_back(priority.asNumber());
    } else {
      codes_[cur_] = code_.asText();
      priorities_[cur_] = priority.asNumber();
    }
    list_.bar().down();
  }

  // Entry k goes into the group's k-th record; the entries beyond them are appended. Then the
  // panel shows the new priority order.
  void save(const std::string& grp) {
    rt::WorkArea& g = s_.t.areas().area(kGroups);
    s_.t.areas().select(kGroups);
    for (size_t k = 0; k < codes_.size(); ++k) {
      if (k < records_.size()) {
        g.goTo(records_[k]);
        shell::lockRecordWaiting(s_);
      } else {
        if (!g.append()) continue;
        g.setField("GRUPO", Value::text(grp));
      }
      g.setField("LOTERIA", Value::text(codes_[k]));
      g.setField("PRIORIDAD", Value::number(priorities_[k]));
      g.commit();
    }
    scr_.restore(8, 43, 15, 57, panelArea_);
    if (!openGroups({"PRIORIDA"})) return;
    fillPanel();
    openGroups({"GRUPOS", "PRIORIDA"});
  }

  shell::Session& s_;
  rt::Screen& scr_;
  std::string listArea_;
  std::string panelArea_;
  std::vector<std::string> codes_;
  std::vector<double> priorities_;
  std::vector<uint32_t> records_;
  size_t cur_ = 0;
  Value code_;  // the code entered under the bar
  rt::menus::ListBox list_;
};

}  // namespace

void editLotteryGroups(shell::Session& s) {
  if (!rt::fs::exists(s.t.names(), "GRUPOS.DBF")) return;
  shell::runScreenClosingTables(s, [&] { GroupsScreen(s).run(); });
}

void showSystemEquivalences(shell::Session& s) {
  shell::runScreenClosingTables(s, [&] {
    rt::Screen& scr = s.t.screen();
    shell::ventWindow(s, 1, 0, 23, 78, "EQUIVALENCIAS CON OTROS SISTEMAS");
    const uint8_t attr = scr.currentAttr();
    scr.write(3, 2, "Sistema :", attr);
    scr.write(4, 1,
              "  Campo   \xb3Tip\xb3Lon\xb3" "Dec\xb3  Valor   \xb3                  Validar                  ",
              rt::firstPairAttr(s.g.colpromt));
    scr.box(13, 1, 13, 77, "\xda\xc4\xbf\xb3\xd9\xc4\xc0\xb3", attr);
    s.t.keyboard().wait(0);
  });
}

}  // namespace config
