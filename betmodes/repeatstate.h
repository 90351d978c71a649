// The state of one F1 dialogue (repeating a lottery's bets in other lotteries): its fields, the
// queue of target lotteries with their amounts, the slots of marked lotteries and the counters.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "runtime/value/money.h"
#include "runtime/value/value.h"
#include "sales/salestate.h"

namespace betmodes {

// One target lottery of the queue (sor, tri, ter) with its two amounts; 0 keeps each bet's own.
struct RepeatTarget {
  std::string code;     // sor
  rt::Money triples;    // tri
  rt::Money terminals;  // ter
};

// Everything the dialogue keeps while it runs; a fresh one at every F1.
struct RepeatState {
  rt::Value source = rt::Value::text("   ");  // _loc
  rt::Value target = rt::Value::text("   ");  // _lo
  rt::Value amount3 = rt::Value::number(0, 2);  // XMONTO3
  rt::Value amount2 = rt::Value::number(0, 2);  // XMONTO2
  std::string passOver = "   ";                  // _lo2: the lottery "*" leaves out
  std::vector<RepeatTarget> queue;               // in the order each target was first accepted
  std::array<std::string, 15> slots;             // _LO1 .. _LO15 (blank: empty)
  int marked = 0;                                // XJ: lotteries marked in the pick list
  int accepted = 0;                              // XX: targets accepted

  RepeatState() { slots.fill("   "); }

  // Queues `code` with the amounts of the form; a code already queued keeps its place and takes
  // the new amounts.
  void put(const std::string& code);
  // The source and target codes as the fields hold them, three characters each.
  std::string sourceCode() const;
  std::string targetCode() const;
};

// The form of the two amounts (XMONTO3 at row 12, XMONTO2 at row 13, column 54, picture "999.99")
// showing the values last typed; an amount below zero is refused in the field. False when the
// form ended with Esc (a function key of the sales screen ends it keeping what was typed).
bool askRepeatAmounts(shell::Session& s, RepeatState& rs);

// True when the closing time `close` (HORA_CIERR) leaves the lottery selling now: its first two
// characters are not blank and the time has not passed.
bool sellsNow(shell::Session& s, const std::string& close);

}  // namespace betmodes
