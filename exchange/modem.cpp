// The " Modem " outlet: the phone list and the end of the program.
#include "exchange/modem.h"

#include "runtime/fs/fs.h"
#include "runtime/menus/lightbar.h"
#include "runtime/value/text.h"
#include "shell/mainmenu.h"

namespace exchange {

std::vector<PhoneEntry> readPhoneList(shell::Session& s) {
  std::vector<PhoneEntry> phones;
  // The existence check comes first, so a missing TELEFONO leaves the list empty without
  // attempting the open; the table opens in whichever work area is current.
  if (rt::fs::exists(s.t.names(), "TELEFONO.DBF") && s.t.use("TELEFONO", rt::OpenMode::Shared)) {
    rt::WorkArea& t = s.t.areas().current();
    for (t.goTop(); !t.eof(); t.skip())
      phones.push_back({t.field("NUMERO").asText(), t.field("DESCRIPCIO").asText()});
  }
  // Reached whether or not the table opened, so no table is left open once the list has been read.
  s.t.areas().closeAll();
  return phones;
}

int choosePhone(shell::Session& s, const std::vector<PhoneEntry>& phones) {
  if (phones.empty()) return 0;
  rt::Screen& scr = s.t.screen();
  scr.write(19, 22, "Telef.:");
  rt::menus::LightBar bar(scr, s.t.keyboard());
  bar.setWrap(true);
  // Every prompt shares the position (19, 30), which is why the entries replace one another rather
  // than stack.
  for (const PhoneEntry& p : phones)
    bar.add(19, 30, rt::padRight(p.numero, 14) + " " + rt::padRight(p.descripcio, 14));
  return bar.choose(1, "ENVIAR4");
}

void endProgramAfterDialChoice(shell::Session& s) { shell::endProgram(s); }

}  // namespace exchange
