// F4 of the sales screen: one new amount for every bet of the ticket in progress, each bet checked
// against its limit.
#pragma once
#include "runtime/value/money.h"
#include "sales/salestate.h"

namespace sales {

// With no bets l := "   " and nothing else. Otherwise the "Cambiar Monto" window asks an
// amount (multiple of 0.10, never below zero; starts with the last bet's amount). Esc restores
// the screen and changes nothing. Else every bet in turn: passes -> the new amount; over its limit
// -> the rest; sold out or blocked -> its former amount (each refusal or cut shown for 1 second).
// A run is checked on each of its ten numbers: any refused keeps its former amount, else it takes
// the smallest amount its numbers allow. Then the last page is repainted, i is the free position
// and l the last bet's lottery. The last key read is Esc only when the field was left with Esc.
void changeAllAmounts(shell::Session& s, SalesState& st);

// The amount field's condition: whole tenths of a bolivar, not below zero.
bool validNewAmount(rt::Money amount);

}  // namespace sales
