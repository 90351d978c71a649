// The checks of the lottery field of the sales screen.
#include "sales/availability.h"

#include <string>

#include "runtime/value/text.h"
#include "sales/salestables.h"
#include "shell/session.h"
#include "shell/timetexts.h"
#include "shell/windows.h"

namespace sales {

namespace {

// A refusal: the screen saved, the window with `title` and `text` at row 13, column 22, a key
// waited for, the screen put back.
void refuse(shell::Session& s, int right, const std::string& title, const std::string& text) {
  rt::Screen& scr = s.t.screen();
  const std::string saved = scr.saveAll();
  const std::string colour = scr.colourText();
  shell::WINDOW(s, 10, 20, 15, right, title, {}, s.g.colvauxi, s.g.coltitle, s.g.colvauxi);
  scr.write(13, 22, text);
  s.t.keyboard().wait(0);
  scr.restoreAll(saved);
  scr.setColour(colour);
}

}  // namespace

bool refusedByIssuedList(shell::Session& s, SalesState& st) {
  if (!issuedToday(s, st, st.l)) return false;
  rt::Screen& scr = s.t.screen();
  const std::string saved = scr.saveAll();
  const std::string colour = scr.colourText();
  shell::WINDOW(s, 12, 20, 14, 62, {}, {}, s.g.colvauxi, s.g.coltitle, s.g.colvauxi);
  scr.write(13, 22, "Esta loter\xa1" "a ya cerro por el d\xa1" "a de hoy");
  s.t.keyboard().wait(3);
  scr.restoreAll(saved);
  scr.setColour(colour);
  return true;
}

bool lotteryMaySell(shell::Session& s, SalesState& st) {
  rt::WorkArea& lot = s.t.areas().area(area::LOTERIAS);
  if (!lot.seek(rt::Value::text(st.l))) return false;
  const std::string opening = lot.field("HORA_APERT").asText();
  const std::string closing = lot.field("HORA_CIERR").asText();
  st.des = lot.field("LIMITA_CUP").asLogical();
  if (rt::trim(rt::substr(closing, 1, 2)).empty()) {
    const std::string& listName = s.g.nolista == 1 ? s.g.desc_list1 : s.g.desc_list2;
    refuse(s, 70, "E R R O R", "Esta loter\xa1" "a no vende por " + listName);
    return false;
  }
  if (!shell::HAPERTURA(opening, s.t.clock())) {
    refuse(s, 62, "Hora de apertura = " + opening + std::string(7, ' '),
           "Esta loter\xa1" "a no esta abierta");
    return false;
  }
  if (shell::HCIERRE(closing, s.t.clock())) {
    refuse(s, 62, "Hora de cierre = " + closing + std::string(7, ' '),
           "Esta loter\xa1" "a ya cerro por el d\xa1" "a de hoy");
    return false;
  }
  return true;
}

}  // namespace sales
