// The daily number list (menu option 31).
#include "lists/dailylistscreen.h"

#include "lists/listentry.h"
#include "lists/listoutput.h"
#include "runtime/screen/colour.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"

namespace lists {

namespace {

// The " Diskette " choice: shows the transfer file's name and ends the screen.
Third showDisketteName(shell::Session& s) {
  s.t.screen().clear(13, 16, 16, 64);
  s.t.screen().write(13, 17, "LISTA EN DISKETTE", rt::firstPairAttr(s.g.colrvent));
  s.t.say(14, 20, "Nombre de archivo : AT" + s.g.no_agencia + ".DBF");
  return Third::End;
}

}  // namespace

void showDailyList(shell::Session& s) {
  ListContext c;
  c.fec = s.t.clock().today();
  c.li = rt::trim(rt::numberText(s.g.nolista, 10, 0)).substr(0, 1);
  std::string saved;
  {
    ListFiles files(s);
    if (runEntry(s, c, files, saved, [&] { return showDisketteName(s); })) produceList(s, c, files, saved);
    s.t.areas().closeAll();
  }
}

}  // namespace lists
