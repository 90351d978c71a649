// The agency panel and the results panel of the main screen.
#include "shell/mainpanels.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "dictionary/keys.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/screen/colour.h"
#include "runtime/value/text.h"
#include "shell/indexedopen.h"
#include "shell/markup.h"
#include "shell/session.h"
#include "shell/timetexts.h"
#include "shell/windows.h"

namespace shell {

namespace {

// A text of spaces alone counts as empty, so a blank booth or terminal number takes no row.
bool notEmpty(const std::string& s) { return !rt::trim(s).empty(); }

// Solid blocks: upper half block along the top, lower half block along the bottom.
constexpr const char* kAgencyFrame = "\xdb\xdf\xdb\xdb\xdb\xdc\xdb\xdb";
constexpr const char* kResultsFrame = "\xda\xc4\xbf\xb3\xd9\xc4\xc0\xb3 ";
}  // namespace

void drawAgencyPanel(Session& s) {
  const bool booth = notEmpty(s.g.taquilla);
  const bool terminal = notEmpty(s.g.nven);
  // Rows 4 and 5 hold the agency names, and each of booth and terminal adds one row. With both
  // set, the box runs from row 3 to 8, the terminal sits on row 6 and the booth on row 7.
  const int bottom = 6 + (booth ? 1 : 0) + (terminal ? 1 : 0);
  ventWindow(s, 3, 52, bottom, 75, "", kAgencyFrame);
  rt::Screen& scr = s.t.screen();
  const uint8_t attr = rt::firstPairAttr(s.g.colvent);

  std::string name1, name2;
  // When AGENCIA cannot be opened, both names stay empty and rows 4 and 5 are written blank.
  if (s.t.use("AGENCIA", rt::OpenMode::Shared)) {
    rt::WorkArea& a = s.t.areas().current();
    name1 = a.field("NOMBRE1").asText();
    name2 = a.field("NOMBRE2").asText();
  }
  scr.write(4, 54, rt::trim(stripMarkup(name1)), attr);
  scr.write(5, 54, rt::trim(stripMarkup(name2)), attr);
  if (booth) scr.write(bottom - 1, 54, rt::trim(stripMarkup(s.g.taquilla)), attr);
  if (terminal)
    scr.write(booth ? bottom - 2 : bottom - 1, 54,
              "Vendedor N\xa7 " + stripMarkup(rt::substr(s.g.nven, 1, 20)), attr);
  // Closes AGENCIA along with every other table, so the results panel opens its own tables afresh.
  s.t.areas().closeAll();
}

void drawResultsPanel(Session& s) {
  rt::Screen& scr = s.t.screen();
  const uint8_t boxAttr = rt::firstPairAttr(s.g.colvauxi);
  const uint8_t titleAttr = rt::firstPairAttr(s.g.coltitle);
  scr.box(2, 1, 9, 50, kResultsFrame, boxAttr);
  scr.write(2, 8, "RESULTADOS DEL ", titleAttr);
  scr.setColour(s.g.colvauxi);

  rt::WorkAreas& areas = s.t.areas();
  areas.select(1);
  const bool lotteries = useIndexed(s, "LOTERIAS", {"LOTERIAS"});
  areas.select(2);
  const bool winners = useIndexed(s, "NGANADOR", {"NGANADOR"});
  rt::WorkArea& lot = areas.area(1);
  rt::WorkArea& win = areas.area(2);

  // Every lottery of the table, in code order, each with its result text.
  std::vector<std::string> codes;
  std::vector<std::string> results;
  // The codes come from a scan of LOTERIAS in index order; results stays the same length, one text
  // per code.
  if (lotteries) {
    for (lot.goTop(); !lot.eof(); lot.skip()) {
      codes.push_back(lot.field("LOTERIA").asText());
      results.emplace_back();
    }
  }

  // Today's results of the sales list, or yesterday's while today has none.
  rt::Date day = s.t.clock().today();
  // When today's draw key is missing, yesterday's is sought. Without NGANADOR the heading still
  // names yesterday, and no result is read.
  if (winners && !win.seek(rt::Value::text(dictionary::drawKey(day)))) {
    day = day.plusDays(-1);
    win.seek(rt::Value::text(dictionary::drawKey(day)));
  } else if (!winners) {
    day = day.plusDays(-1);
  }
  scr.write(2, 23, spanishWeekday(day) + "," + day.dmy(), titleAttr);
  // The loop stops at the first record whose FECHA is not the panel's day. A LOTERIA code absent
  // from the list is skipped, and each NUMERO (NTOS, width 3) is appended after a comma.
  while (winners && !win.eof() && win.field("FECHA").asDate() == day) {
    const std::string code = win.field("LOTERIA").asText();
    auto at = std::find(codes.begin(), codes.end(), code);
    if (at != codes.end()) {
      std::string& text = results[static_cast<size_t>(at - codes.begin())];
      if (!text.empty()) text += ",";
      text += rt::expr::NTOS(win.field("NUMERO").asNumber(), 3);
    }
    win.skip();
  }

  // Six lotteries fit in a column (rows 3 to 8), and columns sit 24 apart. The seventh lottery
  // goes to row 3, column 27, with its result at column 43.
  int row = 3, col = 3;
  for (size_t i = 0; i < codes.size(); ++i) {
    // The seek by code repositions the table to read NOMBRE, since the scan above kept only the
    // codes.
    lot.seek(rt::Value::text(dictionary::lotteryKey(codes[i])));
    scr.write(row, col, rt::substr(lot.field("NOMBRE").asText(), 1, 14) + "=", boxAttr);
    scr.write(row, col + 16, results[i], boxAttr);
    if (++row > 8) {
      row = 3;
      col += 24;
    }
  }
  areas.closeAll();
}

}  // namespace shell
