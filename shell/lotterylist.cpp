// "VER LOTERIAS": the lotteries of one CERRADA flag in a window, marked with Ins, ended by Enter.
#include "shell/lotterylist.h"

#include <cstdint>

#include "runtime/keys/keys.h"
#include "runtime/menus/listbox.h"
#include "runtime/screen/colour.h"
#include "runtime/value/text.h"
#include "shell/keyline.h"
#include "shell/windows.h"

namespace shell {

namespace {

constexpr int kFirstRow = 6;
constexpr int kLastRow = 19;
constexpr int kMarkCol = 12;
constexpr int kCodeCol = 15;
constexpr int kNameCol = 19;
constexpr int kCloseCol = 36;
constexpr int kClearRight = 43;
constexpr char kMark = '\x07';

struct Entry {
  std::string code;   // LOTERIA
  std::string name;   // the first 14 characters of NOMBRE
  std::string close;  // HORA_CIERR
  bool marked = false;
};

class LotteryList {
 public:
  LotteryList(Session& s, int area, std::string_view flag)
      : s_(s),
        scr_(s.t.screen()),
        area_(area),
        flag_(flag),
        list_(scr_, s.t.keyboard(), {kFirstRow, kMarkCol, kLastRow, kClearRight},
              rt::menus::ListBox::Items{[this] { return entries_.size(); },
                                        [this](size_t i, int row, bool on) { drawEntry(i, row, on); }}) {
    // The bar goes from the last row back to the first over the entries shown there, and stays
    // on the first row going up.
    list_.bar().setEdges(rt::menus::ScrollList::Edge::Wrap, rt::menus::ScrollList::Edge::Hold);
    // Down past the last entry reads the table again.
    list_.bar().setEnd([this](int step) {
      if (step < 0) return;
      scr_.fill(list_.bar().row(), kMarkCol, kLastRow, kClearRight, ' ', windowAttr_);
      rebuild();
    });
    list_.setCloseKeys({rt::key::Enter});
    list_.setPlainOnClose(true);
    list_.on(rt::key::Ins, [this] {
      Entry& e = entries_[list_.current()];
      e.marked = !e.marked;
    });
    // Another terminal may have closed every lottery before the table was read again.
    list_.decide(rt::key::Down, [this] {
      list_.bar().down();
      return entries_.empty() ? rt::menus::ListNext::close() : rt::menus::ListNext::stay();
    });
  }

  LotteryPick run();

 private:
  void rebuild();
  void writeEntry(const Entry& e, int row, uint8_t attr);
  // The highlighted entry with its mark, or the entry plain.
  void drawEntry(size_t i, int row, bool on);

  Session& s_;
  rt::Screen& scr_;
  int area_;
  std::string flag_;
  std::vector<Entry> entries_;  // Xloterias, Xsorteos, Xcierre and Xborrar
  uint8_t windowAttr_ = 0;
  uint8_t barAttr_ = 0;
  rt::menus::ListBox list_;
};

void LotteryList::drawEntry(size_t i, int row, bool on) {
  if (i >= entries_.size()) return;
  const Entry& e = entries_[i];
  if (on) scr_.write(row, kMarkCol, std::string(1, e.marked ? kMark : ' '), windowAttr_);
  writeEntry(e, row, on ? barAttr_ : windowAttr_);
}

void LotteryList::writeEntry(const Entry& e, int row, uint8_t attr) {
  scr_.write(row, kCodeCol, e.code, attr);
  scr_.write(row, kNameCol, e.name, attr);
  scr_.write(row, kCloseCol, e.close, attr);
}

// Reads the table again (every mark is lost), writes the first page and puts the bar on entry 1.
void LotteryList::rebuild() {
  s_.t.areas().select(area_);
  rt::WorkArea& a = s_.t.areas().current();
  entries_.clear();
  for (a.goTop(); !a.eof(); a.skip(1)) {
    if (!rt::textEquals(a.field("CERRADA").asText(), flag_)) continue;
    entries_.push_back({a.field("LOTERIA").asText(), rt::substr(a.field("NOMBRE").asText(), 1, 14),
                        a.field("HORA_CIERR").asText(), false});
  }
  int row = kFirstRow;
  for (const Entry& e : entries_) {
    if (row > kLastRow) break;
    writeEntry(e, row++, windowAttr_);
  }
  list_.toFirst();
}

LotteryPick LotteryList::run() {
  const std::string before = scr_.saveAll();  // PANT99
  ventWindow(s_, 4, 11, 20, 45, "VER LOTERIAS");
  keyLine(s_, "[\x18\x19] Mover  [Ins] Marca o desmarca  [Enter] Toma las marcadas");
  windowAttr_ = scr_.currentAttr();
  barAttr_ = rt::firstPairAttr(s_.g.colget);
  rebuild();
  if (entries_.empty()) return LotteryPick{true, {}};
  list_.run();
  if (entries_.empty()) return LotteryPick{true, {}};
  scr_.restoreAll(before);
  LotteryPick pick;
  for (const Entry& e : entries_)
    if (e.marked) pick.marked.push_back(e.code);
  return pick;
}

}  // namespace

std::string LotteryPick::lastOr(std::string_view current) const {
  return marked.empty() ? std::string(current) : marked.back();
}

bool opensLotteryList(std::string_view fieldValue) {
  return !fieldValue.empty() && (fieldValue[0] == 'V' || fieldValue[0] == 'v');
}

LotteryPick pickLotteries(Session& s, int area, std::string_view flag) {
  LotteryList list(s, area, flag);
  return list.run();
}

}  // namespace shell
