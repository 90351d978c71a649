// The agency's day totals as figures: the walk over a day's sold amounts per lottery and game mode,
// the lay-off excess, the commissions, the prizes, the sums, and the TOTALES records they write.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "runtime/value/date.h"
#include "runtime/value/money.h"
#include "shell/session.h"
#include "store/step.h"

namespace reports {

// The work areas in which the day totals open their tables.
namespace dayarea {
inline constexpr int LOTERIAS = 1;  // order LOTERIAS
inline constexpr int TIPOLOTE = 2;  // order TIPOLOTE
inline constexpr int NUM_JUGA = 3;  // order NUM_JUGA
inline constexpr int GANADORE = 4;  // order GANADOR3
inline constexpr int TOTALES = 5;   // order TOTALES, only when TOTALES.DBF exists
inline constexpr int NGANADOR = 6;  // order NGANADOR
inline constexpr int TODO_POR = 7;  // order TODO_POR
}  // namespace dayarea

// The figures of one game mode of one lottery: the commission rounded to the cent once, every other
// figure and every sum from it, so that the screen, the ticket and the TOTALES records agree.
struct ModeFigures {
  std::string mode;
  std::string name;      // NOMBRE of the game mode, trimmed; blank when it has no record
  rt::Money gross;       // G
  rt::Money excess;      // X, the parts above the normal limit
  rt::Money commission;  // N·p/100 + X·d/100, to the cent
  rt::Money prizes;      // P
  rt::Money net() const { return gross - commission; }
  rt::Money profit() const { return gross - commission - prizes; }
};

// One lottery of the report: its name line, its game modes and its sub-total.
struct LotteryFigures {
  std::string code;
  std::string name;         // the first 14 characters of NOMBRE (blank when missing)
  double rateNormal = 0;    // PORC_VENTA
  double rateExcess = 0;    // PORC_DESCA
  bool leftOut = false;     // code beginning with "-N" or "Ñ": counted in no money total
  int firstPrize = -1;      // NUMERO of the first winning-number record; -1 when none
  std::vector<ModeFigures> modes;
  // Sub-total (all 0 for a left-out lottery); its commission the sum of its modes'.
  rt::Money gross, commission, net, prizes, profit;
};

struct DayTotals {
  std::vector<LotteryFigures> lotteries;  // in the order of the report
  rt::Money gross, commission, net, prizes, profit;
  bool refused = false;                // the TOTALES records could not be written (nothing was)
  std::optional<store::Stuck> stuck;   // why: a journal left on the tables could not be finished
};

// The step of the day totals (store/step.h): under the day-totals gate they read the sold amounts,
// the prizes, the winning numbers and the totals, and write the totals.
inline const store::StepTables kDayTotalsStep{{{"TOTALES", store::Gate::DayTotals}},
                                              {"NUM_JUGA", "GANADORE", "NGANADOR", "TOTALES"},
                                              {"TOTALES"}};



// Opens the day totals' tables shared, whatever the open mode in force, in the areas above
// (TOTALES only when its file exists). False when an open was given up.
bool openDayTotalTables(shell::Session& s);

// Computes the day totals of `date` for one lottery (`lottery` not blank) or all of them over the
// tables openDayTotalTables() opened, writing each game mode's TOTALES record when the table is
// open, as the step kDayTotalsStep (nothing computed, `refused` and `stuck` set, when a journal
// left on its tables cannot be finished); the records written as writeDayTotals() writes them.
DayTotals computeDayTotals(shell::Session& s, rt::Date date, const std::string& lottery);

// Writes the TOTALES record of every game mode of `day` (computed for `date`) into `totals`, in
// the order of the report, the caller holding the day-totals gate (every terminal that writes
// TOTALES holds it, so each record as the seek read it is the file's): the records that change
// planned and written as one journalled write (store/writeplan.h), whole once its journal is on
// disk before the gate goes, the TOTALES files made durable later: the caller ends the step with
// store::settleWritten(s, store::totalsJournal(s)) once the user has the figures. False when the
// write was refused (nothing written).
bool writeDayTotals(shell::Session& s, rt::WorkArea& totals, rt::Date date, const DayTotals& day);

}  // namespace reports
