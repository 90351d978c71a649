// The lottery code asked (or picked from the closed lotteries), today's ILISTAS records of it
// sought, and after the confirmation every one of them deleted as the step of the issued lists
// (store/lotteryclosing.h).
#include "settings/unblockdraw.h"

#include "dictionary/keys.h"
#include "dictionary/lotterycode.h"
#include "runtime/forms/field.h"
#include "runtime/fs/fs.h"
#include "runtime/keys/keys.h"
#include "runtime/value/text.h"
#include "shell/confirm.h"
#include "shell/indexedopen.h"
#include "shell/lotterylist.h"
#include "shell/windows.h"
#include "store/lotteryclosing.h"

namespace settings {
namespace {

// The one-field form of the code at row 11, column 32; false when it ended with Esc.
bool editCode(shell::Session& s, rt::Value& code) {
  rt::forms::FormInput& forms = s.t.forms();
  forms.add(rt::forms::Field::over(11, 32, "LOT", code, "@K!"));
  forms.read("DLISTAS");
  return forms.lastExit() != rt::forms::Exit::Escape;
}


}  // namespace

void unblockDraw(shell::Session& s) {
  const rt::Date today = s.t.clock().today();
  shell::ventWindow(s, 8, 20, 14, 60, "Desbloquear Sorteo");
  rt::Screen& scr = s.t.screen();
  scr.write(10, 22, "  Fecha : " + today.dmy());
  scr.write(11, 22, "Loteria :");
  // Without the issued-list table no lottery is blocked: there is nothing to release.
  if (!rt::fs::exists(s.t.names(), "ILISTAS.DBF")) return;
  rt::WorkAreas& areas = s.t.areas();
  areas.select(1);
  if (!shell::useIndexed(s, "LOTERIAS", {"LOTERIAS"})) return;
  areas.select(2);
  if (!shell::useIndexed(s, "ILISTAS", {"ILISTAS"})) return;

  rt::Value code = rt::Value::text("   ");
  for (;;) {
    if (!editCode(s, code)) break;
    if (shell::opensLotteryList(code.asText())) {
      const std::string saved = scr.saveAll();
      shell::LotteryPick pick = shell::pickLotteries(s, 1, "S");
      if (pick.empty) break;
      code = rt::Value::text(dictionary::lotteryCode(pick.lastOr(code.asText())));
      scr.restoreAll(saved);
      editCode(s, code);
    }
    areas.select(2);
    rt::WorkArea& il = areas.current();
    const std::string lottery = dictionary::lotteryCode(code.asText());
    if (!il.seek(rt::Value::text(dictionary::issuedListKey(today, lottery)))) continue;
    if (!shell::confirmYesNo(s, 13, 28)) continue;
    const store::Closing c = store::reopenForDay(s, il, today, lottery);
    if (c.stuck) store::tellStuck(s, *c.stuck);
    break;
  }
  areas.closeAll();
}

}  // namespace settings
