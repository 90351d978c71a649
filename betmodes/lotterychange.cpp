// The dialogue of Ctrl-F1 in the sales screen and the move of the bets it asks for.
#include "betmodes/lotterychange.h"

#include <string>
#include <utility>

#include "betmodes/lotterymove.h"
#include "dictionary/keys.h"
#include "dictionary/lotterycode.h"
#include "runtime/forms/field.h"
#include "runtime/keys/keys.h"
#include "runtime/screen/colour.h"
#include "runtime/value/text.h"
#include "sales/availability.h"
#include "sales/betlist.h"
#include "sales/salestables.h"
#include "shell/keyline.h"
#include "shell/lotterylist.h"
#include "shell/session.h"
#include "shell/timetexts.h"
#include "shell/windows.h"

namespace betmodes {

namespace {

constexpr int kRow = 12;
constexpr int kSourceCol = 40;
constexpr int kTargetCol = 51;

// One lottery-code field (picture "!!!") over `code`; returns the key that ended it. The code is
// then shown in colrvent.
int askCode(shell::Session& s, int col, const std::string& name, std::string& code) {
  rt::forms::FormInput& forms = s.t.forms();
  rt::Value value = rt::Value::text(code);
  forms.add(rt::forms::Field::over(kRow, col, name, value, "!!!"));
  forms.read("CAM_LOT");
  code = dictionary::lotteryCode(value.asText());
  s.t.screen().write(kRow, col, code, rt::firstPairAttr(s.g.colrvent));
  return forms.lastExitKey();
}

// A "V" in the target field: the open lotteries' list; the last one marked becomes the target and
// the sales screen's lottery. With nothing marked (or no open lottery) the target stays as typed.
void pickTarget(shell::Session& s, sales::SalesState& st, std::string& target) {
  rt::Screen& scr = s.t.screen();
  const std::string under = scr.saveAll();
  const shell::LotteryPick pick = shell::pickLotteries(s, sales::area::LOTERIAS, "N");
  if (pick.empty) scr.restoreAll(under);
  for (const std::string& code : pick.marked) {
    target = dictionary::lotteryCode(code);
    st.lottery = target;
  }
}

}  // namespace

void moveBetsToLottery(shell::Session& s, sales::SalesState& st) {
  rt::Screen& scr = s.t.screen();
  rt::WorkArea& lotteries = s.t.areas().area(sales::area::LOTERIAS);
  const std::string saved = scr.saveAll();
  shell::ventWindow(s, 10, 20, 13, 60, "Cambiar de Loteria");
  s.t.say(kRow, 22, "Cambiar loteria :      por :");

  std::string source = dictionary::lotteryCode(st.lottery);
  std::string target = "   ";
  bool sourceTaken = false;  // the source as it stands, the target asked again
  for (;;) {
    if (std::exchange(sourceTaken, false)) {
      scr.write(kRow, kSourceCol, source, rt::firstPairAttr(s.g.colrvent));
    } else {
      shell::keyLine(s, "Loter\xa1" "a de las jugadas  [Enter] Sigue  [Esc] Vuelve al ticket");
      if (askCode(s, kSourceCol, "LOT_DE", source) == rt::key::Esc) {
        scr.restoreAll(saved);
        return;
      }
    }
    if (!lotteries.seek(rt::Value::text(dictionary::lotteryKey(source)))) {
      sales::unknownLotteryWindow(s, source, "Escriba otro c\xa2" "digo.");
      continue;
    }
    shell::keyLine(s, "Loter\xa1" "a nueva (V: lista)  [Enter] Cambia  [\x18 Esc] Vuelve a la primera");
    const int key = askCode(s, kTargetCol, "LOT_A", target);
    if (shell::opensLotteryList(target)) {
      pickTarget(s, st, target);
      scr.write(kRow, kTargetCol, target, rt::firstPairAttr(s.g.colrvent));
    }
    if (key == rt::key::Esc || key == rt::key::Up) continue;
    if (!lotteries.seek(rt::Value::text(dictionary::lotteryKey(target)))) {
      // Nothing marked in the list leaves the V: the list was the answer, not a code.
      if (!shell::opensLotteryList(target)) sales::unknownLotteryWindow(s, target, "Escriba otro c\xa2" "digo o V.");
      sourceTaken = true;
      continue;
    }
    if (sales::closedByIssuedList(s, st, target)) continue;
    if (shell::hasClosed(lotteries.field("HORA_CIERR").asText(), s.t.clock())) {
      sales::closedForTodayWindow(s, lotteries.field("HORA_CIERR").asText());
      sourceTaken = true;
      continue;
    }
    break;
  }

  moveBets(s, st, source, target);
  sales::showFreePosition(s, st);
  st.lottery = target;
}

}  // namespace betmodes
