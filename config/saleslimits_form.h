// Small pieces the sales-limits screen and its permutation window share: one-form reads with the
// key that ended them, the refusal beep, the list's screen region and its drawing.
#pragma once
#include <initializer_list>
#include <string>

#include "runtime/forms/field.h"
#include "runtime/menus/scrolllist.h"
#include "runtime/value/money.h"
#include "shell/beeps.h"
#include "shell/session.h"

namespace config::limits {

constexpr const char* kProcedure = "JUGADA_N";
constexpr int kListTop = 13;     // rows of the visible exception list
constexpr int kListBottom = 21;
constexpr int kListLeft = 41;    // columns of the list region
constexpr int kListRight = 52;
constexpr rt::menus::ScrollList::Area kListArea{kListTop, kListLeft, kListBottom, kListRight};

// Adds `fields` to the pending form, reads it from field `first` (from 1; the fields before it keep
// what they show), and returns the key that ended it: Enter for Enter and a filled last place, Up,
// Down, PgUp, PgDn, Esc, or the hot key that ended it from a handler (or the last key read by a
// form that handler ran).
int readForm(shell::Session& s, std::initializer_list<rt::forms::Field> fields, int first = 1);

// Writes a value under a picture at row, col in the colour text's first pair.
void showIn(shell::Session& s, int row, int col, const rt::Value& value, const std::string& picture,
            const std::string& colour);

// Moves the list cursor row one down; past the last row the region scrolls up one row instead.
void rowDown(shell::Session& s, int& linea);

// Draws line text `number` and `amount` at `row`: the number at column 41 and the amount from
// `amountCol` under `picture`, both in colrvent.
void drawLine(shell::Session& s, int row, const std::string& number, rt::Money amount, int amountCol,
              const std::string& picture);

}  // namespace config::limits
