// A prize booked into the totals as the prize computation books it (prizes/prizeplan.h): under the
// totals' gates, planned and written as one journalled write of this terminal.
#pragma once
#include <cstdint>
#include <string>

#include "prizes/prizeplan.h"
#include "shell/session.h"
#include "store/gatelock.h"
#include "store/writeplan.h"

namespace reportstest {

// PREMIOS of the day total of (date, lottery, mode) takes `cents` more (`totales` ordered by
// TOTALES.NTX).
inline bool bookDayTotal(shell::Session& s, rt::WorkArea& totales, rt::Date date, const std::string& lottery,
                         const std::string& mode, const std::string& sign, int64_t cents) {
  rt::fs::KeptFiles keptHere;  // kept apart from the terminal's own
  store::GateLock gate(totales.path(), store::Gate::DayTotals, &keptHere);
  store::WritePlan plan(s);
  prizes::planDayTotal(plan, totales, date, lottery, mode, sign, cents);
  return plan.run(prizes::computationJournal(s), {});
}

// PREMIOS of the terminal total of (date, seller, lottery) takes `cents` more (`totalcaj` ordered by
// TOTALCAJ.NTX, `mtotales` by MTOTALES.NTX).
inline bool bookTerminalTotal(shell::Session& s, rt::WorkArea& totalcaj, rt::WorkArea& mtotales, rt::Date date,
                              const std::string& seller, const std::string& lottery, int64_t cents) {
  store::GateLock gate(totalcaj.path(), store::Gate::TerminalTotals);
  store::WritePlan plan(s);
  prizes::planTerminalTotals(plan, totalcaj, mtotales, date, seller, lottery, cents);
  return plan.run(prizes::computationJournal(s), {});
}

}  // namespace reportstest
