// The draw and prize records shared by the prize screens: the work areas of the results screen,
// prize amounts in cents, and the terminal totals record another screen adds to; the computation's
// own writes are planned (prizes/prizeplan.h).
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "dictionary/keys.h"
#include "runtime/value/date.h"
#include "runtime/value/money.h"
#include "runtime/workarea/workarea.h"
#include "store/step.h"

namespace shell {
struct Session;
}

namespace prizes {

// The work areas in which the results screen opens its tables (the computation relies on them).
namespace area {
inline constexpr int LOTERIAS = 1;   // order LOTERIAS
inline constexpr int TIPOLOTE = 2;   // order TIPOLOTE
inline constexpr int SERIALES = 3;   // order FECHA
inline constexpr int DETASERI = 4;   // order DETASERI (serial)
inline constexpr int NGANADOR = 5;   // orders NGANADOR, NGANADO2
inline constexpr int GANADORE = 6;   // orders GANADOR3, GANADOR2, GANADORE, GANADOR4
inline constexpr int BLOQUEO = 7;    // no index
inline constexpr int TOTALES = 8;    // order TOTALES
inline constexpr int TOTALCAJ = 9;   // order TOTALCAJ
inline constexpr int MTOTALES = 10;  // MTOTALE2 first (reset), then MTOTALES first (computation)
inline constexpr int DESC_NUM = 25;  // no index
}  // namespace area

// --- Key texts of NGANADOR, GANADORE, TOTALES, TOTALCAJ and MTOTALES (see dictionary/keys.h) ---
using dictionary::dayTotalKey;
using dictionary::drawKey;
using dictionary::prizeDateKey;
using dictionary::prizeDrawKey;
using dictionary::receivedByLotteryKey;
using dictionary::terminalDayKey;

// --- Amounts ---
// stake × payout ÷ unit, the product formed first, the quotient rounded half-up to the cent; a unit
// of 0 gives 0. Every prize amount of the program is computed by this one rule.
rt::Money prizeAmount(rt::Money stake, rt::Money payout, rt::Money unit);
// An amount of whole cents as a two-decimal table value.
rt::Value centsValue(int64_t cents);

// --- Records ---
// One prize record as the computation writes it (fields 1 to 13; the payment fields stay empty;
// see prizes/prizeplan.h).
struct Prize {
  rt::Date date;       // draw date
  rt::Date computed;   // day of the computation
  double serial = 0;
  std::string lottery;
  std::string mode;
  int place = 0;
  int number = 0;
  std::string sign;
  int64_t stakeCents = 0;
  int64_t amountCents = 0;
  std::string seller;  // VENDIDO: the line's VENDEDOR as stored
};

// The step of a terminal's day totals (store/step.h): under the terminal-totals gate they read the
// terminal's lines of the day and its totals records, and write those records.
inline const store::StepTables kTerminalTotalsStep{{{"TOTALCAJ", store::Gate::TerminalTotals}},
                                                   {"DETASERI", "TOTALCAJ"},
                                                   {"TOTALCAJ"}};

// The caller inside the step kTerminalTotalsStep (`totalcaj` ordered by TOTALCAJ.NTX, `seller` as
// the ticket lines hold it): the TOTALCAJ record of (date, seller, lottery) of every lottery of
// `gross` given its VENTA_BRUT (in cents), appended with its key fields when missing; with
// `everyLottery`, every other record of the date and seller given a VENTA_BRUT of 0 (what the
// totals print: a lottery whose sales were cancelled sold nothing). The records that change are
// written as one journalled write (`journal`, store/writeplan.h), on disk before the gate goes.
// False when the write was refused (nothing written).
bool storeTerminalGross(shell::Session& s, rt::WorkArea& totalcaj, rt::Date date, const std::string& seller,
                        const std::vector<std::pair<std::string, int64_t>>& gross, bool everyLottery,
                        const std::string& journal);
// The first block record (scan from the top, no lock) with this lottery, number and day.
bool blockedOn(rt::WorkArea& bloqueo, const std::string& lottery, int number, rt::Date day);

}  // namespace prizes
