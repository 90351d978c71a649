// The amount-filtered number list (menu options 38 and 39).
#include "lists/amountlist.h"

#include "dictionary/menucodes.h"
#include "lists/exportfile.h"
#include "lists/listentry.h"
#include "lists/listoutput.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"

namespace lists {

void listNumbersByAmount(shell::Session& s) {
  ListContext c;
  c.filtered = true;
  // atLeast is true only for the kNumbersAbove code (option 38); every other option, 39 included,
  // lists the amounts below the typed amount.
  c.atLeast = s.g.opcion == dictionary::code(dictionary::MenuCode::kNumbersAbove);
  c.fec = s.t.clock().today();
  // c.li is the first character of nolista, formatted ten wide with no decimals and then trimmed;
  // for example, nolista 12 gives "1" and 7 gives "7".
  c.li = rt::trim(rt::numberText(s.g.nolista, 10, 0)).substr(0, 1);
  std::string saved;
  {
    ListFiles files(s);
    if (runEntry(s, c, files, saved, [&] { return askExportName(s, c); })) {
      // The third destination writes the export table instead of showing or printing the list.
      if (c.ip == kThird)
        exportNumbers(s, c, files);
      else
        produceList(s, c, files, saved);
    }
    // Every work area is closed here, while files is still in scope.
    s.t.areas().closeAll();
  }
}

}  // namespace lists
