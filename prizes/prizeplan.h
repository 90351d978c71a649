// The prize computation's record writes planned into one journalled write (store/writeplan.h):
// the winning numbers, the prize records, the day totals, the terminal totals and the block record
// of a draw, all written or none.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "prizes/draw.h"
#include "prizes/drawrecords.h"
#include "runtime/dbf/field.h"
#include "store/step.h"
#include "store/writeplan.h"

namespace shell {
struct Session;
}

namespace prizes {

// An amount the computation meets that a prize record or a total cannot hold: what it is and the
// table. The planning below throws it before it plans the record; the caller writes nothing.
struct TooWide {
  std::string what;   // "El premio del ticket 00000001", "El total de premios"
  std::string table;  // "GANADORE", "TOTALES", "TOTALCAJ", "MTOTALES"
};

// The draw's winning-number records appended, one per place whose field is not empty, the first
// place first.
void planWinningNumbers(store::WritePlan& plan, rt::WorkArea& nganador, const Draw& d);

// The prize records of one draw, appended (fields 1 to 13; the payment fields stay empty): the
// fields every record of the draw shares are filled once, each prize's own by their positions.
class PrizeRecords {
 public:
  PrizeRecords(rt::WorkArea& ganadore, rt::Date date, rt::Date computed, const std::string& lottery,
               const std::string& sign);
  // The record of `p` planned; its date, day of computation, lottery and sign are the draw's.
  // TooWide (nothing planned) when its amount or stake does not fit the record.
  void plan(store::WritePlan& plan, const Prize& p);

 private:
  // A field of the records: its definition and its first byte.
  struct Slot {
    const rt::dbf::FieldDef* def = nullptr;
    size_t at = 0;
  };
  Slot slot(const std::string& name) const;

  rt::WorkArea& g_;
  std::string shared_;
  Slot serial_, mode_, place_, number_, stake_, amount_, seller_;
};

// The totals of a draw's planned prizes, summed per key in memory and each key planned once, as
// planDayTotal and planTerminalTotals planned for every prize in turn would leave them (a key's
// new record appended in the order its first prize came).
class PrizeTotals {
 public:
  // A prize of a line sold by `seller`: a terminal's (`terminal`), or another agency's received
  // under its number, whose prizes no terminal's totals count.
  void add(std::string_view mode, std::string_view seller, int64_t cents, bool terminal = true);
  // To be planned under the day-totals and terminal-totals gates, held until the plan is written.
  // TooWide when a total would not fit its field (what is planned then is not to be written).
  void plan(store::WritePlan& plan, rt::WorkArea& totales, rt::WorkArea& totalcaj, rt::WorkArea& mtotales, rt::Date date,
            const std::string& lottery, const std::string& sign) const;

 private:
  std::vector<std::pair<std::string, int64_t>> modes_;
  std::vector<std::pair<std::string, int64_t>> sellers_;   // the terminals'
  std::vector<std::pair<std::string, int64_t>> agencies_;  // the received lines' agencies
};

// Plans a prize's booking on the day totals: PREMIOS of the first TOTALES record of (date, lottery,
// mode) in key order, or of the one this plan appends for it, takes `cents` more; when there is
// none, the record of (date, lottery, mode, sign) is appended with only its key fields. To be
// planned under the day-totals gate, held until the plan is written. TooWide when PREMIOS would
// not fit.
void planDayTotal(store::WritePlan& plan, rt::WorkArea& totales, rt::Date date, const std::string& lottery,
                  const std::string& mode, const std::string& sign, int64_t cents);

// Plans a prize's booking on the terminal's totals: PREMIOS of the TOTALCAJ record of (date, seller,
// lottery), appended with its key fields when missing (not for a line received from another
// agency: `terminal` false), and of the MTOTALES record of that key when it exists. To be planned under the terminal-totals gate, held until the plan is written. TooWide
// when PREMIOS would not fit.
void planTerminalTotals(store::WritePlan& plan, rt::WorkArea& totalcaj, rt::WorkArea& mtotales, rt::Date date,
                        const std::string& seller, const std::string& lottery, int64_t cents, bool terminal = true);

// The lottery's block record (the first with its code, scanning from the top; appended when none)
// rewritten with today's date and the number.
void planBlock(store::WritePlan& plan, rt::WorkArea& bloqueo, const std::string& lottery, int number, rt::Date today);

// This terminal's prize-computation journal: its work table's name with the extension PRE.
std::string computationJournal(const shell::Session& s);

// The step of a prize computation or re-run (store/step.h), its draw's lock held by the caller:
// under the day-totals and terminal-totals gates it reads the draw's tickets and lines, the
// winning numbers (entered already), the prizes (paid ones kept), the totals, the received totals
// and the block records, and writes the winning numbers, the prizes, the totals (received ones
// included) and the block record.
inline const store::StepTables kComputationStep{
    {{"TOTALES", store::Gate::DayTotals}, {"TOTALCAJ", store::Gate::TerminalTotals}},
    {"SERIALES", "DETASERI", "NGANADOR", "GANADORE", "TOTALES", "TOTALCAJ", "MTOTALES", "BLOQUEO"},
    {"NGANADOR", "GANADORE", "TOTALES", "TOTALCAJ", "MTOTALES", "BLOQUEO"}};
inline const std::vector<std::string> kComputationTables = kComputationStep.finished();

// A computation of this terminal that a stop interrupted, and what became of it.
struct InterruptedDraw {
  bool found = false;
  bool whole = false;   // every prize and total written; false: none was
  std::string draw;     // "dd/mm/yyyy LOT"
};

// Start-up: this terminal's computation journal, when a stop left it pending, finished (or
// voided); when it tells of a computation a stop cut (finished since by anyone, or completed
// before the stop), what became of it returned and the journal cleared.
InterruptedDraw recoverInterruptedComputation(shell::Session& s);

}  // namespace prizes
