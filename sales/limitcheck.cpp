// The sale-limit check over the sales screen's limit tables and sold amounts.
#include "sales/limitcheck.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>

#include "config/limittables.h"
#include "dictionary/codes.h"
#include "dictionary/keys.h"
#include "dictionary/lotterycode.h"
#include "prizes/prizebound.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "sales/runcheck.h"
#include "sales/salestate.h"
#include "shell/bettexts.h"
#include "sales/multibets.h"
#include "shell/errorwindow.h"
#include "shell/keyline.h"
#include "shell/session.h"

namespace sales {
namespace {

std::string one(const std::string& code) { return rt::padRight(code, 1); }

// Whether `a` and `b` are the same code once each is cut or padded with blanks to `width`
// (rt::padRight), compared where they lie.
bool sameCode(std::string_view a, std::string_view b, size_t width) {
  for (size_t i = 0; i < width; ++i)
    if ((i < a.size() ? a[i] : ' ') != (i < b.size() ? b[i] : ' ')) return false;
  return true;
}

// Whether `key` is the key of a lottery, mode and sign (dictionary::modeLimitKey: the lottery's
// code, the mode padded to 1 when `withMode`, then the sign as given), told without making it.
bool isKeyOf(std::string_view key, std::string_view lottery, bool withMode, std::string_view mode,
             std::string_view sign) {
  const size_t width = dictionary::kLotteryCodeWidth + (withMode ? 1 : 0);
  return key.size() == width + sign.size() && sameCode(key.substr(0, dictionary::kLotteryCodeWidth), lottery, dictionary::kLotteryCodeWidth) &&
         (!withMode || sameCode(key.substr(dictionary::kLotteryCodeWidth, 1), mode, 1)) && key.substr(width) == sign;
}

// What this check looked up already under the key `isKey` tells, else looked up now by `look`
// under the key `makeKey` makes, and kept: a ticket's bets share a few lotteries and modes. A
// copy: the list may grow.
template <typename T, typename IsKey, typename MakeKey, typename Look>
T lookedUp(std::vector<std::pair<std::string, T>>& kept, IsKey&& isKey, MakeKey&& makeKey, Look&& look) {
  for (const auto& [of, value] : kept)
    if (isKey(of)) return value;
  std::string key = makeKey();
  T value = look(key);
  kept.emplace_back(std::move(key), std::move(value));
  return kept.back().second;
}

}  // namespace

LimitRule limitRule(LimitStep step) {
  LimitRule r;
  r.maximumOfSign = step == LimitStep::SignOfAll || step == LimitStep::RunOnSignOfAll;
  r.maximumClearsLayOff = step != LimitStep::Recheck && step != LimitStep::BetMode;
  r.soldOutNeedsRecord = step != LimitStep::Recheck;
  r.blockedBelowZero = step == LimitStep::SeriesNumber || step == LimitStep::SignOfAll;
  return r;
}

rt::Money ticketHolds(const std::vector<shell::Bet>& ticket, size_t upTo, const LimitBet& bet, long skip) {
  rt::Money sum;
  for (size_t k = 0; k < upTo && k < ticket.size(); ++k) {
    if (static_cast<long>(k) == skip) continue;
    const shell::Bet& held = ticket[k];
    if (!sameCode(held.lottery, bet.lottery, dictionary::kLotteryCodeWidth) || !sameCode(held.mode, bet.mode, 1) ||
        !sameCode(held.sign, bet.sign, 1))
      continue;
    const std::string& text = held.number;
    const bool run = shell::isRun(text);
    bool covers = false;
    for (int d = 0; d <= (run ? 9 : 0) && !covers; ++d) covers = (run ? shell::runNumber(text, d) : shell::numberValue(text)) == bet.number;
    if (covers) sum += held.amount;
  }
  return sum;
}

LimitCheck::LimitCheck(rt::WorkAreas& areas, rt::Date today, const std::vector<int>& checkedAlready,
                       const rt::fs::DirStamp* namesStamp)
    : areas_(areas), today_(today), soldOfToday_(dictionary::soldAmountPrefix(today, dictionary::kSalesListNumber)) {
  // The screen keeps these open between tickets: another file put at an index's name since is not
  // read for a limit (the store's step also holds their entries against their tables).
  for (int n : kLimitAreas)
    if (std::find(checkedAlready.begin(), checkedAlready.end(), n) == checkedAlready.end())
      areas_.area(n).checkOrderFiles(namesStamp);
}

bool LimitCheck::layOffFlag(const std::string& lottery) {
  return lookedUp(
      layOffFlags_, [&](std::string_view of) { return isKeyOf(of, lottery, false, {}, {}); },
      [&] { return dictionary::lotteryKey(lottery); },
      [&](const std::string& key) {
        rt::WorkArea& a = areas_.area(area::LOTERIAS);
        a.seek(rt::Value::text(key));
        return a.field("LIMITA_CUP").asLogical();  // blank (false) after a failed seek
      });
}

rt::Money LimitCheck::sold(const LimitBet& bet, const std::string& sign, bool* found) {
  rt::WorkArea& a = areas_.area(area::NUM_JUGA);
  std::string key = dictionary::soldAmountKeyAfter(soldOfToday_, bet.lottery, bet.mode, bet.number, sign);
  const bool hit = a.seek(rt::Value::text(key));
  soldFound_[std::move(key)] = hit ? a.recno() : 0;
  if (found) *found = hit;
  if (!hit) return rt::Money();
  if (soldAmountField_ == 0) {  // found by its name once, when first read (a table without it fails there)
    soldAmountField_ = a.fieldIndex("BOLIVARES");
    if (soldAmountField_ == 0) throw rt::Error(rt::texts::kNoField, "BOLIVARES");
  }
  return a.amount(soldAmountField_);
}

void LimitCheck::generalLimit(const LimitBet& bet, const std::string& sign, LimitFacts& f) {
  const config::ModeLimits limits = lookedUp(
      modeLimits_, [&](std::string_view of) { return isKeyOf(of, bet.lottery, true, bet.mode, sign); },
      [&] { return dictionary::modeKey(bet.lottery, bet.mode) + sign; },
      [&](const std::string&) { return config::readModeLimits(areas_.area(area::TODO_POR), bet.lottery, bet.mode, sign); });
  f.limit = limits.normal;
  if (f.des && limits.layoff > rt::Money()) {
    f.limit = limits.layoff;
    f.des = false;
  }
}

LimitFacts LimitCheck::lookup(const LimitRule& rule, const LimitBet& bet) {
  LimitFacts f;
  f.des = layOffFlag(bet.lottery);
  const std::string sign = rule.maximumOfSign ? one(bet.sign) : std::string();
  if (const std::optional<rt::Money> maximum =
          config::numberMaximum(areas_.area(area::BS_NUMER), bet.lottery, bet.mode, bet.number, sign)) {
    f.limit = *maximum;
    if (rule.maximumClearsLayOff) f.des = false;
  } else {
    generalLimit(bet, sign, f);
  }
  f.sold = sold(bet, bet.sign, &f.soldFound);
  if (ticket_) f.sold += ticketHolds(*ticket_, upTo_, bet, skip_);
  f.mostStake = mostStake(bet);
  return f;
}

rt::Money LimitCheck::mostStake(const LimitBet& bet) {
  return lookedUp(
      mostStakes_, [&](std::string_view of) { return isKeyOf(of, bet.lottery, true, bet.mode, {}); },
      [&] { return dictionary::modeKey(bet.lottery, bet.mode); },
      [&](const std::string& key) {
        rt::WorkArea& modes = areas_.area(area::TIPOLOTE);
        modes.seek(rt::Value::text(key));
        return prizes::PrizePrices::of(modes).mostStake();
      });
}

LimitOutcome LimitCheck::judge(const LimitRule& rule, const LimitFacts& f, rt::Money amount) {
  const rt::Money zero;
  LimitOutcome o;
  o.facts = f;
  if (!f.des && f.sold == f.limit && (!rule.soldOutNeedsRecord || f.soldFound)) {
    o.verdict = LimitVerdict::SoldOut;
  } else if (f.limit == zero || (rule.blockedBelowZero && f.limit < zero)) {
    o.verdict = LimitVerdict::Blocked;
  } else if (!f.des && amount + f.sold > f.limit) {
    const rt::Money rest = f.limit - f.sold;
    if (rest > zero) {
      o.verdict = LimitVerdict::Cut;
      o.amount = rest;
    } else {
      o.verdict = LimitVerdict::SoldOut;  // already sold beyond its limit
    }
  } else {
    o.verdict = LimitVerdict::Pass;
    o.amount = amount;
  }
  // No bet is taken whose prize could not be recorded and paid.
  if ((o.verdict == LimitVerdict::Pass || o.verdict == LimitVerdict::Cut) && o.amount > f.mostStake) {
    o.verdict = f.mostStake > zero ? LimitVerdict::Cut : LimitVerdict::Blocked;
    o.amount = std::max(f.mostStake, zero);
  }
  return o;
}

LimitOutcome LimitCheck::check(const LimitRule& rule, const LimitBet& bet) {
  return judge(rule, lookup(rule, bet), bet.amount);
}

rt::Money LimitCheck::entryLimit(const LimitBet& bet) {
  if (one(bet.sign) != " ")
    return config::numberMaximum(areas_.area(area::BS_NUMER), bet.lottery, bet.mode, bet.number, one(bet.sign))
        .value_or(rt::Money());
  return config::readModeLimits(areas_.area(area::TODO_POR), bet.lottery, bet.mode).normal;
}

std::string amountText(rt::Money amount) { return rt::trim(amount.text(12)); }

std::string limitMessage(const LimitOutcome& o, int* column) {
  int c = 29;
  std::string text;
  switch (o.verdict) {
    case LimitVerdict::SoldOut: text = "Monto m\xa0ximo vendido"; c = 29; break;
    case LimitVerdict::Blocked: text = "El n\xa3mero esta bloqueado"; c = 28; break;
    case LimitVerdict::Cut:
      text = "Solo lo puedes vender por Bs. " + amountText(o.amount);
      c = 22;
      break;
    case LimitVerdict::Pass: break;
  }
  if (column) *column = c;
  return text;
}

LimitOutcome checkNoting(SalesState& st, LimitCheck& check, const LimitRule& rule, const LimitBet& bet) {
  const LimitOutcome o = check.check(rule, bet);
  st.layOff = o.facts.des;
  st.limit = o.facts.limit;
  st.sold = o.facts.sold;
  return o;
}

void showOutcome(shell::Session& s, const LimitOutcome& outcome, const std::string& line2, int column2,
                 double seconds) {
  int column = 0;
  const std::string message = limitMessage(outcome, &column);
  shell::showErrorWindow(s, message, column, line2, column2, seconds);
}

int modeDigits(shell::Session& s, const std::string& lottery, const std::string& mode) {
  rt::WorkArea& modes = s.t.areas().area(area::TIPOLOTE);
  if (!modes.seek(rt::Value::text(dictionary::modeKey(lottery, mode)))) return 0;
  return static_cast<int>(modes.field("NO_DIGITOS").asNumber());
}

std::vector<LimitNote> finalCheck(shell::Session& s, SalesState& st, const std::vector<int>& checkedAlready,
                                  const rt::fs::DirStamp* namesStamp, store::SoldRecords* soldFound) {
  LimitCheck check(s.t.areas(), s.t.clock().today(), checkedAlready, namesStamp);
  std::vector<shell::Bet>& tk = st.ticket;
  size_t numbers = 0;  // a sold amount sought for each
  for (const shell::Bet& held : tk) numbers += shell::isRun(held.number) ? 10 : 1;
  check.soldFound().reserve(numbers);
  std::vector<LimitNote> notes;
  // The ticket as the check leaves it, made once a bet is refused (until then, the ticket itself).
  std::vector<shell::Bet> kept;
  bool changed = false;
  for (size_t j = 0; j < tk.size(); ++j) {
    shell::Bet& held = tk[j];
    const std::string& text = held.number;
    const bool run = shell::isRun(text);
    const int digits = held.mode == "2" ? 2 : 3;
    check.countTicket(&tk, j);  // the bets before this one count as sold
    std::vector<int> refused;
    for (int d = 0; d <= (run ? 9 : 0); ++d) {
      const LimitBet bet{held.lottery, held.mode, shell::runNumber(text, d), rt::padRight(held.sign, 1), held.amount};
      const LimitOutcome o = checkNoting(st, check, limitRule(LimitStep::Recheck), bet);
      if (o.verdict == LimitVerdict::Pass) continue;
      if (o.verdict == LimitVerdict::Cut) held.amount = o.amount;
      else refused.push_back(d);
      notes.push_back({o, bet.number, digits});
    }
    if (refused.empty()) {
      if (changed) kept.push_back(held);
      continue;
    }
    if (!changed) {
      changed = true;
      kept.assign(tk.begin(), tk.begin() + static_cast<std::ptrdiff_t>(j));
    }
    if (run) {
      // A run with a refused number goes on as its other numbers, each a bet of its own.
      for (int d = 0; d <= 9; ++d)
        if (std::find(refused.begin(), refused.end(), d) == refused.end())
          kept.push_back({held.lottery, held.mode, betNumberText(shell::runNumber(text, d), digits), held.amount, held.sign});
    }
  }
  // A refused bet leaves the ticket, so that the next F2 stores what is left.
  if (changed) tk = std::move(kept);
  if (soldFound) *soldFound = std::move(check.soldFound());
  return notes;
}

void showLimitNotes(shell::Session& s, const std::vector<LimitNote>& notes) {
  rt::Screen& scr = s.t.screen();
  for (const LimitNote& n : notes) {
    // What became of the bet, on the last row while its window waits for a key.
    const std::string saved = scr.saveAll();
    const bool cut = n.outcome.verdict == LimitVerdict::Cut;
    shell::keyLine(s, std::string(cut ? "Queda en el ticket por ese monto" : "Se quit\xa2 del ticket") +
                          "; F2 graba lo que queda  [Enter] Sigue");
    showOutcome(s, n.outcome, "   N\xa3mero :" + rt::expr::NTOS(n.number, n.digits), 29, 0);
    scr.restoreAll(saved);
  }
}

}  // namespace sales
