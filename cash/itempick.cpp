// The line-item pick list: the shared list in its own window, handing back the chosen code.
#include "cash/itempick.h"

#include "cash/itemlist.h"
#include "runtime/keys/keys.h"
#include "shell/keyline.h"
#include "shell/windows.h"

namespace cash {

bool pickLineItem(shell::Session& s, std::string& cod) {
  rt::WorkArea& a = s.t.areas().current();
  if (a.recCount() == 0) return false;
  rt::Screen& scr = s.t.screen();
  const std::string under = scr.saveAll();
  shell::ventWindow(s, 3, 32, 18, 56, "Renglones");
  drawItemHeadings(s);
  ItemList list(s);
  list.draw();
  shell::keyLine(s, "[\x18\x19] Mover  [Enter] Elige el rengl\xa2n  [Esc] Vuelve");
  rt::menus::ListBox& box = list.box();
  box.setCloseKeys({rt::key::Enter, rt::key::Esc});
  const int key = box.run();
  scr.restoreAll(under);
  scr.setColour(s.g.colvent);
  if (key != rt::key::Enter) return false;
  cod = a.field("CODIGO").asText();
  return true;
}

}  // namespace cash
