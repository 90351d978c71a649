// The prize computation's record writes planned into one journalled write (store/writeplan.h):
// the prize records, the day totals and the terminal totals of a draw, all written or none.
#pragma once
#include <cstdint>
#include <string>

#include "prizes/drawrecords.h"
#include "store/writeplan.h"

namespace shell {
struct Session;
}

namespace prizes {

// The prize record appended (fields 1 to 13; the payment fields stay empty).
void planPrize(store::WritePlan& plan, rt::WorkArea& ganadore, const Prize& p);

// As addToDayTotal, planned: PREMIOS of the first TOTALES record of (date, lottery, mode) in key
// order, or of the one this plan appends for it, takes `cents` more; when there is none, the record
// of (date, lottery, mode, sign) is appended with only its key fields. To be planned under the
// day-totals gate, held until the plan is written.
void planDayTotal(store::WritePlan& plan, rt::WorkArea& totales, rt::Date date, const std::string& lottery,
                  const std::string& mode, const std::string& sign, int64_t cents);

// As GRAB_PRE, planned: PREMIOS of the TOTALCAJ record of (date, seller, lottery), appended with its
// key fields when missing, and of the MTOTALES record of that key when it exists. To be planned
// under the terminal-totals gate, held until the plan is written.
void planTerminalTotals(store::WritePlan& plan, rt::WorkArea& totalcaj, rt::WorkArea& mtotales, rt::Date date,
                        const std::string& seller, const std::string& lottery, int64_t cents);

// This terminal's prize-computation journal: its work table's name with the extension PRE.
std::string computationJournal(const shell::Session& s);

// A computation that a stop interrupted, found and finished.
struct InterruptedDraw {
  bool found = false;
  bool whole = false;   // every prize and total written; false: none was
  std::string draw;     // "dd/mm/yyyy LOT"
};

// Under the day-totals and terminal-totals gates (taken here when `takeGates`): every
// prize-computation journal a stop left at any terminal finished (or voided) and erased; the last
// one found returned.
InterruptedDraw finishInterruptedComputations(shell::Session& s, bool takeGates);

}  // namespace prizes
