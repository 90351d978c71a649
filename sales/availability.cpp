// The checks of the lottery field of the sales screen.
#include "sales/availability.h"

#include <string>

#include "runtime/value/text.h"
#include "sales/salestables.h"
#include "shell/session.h"
#include "shell/timetexts.h"
#include "shell/windows.h"

namespace sales {

void refusalWindow(shell::Session& s, int right, const std::string& title, const std::string& text) {
  rt::Screen& scr = s.t.screen();
  const std::string saved = scr.saveAll();
  const std::string colour = scr.colourText();
  shell::WINDOW(s, 10, 20, 15, right, title, {}, s.g.colvauxi, s.g.coltitle, s.g.colvauxi);
  scr.write(13, 22, text);
  s.t.keyboard().wait(0);
  scr.restoreAll(saved);
  scr.setColour(colour);
}

void closedForTodayWindow(shell::Session& s, const std::string& closing) {
  refusalWindow(s, 62, "Hora de cierre = " + closing + std::string(7, ' '),
                "Esta loter\xa1" "a ya cerro por el d\xa1" "a de hoy");
}

void notSoldByListWindow(shell::Session& s, const std::string& listName) {
  refusalWindow(s, 70, "E R R O R", "Esta loter\xa1" "a no vende por " + listName);
}

bool closedByIssuedList(shell::Session& s, const SalesState& st, const std::string& lottery) {
  return rt::trimRight(s.g.tipo_user) != "GERENTE" && issuedToday(s, st, lottery);
}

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

bool timesAllowSale(shell::Session& s, rt::WorkArea& lottery) {
  const std::string opening = lottery.field("HORA_APERT").asText();
  const std::string closing = lottery.field("HORA_CIERR").asText();
  if (rt::trim(rt::substr(closing, 1, 2)).empty()) {
    notSoldByListWindow(s, s.g.nolista == 1 ? s.g.desc_list1 : s.g.desc_list2);
    return false;
  }
  if (!shell::HAPERTURA(opening, s.t.clock())) {
    refusalWindow(s, 62, "Hora de apertura = " + opening + std::string(7, ' '),
                  "Esta loter\xa1" "a no esta abierta");
    return false;
  }
  if (shell::HCIERRE(closing, s.t.clock())) {
    closedForTodayWindow(s, closing);
    return false;
  }
  return true;
}

bool lotteryMaySell(shell::Session& s, SalesState& st) {
  rt::WorkArea& lot = s.t.areas().area(area::LOTERIAS);
  if (!lot.seek(rt::Value::text(st.l))) return false;
  st.des = lot.field("LIMITA_CUP").asLogical();
  return timesAllowSale(s, lot);
}

}  // namespace sales
