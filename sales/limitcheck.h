// The sale-limit check of one number of one bet: its limit, the amount sold today at all terminals,
// and the verdict (passes, sold out, blocked, cut to the rest), all in whole cents.
#pragma once
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/limittables.h"
#include "dictionary/keys.h"
#include "runtime/fs/dirstamp.h"
#include "runtime/value/date.h"
#include "runtime/value/money.h"
#include "runtime/workarea/workareas.h"
#include "shell/bettexts.h"
#include "shell/salesareas.h"
#include "store/soldrecords.h"

namespace shell {
struct Session;
}

namespace sales {

// Where a bet meets the limit check. The rule is one, but for a few points that depend on where
// it is asked; limitRule() gives them.
enum class LimitStep {
  Recheck,         // every bet of the ticket again, before the ticket is stored
  SeriesNumber,    // one number of a series of ten
  Run,             // the ten numbers of a run, for one common amount (the run check)
  SignOfAll,       // one number sold on all twelve signs, under one of them
  RunOnSignOfAll,  // a run sold on all twelve signs, under one of them
  BetMode,         // a bet that a bet-entry mode or the one-amount entry adds with its amount
};

// The points in which the rule differs from one step to another.
struct LimitRule {
  bool maximumOfSign = false;        // the limits sought with the bet's sign (no per-number maximum
                                     // of that sign: TODO_POR with the sign, which gives 0); else
                                     // the number's first maximum, whatever its sign
  bool maximumClearsLayOff = false;  // a per-number maximum clears the lay-off flag
  bool soldOutNeedsRecord = false;   // "sold out" needs a sold record
  bool blockedBelowZero = false;     // a limit below 0 is blocked, as 0 is
};

// The rule of the check at `step`:
//   Recheck         a per-number maximum leaves the lay-off flag as is; "sold out" on the amounts alone
//   SeriesNumber    a per-number maximum clears the lay-off flag, "sold out" needs a sold record, a
//                   limit of 0 or below is blocked
//   Run             as SeriesNumber, but only a limit of 0 is blocked
//   SignOfAll       as SeriesNumber, the limits sought with the bet's sign
//   RunOnSignOfAll  as Run, the limits sought with the bet's sign
//   BetMode         as Recheck, but "sold out" needs a sold record
LimitRule limitRule(LimitStep step);

enum class LimitVerdict { Pass, SoldOut, Blocked, Cut };

// One number of one bet as the check sees it.
struct LimitBet {
  std::string lottery;  // code, padded to 3
  std::string mode;     // "3" or "2"
  int number = 0;       // the number's value (0 … 999)
  std::string sign;     // " " none, "1".."9", "A".."C", "D"
  rt::Money amount;
};

// What the lookups found.
struct LimitFacts {
  bool des = false;          // lay-off flag after the limit lookup (cleared when a limit applies)
  rt::Money limit;           // the limit that applies
  rt::Money sold;            // the amount sold
  bool soldFound = false;    // a NUM_JUGA record was found
  // the largest amount whose largest prize a prize record can hold (prizes/prizebound.h), which
  // holds whatever the limits and the lay-off flag say
  rt::Money mostStake = rt::Money::ofCents(std::numeric_limits<int64_t>::max());
};

struct LimitOutcome {
  LimitVerdict verdict = LimitVerdict::Pass;
  rt::Money amount;          // what the number may take: the amount, the rest, or 0 when refused
  LimitFacts facts;
};

// What the ticket in progress already holds on one number before its bet `upTo` (all its bets
// when `upTo` is its length): the sum in cents of its bets of the same lottery, mode and sign
// that cover the number (a run covers each of its ten numbers). `skip` (0-based) is a bet left
// out, the one being replaced; -1 for none.
rt::Money ticketHolds(const std::vector<shell::Bet>& ticket, size_t upTo, const LimitBet& bet, long skip = -1);

// The sales screen's work areas whose indexes the limit check seeks in: the lotteries, their
// modes, the limits and the day's sold amounts.
inline constexpr int kLimitAreas[] = {shell::salesarea::LOTERIAS, shell::salesarea::TIPOLOTE, shell::salesarea::TODO_POR,
                                      shell::salesarea::BS_NUMER, shell::salesarea::NUM_JUGA};

// Reads the limit tables and the sold amounts of the sales screen's fixed work areas (1 LOTERIAS
// by code, 5 TODO_POR, 6 BS_NUMER by BS_NUME2, 7 NUM_JUGA); never locks, never writes, never
// changes which area is selected. The areas must outlive the check.
class LimitCheck {
 public:
  // `today` dates the sold amounts, read for the sales list of every sale (dictionary/codes.h). The
  // index files of those areas are looked at again first (rt::WorkArea::checkOrderFiles():
  // rt::Error for one that is no longer the file opened), but for the areas in `checkedAlready`,
  // whose orders the caller's step has just checked under the gate it still holds; `namesStamp`:
  // the step's stamp of the directory, under which those looks are made (store::Step::namesStamp()).
  LimitCheck(rt::WorkAreas& areas, rt::Date today, const std::vector<int>& checkedAlready = {},
             const rt::fs::DirStamp* namesStamp = nullptr);

