/*
 * Looks up a number's thirteen sign names in the DESC_NUM area and offers them in a wrapping
 * light-bar menu drawn over a saved screen. signNames fills the array that signMenu then shows,
 * and the menu's choice is both returned and kept in st.signOption.
 */
#include "sales/signmenu.h"

#include "dictionary/codes.h"
#include "dictionary/keys.h"
#include "runtime/menus/lightbar.h"
#include "runtime/value/text.h"
#include "shell/keyline.h"
#include "shell/session.h"
#include "shell/windows.h"

namespace sales {

bool signNames(shell::Session& s, const std::string& lottery, const std::string& mode, int value, SignNames& names) {
  rt::WorkArea& table = s.t.areas().area(area::DESC_NUM);
  if (!table.seek(rt::Value::text(dictionary::numberNamesKey(lottery, mode, value)))) return false;
  for (int k = 1; k <= dictionary::kSignOptions; ++k) names[k - 1] = table.field(dictionary::signNameField(k)).asText();
  return true;
}

int signMenu(shell::Session& s, SalesState& st, const SignNames& names, int start, const char* procedure) {
  rt::Screen& scr = s.t.screen();
  const std::string saved = scr.saveAll();
  shell::openWindow(s, 19, 5, 24, 79, "Seleccione El Signo");
  shell::keyLine(s, "Signo  [\x1b\x1a\x18\x19] Mover  [Enter] Elige  [Esc] Vuelve");
  rt::menus::LightBar bar(scr, s.t.keyboard());
  bar.setWrap(true);
  // Option k goes to row 21 + (k-1)/6 and column 12 + 10*((k-1)%6): k=7 lands at row 22, column
  // 12, and k=13 at row 23, column 12.
  for (int k = 1; k <= 13; ++k) bar.add(21 + (k - 1) / 6, 12 + 10 * ((k - 1) % 6), names[k - 1]);
  const int choice = bar.choose(start, procedure);
  scr.restoreAll(saved);
  st.signOption = choice;
  return choice;
}

}  // namespace sales
