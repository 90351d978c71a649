// The line-item list shared by the editor and the pick list.
#include "cash/itemlist.h"

#include "runtime/screen/colour.h"
#include "shell/windows.h"

namespace cash {
namespace {

// The columns line up with the single write in draw. A 3-character code plus one space reaches 37,
// and a 15-character description plus two spaces reaches 54, so drawRow's separate writes land
// where draw put the same text.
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
  // colvent is set before the separator so the separator is drawn in it and stays current for the
  // caller.
  scr.setColour(s.g.colvent);
  shell::drawFrameSeparator(s, 6, 32, 56);
}

// Each step goes to stepRecord on whatever area is current at that moment, not one fixed at
// construction; rows are repainted through drawRow.
ItemList::ItemList(shell::Session& s)
    : s_(s),
      box_(s.t.screen(), s.t.keyboard(), {kItemFirstRow, kCodeCol, kItemLastRow, kTypeCol},
           [this](int step) { return rt::menus::stepRecord(s_.t.areas().current(), step); },
           [this](int row, bool on) { drawRow(row, on); }) {
  // Stepping past either end only rings the bell.
  box_.bar().setEnd([this](int) { s_.t.sound().bell(); });
}

void ItemList::draw() {
  rt::WorkArea& a = s_.t.areas().current();
  // Painting moves the record pointer, so the starting record is kept and restored at the end.
  const uint32_t start = a.recno();
  rt::Screen& scr = s_.t.screen();
  // Rows not reached are left as they were. With 4 records left from row 7, only rows 7 to 10 are
  // written.
  for (int row = box_.bar().row(); !a.eof() && row <= kItemLastRow; ++row, a.skip())
    scr.write(row, kCodeCol,
              a.field("CODIGO").asText() + " " + a.field("DESCRIPCIO").asText() + "  " +
                  a.field("TIPO_MOVIM").asText());
  box_.bar().toTop();
  a.goTo(start);
}

void ItemList::drawRow(int row, bool highlighted) {
  rt::WorkArea& a = s_.t.areas().current();
  rt::Screen& scr = s_.t.screen();
  const uint8_t attr = rt::firstPairAttr(highlighted ? s_.g.colpromt : s_.g.colvent);
  scr.write(row, kCodeCol, a.field("CODIGO").asText(), attr);
  scr.write(row, kDescCol, a.field("DESCRIPCIO").asText(), attr);
  scr.write(row, kTypeCol, a.field("TIPO_MOVIM").asText(), attr);
  // Only the highlighted row moves the cursor to its code and leaves colvent current.
  if (!highlighted) return;
  scr.setColour(s_.g.colvent);
  scr.setCursor(row, kCodeCol);
}

}  // namespace cash
