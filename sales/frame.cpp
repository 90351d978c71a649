// Drawing the empty sales screen and switching its number of lines.
#include "sales/frame.h"

#include <algorithm>
#include <string>

#include "runtime/expr/keyfuncs.h"
#include "runtime/menus/lightbar.h"
#include "runtime/screen/colour.h"
#include "runtime/value/text.h"
#include "sales/betlist.h"
#include "shell/numbertexts.h"
#include "shell/session.h"
#include "shell/timetexts.h"
#include "shell/windows.h"

namespace sales {

namespace {

// "Lunes, 02 de Ene de 2026": weekday, day, month abbreviation and year of the date.
std::string longDate(rt::Date d) {
  const std::string dmy = d.dmy();
  return rt::trimRight(shell::spanishWeekday(d)) + ", " + dmy.substr(0, 2) + " de " +
         shell::spanishMonth(d).substr(0, 3) + " de " + dmy.substr(6, 4);
}

int betsPerPage(int lastRow, int current) {
  switch (lastRow) {
    case 24: return 60;
    case 27: return 75;
    case 42: return 150;
    case 49: return 185;
    default: return current;
  }
}

// What the frame's cells are drawn from besides its date, time and serial and the colours in force
// before it: the height, the colour display, and the settings' colours, frame and fill character.
std::string drawnFrom(const shell::Session& s, const rt::Screen& scr) {
  const shell::Globals& g = s.g;
  std::string from = std::to_string(scr.rows()) + (scr.isColour() ? "C" : "M") + std::to_string(static_cast<int>(g.nchr));
  for (const std::string* text : {&g.colfondo, &g.colvent, &g.coltitle, &g.colbvent, &g.bordvent, &g.colrvent,
                                   &g.colpromt, &g.colvauxi}) {
    from += '\0';
    from += *text;
  }
  return from;
}

// Everything of the empty frame but its date, time and serial, none of which any of it covers.
void drawFixedParts(shell::Session& s, SalesState& st) {
  rt::Screen& scr = s.t.screen();
  const shell::Globals& g = s.g;
  const int mr = st.bottomRow;
  const uint8_t hi = rt::firstPairAttr(g.colrvent);

  shell::fillBox(s, 0, 0, scr.maxRow(), 79, g.colfondo, static_cast<int>(g.nchr));
  shell::ventWindow(s, 0, 1, mr, 73, "Vender Loter\xa1" "a");
  scr.write(2, 3, "Fecha :");
  scr.write(2, 40, "Hora :");
  scr.write(1, 58, "P\xa0gina :");
  scr.write(2, 58, "Serial :");
  scr.write(3, 3, "N\xa7 triples :        N\xa7 terminales :         N\xa7 Series :");
  std::string heading;
  std::string cells;
  std::string rule;
  for (int c = 0; c < 5; ++c) {
    heading += "Lot\xb3 N\xa3m \xb3 Bs ";
    cells += std::string(14, ' ');
    rule += std::string(14, '\xc4');
    if (c < 4) {
      heading += "\xba";
      cells += "\xba";
      rule += "\xd0";
    }
  }
  scr.write(4, 2, heading, rt::firstPairAttr(g.colpromt));
  for (int row = 5; row <= mr - 8; ++row) scr.write(row, 2, cells);
  scr.write(mr - 7, 2, rule);
  const char* leftKeys[] = {"F1", "F2", "F3", "F4", "Ctrl-F1"};
  const char* rightKeys[] = {"F5", "F6", "F7", "F8", "Ctrl-F2"};
  for (int k = 0; k < 5; ++k) scr.write(mr - 5 + k, 3, leftKeys[k], hi);
  for (int k = 0; k < 5; ++k) scr.write(mr - 5 + k, 41, rightKeys[k], hi);
  scr.write(mr - 6, 3, "Acumulado :         Disponible :       ", rt::firstPairAttr(g.colvauxi));
  scr.write(mr - 5, 6, "Repetir n\xa3m. por otra lot.");
  scr.write(mr - 4, 6, "Imprimir");
  scr.write(mr - 3, 6, "Terminales de triples");
  scr.write(mr - 2, 6, "Cambiar Bs. a todo");
  scr.write(mr - 1, 11, "Cambiar de loteria");
  scr.write(mr - 5, 44, "Cambiar modo de pantalla");
  scr.write(mr - 4, 44, "Eliminar n\xa3mero");
  scr.write(mr - 3, 44, "Jugar Permuta");
  scr.write(mr - 2, 44, "(Salvar Num) (Ver Loterias)");
  scr.write(mr - 1, 49, "Repetir ticket");
  scr.write(mr - 6, 51, "Total =           Bs .");
}

// The date, the time (in the window's colour) and the serial on row 2.
void drawChangingParts(shell::Session& s, const SalesState& st) {
  rt::Screen& scr = s.t.screen();
  const uint8_t hi = rt::firstPairAttr(s.g.colrvent);
  scr.write(2, 48, s.t.clock().time());
  scr.write(2, 11, longDate(s.t.clock().today()), hi);
  scr.write(2, 67, rt::expr::NTOS(st.serial, 8), hi);
}

}  // namespace

void drawFrame(shell::Session& s, SalesState& st) {
  rt::Screen& scr = s.t.screen();
  st.betsPerPage = betsPerPage(scr.maxRow(), st.betsPerPage);
  st.bottomRow = scr.maxRow();
  KeptFrame& kept = st.keptFrame;
  std::string from = drawnFrom(s, scr);
  if (!kept.drawnFrom.empty() && kept.drawnFrom == from && kept.before == scr.colours()) {
    scr.restoreAll(kept.cells);
    scr.setColours(kept.after);
  } else {
    kept.drawnFrom.clear();  // nothing kept should the drawing be left
    kept.before = scr.colours();
    drawFixedParts(s, st);
    kept.cells = scr.saveAll();
    kept.after = scr.colours();
    kept.cursorRow = scr.cursorRow();
    kept.cursorCol = scr.cursorCol();
    kept.drawnFrom = std::move(from);
  }
  drawChangingParts(s, st);
  scr.setCursor(kept.cursorRow, kept.cursorCol);
  scr.saveAllInto(st.emptyScreen);  // its room kept from the frame before
}

bool drawSalesFrame(shell::Session& s, SalesState& st, bool choose) {
  rt::Screen& scr = s.t.screen();
  if (choose) {
    const std::string before = scr.saveAll();
    const std::string colour = scr.colourText();
    shell::ventWindow(s, 10, 20, 16, 45, "Modo de Pantalla");
    scr.write(13, 25, "N\xa3mero de Lineas");
    rt::menus::LightBar bar(scr, s.t.keyboard());
    bar.add(14, 22, " 25 ");
    bar.add(14, 28, " 28 ");
    bar.add(14, 34, " 43 ");
    bar.add(14, 40, " 50 ");
    const int choice = bar.choose(1, "PANVENTAS");
    if (choice == 0) {
      scr.restoreAll(before);
      scr.setColour(colour);
      return false;
    }
    const int lines[] = {25, 28, 43, 50};
    scr.setRows(lines[choice - 1]);
  }
  if (!choose) {
    drawFrame(s, st);
    return true;
  }
  redrawAtHeight(s, st);
  return true;
}

void redrawAtHeight(shell::Session& s, SalesState& st) {
  drawFrame(s, st);
  showFreePosition(s, st);
}

void writeRowAmount(shell::Session& s, int row, int end, int leftmost, rt::Money amount, uint8_t attr) {
  const std::string text = shell::widenedAmount(amount, 6, 2);
  s.t.screen().write(row, std::max(leftmost, end + 1 - static_cast<int>(text.size())), text, attr);
}

void clearRowAmounts(shell::Session& s, const SalesState& st) {
  // The cells as the empty frame holds them (st.emptyScreen: character and attribute pairs, row by row).
  rt::Screen& scr = s.t.screen();
  const int row = st.bottomRow - 6;
  for (int left : {15, 35}) {
    const size_t at = static_cast<size_t>((row * (scr.maxCol() + 1) + left) * 2);
    if (at + 16 <= st.emptyScreen.size()) scr.restore(row, left, row, left + 7, std::string_view(st.emptyScreen).substr(at, 16));
  }
}

}  // namespace sales
