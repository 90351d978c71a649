// Entering one cash movement on a row of the movements screen: its line item by code (or from
// the pick list), its description and the amount of the item's type; and storing it.
#pragma once
#include <string>

#include "cash/cashday.h"
#include "runtime/value/money.h"
#include "runtime/value/value.h"

namespace cash {

enum class EntryEnd {
  Stored,     // a movement was appended; it is the current record of the movements area
  Abandoned,  // Esc (or Right) in the code field; nothing written
};

// The entry on row `day.linea`. `first`: the first movement of an empty day (Esc ends it);
// otherwise a new row below the list (Esc or Right clears the row and moves `linea` one up).
EntryEnd enterMovement(shell::Session& s, CashDay& day, bool first);

// Appends a movement of the screen's date and seller with the amount in the field of the item's
// type ("I" income, anything else expense) and 0 in the other, then commits and unlocks it. False
// (nothing written) for an amount not above 0 or when the table refused the append.
bool storeMovement(shell::Session& s, const CashDay& day, const std::string& code,
                   const std::string& description, const std::string& type, rt::Money amount);

// The amount an amount field of the screen holds, to the cent.
rt::Money fieldAmount(const rt::Value& amount);

// The amount fields' validity: above 0; otherwise the status line says so.
bool positiveAmount(shell::Session& s, const rt::Value& amount);

}  // namespace cash
