// The scan of the lottery table that "*" starts in the F1 dialogue.
#include "betmodes/alllotteries.h"

#include "dictionary/lotterycode.h"
#include "runtime/value/text.h"
#include "sales/availability.h"
#include "shell/session.h"

namespace betmodes {

void queueAllLotteries(shell::Session& s, sales::SalesState& st, RepeatState& rs) {
  // Esc in the amounts dialogue returns before any lottery is queued.
  if (!askRepeatAmounts(s, rs)) return;
  rt::WorkArea& lotteries = s.t.areas().area(sales::area::LOTERIAS);
  for (lotteries.goTop(); !lotteries.eof(); lotteries.skip(1)) {
    const std::string code = dictionary::lotteryCode(lotteries.field("LOTERIA").asText());
    const std::string close = lotteries.field("HORA_CIERR").asText();
    // Both sides are lottery codes from lotteryCode, so the source is skipped only in that form.
    if (code == rs.passOver) continue;
    if (sales::closedByIssuedList(s, st, code)) continue;
    // A lottery whose closing time makes sellsNow false is skipped; the others are queued in the
    // table's order.
    if (!sellsNow(s, close)) continue;
    rs.put(code);
  }
  rs.target = rt::Value::text("   ");
}

}  // namespace betmodes
