// The line-item list shared by the editor and the pick list.
#include "cash/itemlist.h"

#include "runtime/screen/colour.h"
#include "shell/windows.h"

namespace cash {
namespace {

constexpr int kCodeCol = 33;
constexpr int kDescCol = 37;
constexpr int kTypeCol = 54;

}  // namespace

void drawItemHeadings(shell::Session& s) {
  rt::Screen& scr = s.t.screen();
  const uint8_t prompt = rt::firstPairAttr(s.g.colpromt);
  scr.write(5, 33, "Cod\xb3", prompt);
  scr.write(5, 37, std::string(15, ' ') + "\xb3", prompt);
  scr.write(5, 39, "Descripci\xa2n", prompt);
  scr.write(5, 53, " T ", prompt);
  scr.setColour(s.g.colvent);
  shell::HRAYA(s, 6, 32, 56);
}

void ItemList::draw() {
  rt::WorkArea& a = s_.t.areas().current();
  const uint32_t start = a.recno();
  rt::Screen& scr = s_.t.screen();
  for (int row = row_; !a.eof() && row <= kItemLastRow; ++row, a.skip())
    scr.write(row, kCodeCol,
              a.field("CODIGO").asText() + " " + a.field("DESCRIPCIO").asText() + "  " +
                  a.field("TIPO_MOVIM").asText());
  row_ = kItemFirstRow;
  a.goTo(start);
}

void ItemList::writeFields(uint8_t attr) {
  rt::WorkArea& a = s_.t.areas().current();
  rt::Screen& scr = s_.t.screen();
  scr.write(row_, kCodeCol, a.field("CODIGO").asText(), attr);
  scr.write(row_, kDescCol, a.field("DESCRIPCIO").asText(), attr);
  scr.write(row_, kTypeCol, a.field("TIPO_MOVIM").asText(), attr);
}

void ItemList::highlight() {
  writeFields(rt::firstPairAttr(s_.g.colpromt));
  s_.t.screen().setColour(s_.g.colvent);
  s_.t.screen().setCursor(row_, kCodeCol);
}

void ItemList::plain() { writeFields(rt::firstPairAttr(s_.g.colvent)); }

void ItemList::down() {
  rt::WorkArea& a = s_.t.areas().current();
  a.skip(1);
  if (a.eof()) {
    s_.t.sound().bell();
    a.goBottom();
    return;
  }
  if (++row_ > kItemLastRow) {
    row_ = kItemLastRow;
    s_.t.screen().scroll(kItemFirstRow, kCodeCol, kItemLastRow, kTypeCol, 1);
  }
}

void ItemList::up() {
  rt::WorkArea& a = s_.t.areas().current();
  a.skip(-1);
  if (a.bof()) {
    s_.t.sound().bell();
    a.goTop();
    return;
  }
  if (--row_ < kItemFirstRow) {
    row_ = kItemFirstRow;
    s_.t.screen().scroll(kItemFirstRow, kCodeCol, kItemLastRow, kTypeCol, -1);
  }
}

}  // namespace cash
