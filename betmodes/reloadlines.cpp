// Reading the earlier ticket's lines and carrying the mapped ones into the ticket in progress.
#include "betmodes/reloadlines.h"

#include <algorithm>
#include <cstdint>

#include "dictionary/keys.h"
#include "dictionary/lotterycode.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "sales/betlist.h"
#include "sales/betsign.h"
#include "sales/limitcheck.h"
#include "shell/bettexts.h"
#include "shell/session.h"

namespace betmodes {

namespace {

std::string number3(const std::string& text) { return rt::padRight(text, 3); }

// The amount a number may join with under `sign` after the sale-limit check of `step` (its
// message shown), or 0 when it is refused.
rt::Money checkedAmount(shell::Session& s, sales::SalesState& st, sales::LimitCheck& check, const OldLine& line,
                        const std::string& sign, sales::LimitStep step) {
  using sales::LimitVerdict;
  // As the re-check before printing, "sold out" needing a sold record: the OneAmount copy.
  const sales::LimitBet bet{line.lot, line.tip, shell::numberValue(line.num), sign, line.bss};
  const sales::LimitOutcome o = sales::checkNoting(st, check, sales::limitRule(step), bet);
  if (o.verdict != LimitVerdict::Pass) sales::showOutcome(s, o, number3(line.num), 35, 2);
  if (o.verdict == LimitVerdict::SoldOut || o.verdict == LimitVerdict::Blocked) return rt::Money();
  return o.amount;
}

}  // namespace

std::vector<OldLine> readOldLines(shell::Session& s, double serial) {
  std::vector<OldLine> out;
  rt::WorkArea& a = s.t.areas().area(sales::area::DETASERI);
  if (!a.isOpen()) return out;
  const rt::Value key = dictionary::serialKey(serial);
  if (!a.seek(key)) return out;
  for (; !a.eof() && a.field("SERIAL").asNumber() == serial; a.skip()) {
    out.push_back({dictionary::lotteryCode(a.field("LOTERIA").asText()), rt::padRight(a.field("TIPO").asText(), 1),
                   number3(a.field("NUMERO").asText()), a.amount("BOLIVARES"),
                   rt::padRight(a.field("SIGNO").asText(), 1)});
  }
  return out;
}

std::vector<std::string> oldLotteries(const std::vector<OldLine>& lines) {
  std::vector<std::string> out;
  for (const OldLine& line : lines)
    if (std::find(out.begin(), out.end(), line.lot) == out.end()) out.push_back(line.lot);
  return out;
}

std::vector<OldLine> mapLines(const std::vector<OldLine>& lines, const std::vector<MapRow>& rows) {
  std::vector<OldLine> out;
  for (const OldLine& line : lines) {
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [&](const MapRow& r) { return dictionary::lotteryCode(r.source) == dictionary::lotteryCode(line.lot); });
    if (row == rows.end()) continue;
    OldLine moved = line;
    moved.lot = dictionary::lotteryCode(row->target);
    const rt::Money amount = line.tip == "3" ? row->triples : row->terminals;
    if (amount > rt::Money()) moved.bss = amount;
    out.push_back(moved);
  }
  return out;
}

void carryLines(shell::Session& s, sales::SalesState& st, const std::vector<OldLine>& mapped) {
  sales::LimitCheck check(s.t.areas(), s.t.clock().today());
  const std::string* last = nullptr;  // the new lottery of the last line taken up
  for (const OldLine& line : mapped) {
    last = &line.lot;
    // The bet takes the sign its new lottery's draw pays it under, or does not join.
    const std::vector<std::string> signs = sales::payableSigns(s, line.lot, line.sig);
    if (signs.empty()) sales::tellSignNeeded(s, line.lot, line.num);
    const sales::LimitStep step = signs.size() > 1 ? sales::LimitStep::SignOfAll : sales::LimitStep::BetMode;
    for (const std::string& sign : signs) {
      rt::Money amount;
      if (shell::isRun(line.num)) {
        if (!sales::passesRunCheck(s, st, line.lot, line.tip, line.num, line.bss, sign)) continue;
        amount = st.amount;
      } else {
        amount = checkedAmount(s, st, check, line, sign, step);
      }
      if (amount > rt::Money()) st.ticket.push_back({line.lot, line.tip, line.num, amount, sign});
    }
  }
  sales::showFreePosition(s, st);
  if (last) st.lottery = *last;
}

}  // namespace betmodes
