#include "sales/signmenu.h"

#include "runtime/menus/lightbar.h"
#include "runtime/value/text.h"
#include "shell/session.h"
#include "shell/windows.h"

namespace sales {

bool signNames(shell::Session& s, const std::string& lottery, const std::string& mode, int value, SignNames& names) {
  rt::WorkArea& table = s.t.areas().area(area::DESC_NUM);
  if (!table.seek(rt::Value::text(rt::padRight(lottery, 3) + mode + rt::padLeft(std::to_string(value), 3))))
    return false;
  for (int k = 1; k <= 13; ++k)
    names[k - 1] = table.field(std::string("NOMB") + (k < 10 ? "0" : "") + std::to_string(k)).asText();
  return true;
}

int signMenu(shell::Session& s, SalesState& st, const SignNames& names, int start, const char* procedure) {
  rt::Screen& scr = s.t.screen();
  const std::string saved = scr.saveAll();
  shell::WINDOW(s, 19, 5, 24, 79, "Seleccione El Signo");
  rt::menus::LightBar bar(scr, s.t.keyboard());
  bar.setWrap(true);
  for (int k = 1; k <= 13; ++k) bar.add(21 + (k - 1) / 6, 12 + 10 * ((k - 1) % 6), names[k - 1]);
  const int choice = bar.choose(start, procedure);
  scr.restoreAll(saved);
  st.OPC = choice;
  return choice;
}

}  // namespace sales