  // LIMITA_CUP of the lottery; false when the lottery is unknown.
  bool layOffFlag(const std::string& lottery);
  // The day's amount sold of the bet's lottery, mode, number and `sign`; 0 (found false) when none.
  rt::Money sold(const LimitBet& bet, const std::string& sign, bool* found = nullptr);
  // The sold-amount records sold() found (0: none), by key: for a store under the gate the
  // check was made under.
  store::SoldRecords& soldFound() { return soldFound_; }
  // The limit and the sold amount of the bet under `rule`, before any test is made on them.
  LimitFacts lookup(const LimitRule& rule, const LimitBet& bet);
  // The whole check of one number: lookup and the three tests in order.
  LimitOutcome check(const LimitRule& rule, const LimitBet& bet);
  // The tests alone, over facts already looked up; an amount that passes them, or the rest it is
  // cut to, above the largest payable stake is cut to it (blocked when that is 0).
  static LimitOutcome judge(const LimitRule& rule, const LimitFacts& facts, rt::Money amount);

  // From now on the amount sold that lookup() reports counts, besides the stored sales, what
  // `ticket` holds on the number in its bets before `upTo` (ticketHolds, leaving out bet
  // `skip`). Null: the stored sales alone.
  void countTicket(const std::vector<shell::Bet>* ticket, size_t upTo, long skip = -1) {
    ticket_ = ticket;
    upTo_ = upTo;
    skip_ = skip;
  }

  // The limit at entry time on the sales screen: with a sign, only the BS_NUMER row of that sign;
  // without one, only the normal limit of TODO_POR. 0 when there is no row.
  rt::Money entryLimit(const LimitBet& bet);
  // The largest amount of the bet's lottery and mode whose largest prize a prize record can hold
  // (TIPOLOTE, area::TIPOLOTE).
  rt::Money mostStake(const LimitBet& bet);

 private:
  // The general limit of the lottery and mode (TODO_POR, seeking lottery + mode + `sign`),
  // taking the lay-off limit and clearing `des` when it applies.
  void generalLimit(const LimitBet& bet, const std::string& sign, LimitFacts& f);

  rt::WorkAreas& areas_;
  rt::Date today_;
  std::string soldOfToday_;  // the start of every sold-amount key of the check (today, the sales list)
  // What this check looked up, by key, each once: a ticket goes back and forth between its
  // lotteries. The largest stake of each lottery and mode (by mode key), the lay-off flag of each
  // lottery, the general limits of each lottery, mode and sign.
  std::vector<std::pair<std::string, rt::Money>> mostStakes_;
  std::vector<std::pair<std::string, bool>> layOffFlags_;
  std::vector<std::pair<std::string, config::ModeLimits>> modeLimits_;
  store::SoldRecords soldFound_;
  int soldAmountField_ = 0;  // BOLIVARES of the sold amounts, once found (0: not yet)
  const std::vector<shell::Bet>* ticket_ = nullptr;
  size_t upTo_ = 0;
  long skip_ = -1;
};

// The message of a verdict that is not Pass, and the column it is written at on row 13.
std::string limitMessage(const LimitOutcome& outcome, int* column);

// The text of an amount with two decimals and no leading blanks ("4.00").
std::string amountText(rt::Money amount);

struct SalesState;

// The whole check of one number; st.layOff, st.limit and st.sold keep what the lookups found.
LimitOutcome checkNoting(SalesState& st, LimitCheck& check, const LimitRule& rule, const LimitBet& bet);

// The message window of an outcome that is not a pass (limitMessage at its column on row 13),
// with `line2` at row 14 from `column2` and a key wait of `seconds`.
void showOutcome(shell::Session& s, const LimitOutcome& outcome, const std::string& line2, int column2,
                 double seconds);

// NO_DIGITOS of `lottery` and `mode` in TIPOLOTE (area::TIPOLOTE); 0 when there is no record.
int modeDigits(shell::Session& s, const std::string& lottery, const std::string& mode);

// One refusal or cut of the re-check before printing: the outcome, the number, its digits.
struct LimitNote {
  LimitOutcome outcome;
  int number = 0;
  int digits = 3;
};

// The re-check before printing without the screen: every bet of the ticket in progress in list
// order (a run for each of its ten numbers, its amount read again for each) under the Final rule,
// the bets before it on the ticket counting as sold; a cut bet keeps the rest as its amount, a
// refused one leaves the ticket (a run with a refused number stays as its other numbers, one bet
// each). Returns the refusals and cuts in order (none: every number passed). Sets st.layOff,
// st.limit, st.sold as the last number left them. `checkedAlready`, `namesStamp`: as for LimitCheck.
// `soldFound`, when given, receives the sold-amount records the check found (LimitCheck::soldFound()).
std::vector<LimitNote> finalCheck(shell::Session& s, SalesState& st, const std::vector<int>& checkedAlready = {},
                                  const rt::fs::DirStamp* namesStamp = nullptr, store::SoldRecords* soldFound = nullptr);

// Each note shown until a key with "   Número :" and the number on row 14, and on the last row
// what became of the bet.
void showLimitNotes(shell::Session& s, const std::vector<LimitNote>& notes);

}  // namespace sales
