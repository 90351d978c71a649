// The day and seller of the cash movements screen as its procedures share them, and how a movement
// of INGR_GAS is found for them (the IGFECHA key) and matched to them.
#pragma once
#include <string>

#include "runtime/value/date.h"
#include "shell/session.h"

namespace cash {

inline constexpr int kAreaMovements = 1;  // INGR_GAS, ordered by IGFECHA
inline constexpr int kAreaItems = 2;      // TAB_RENG, ordered by TCODIGO
inline constexpr int kMoveFirstRow = 7;
inline constexpr int kMoveLastRow = 17;

struct CashDay {
  rt::Date fec;            // the screen's date
  int linea = kMoveFirstRow;  // the row of the current movement
  std::string cod = "   ";  // the code being entered (the pick list sets it)
};

// The seller text as VENDEDOR holds it: padded (or cut) to that field's width in `movements`.
std::string sellerField(rt::WorkArea& movements, const std::string& seller);

// The IGFECHA key of a date and seller: DTON of the date followed by the seller padded to the
// width of VENDEDOR, so that a seek finds that seller alone ("1" never finds "10").
std::string movementKey(rt::WorkArea& movements, rt::Date date, const std::string& seller);

// True when the current record of `movements` is a movement of that date and exactly that seller.
bool isMovementOf(rt::WorkArea& movements, rt::Date date, const std::string& seller);

// Seeks the first movement of the screen's date and seller (`nomb_ven`) in the movements area.
bool seekDay(shell::Session& s, const CashDay& day);

}  // namespace cash
