// The yes/no confirmation and the masked password entry of the program's dialogs.
#pragma once
#include <string>
#include <string_view>

#include "shell/session.h"

namespace shell {

// Asks "Es correcto ?" at (row, col) with the light-bar prompts " Sí " (col + 15) and " No "
// (col + 22), starting on " Sí ", then blanks the 26 columns it used. True for " Sí "; false for
// " No " and for Esc. The current colour is left as it was.
bool confirmYesNo(Session& s, int row, int col);

// Masked entry of `length` characters at (row, col) in the colour after the current colour's
// first comma: every key typed shows `mask`; Backspace takes back the last one (a 500 Hz tone when
// there is none); Enter, Esc, Ctrl-C (the key code of PgDn) or a full field end it. Returns what
// was typed, upper-cased and padded with blanks to `length` (Esc and Ctrl-C keep what was typed).
// The current colour and the cursor's shape are left as they were. A length below 1 returns ""
// without reading a key.
std::string readMaskedEntry(Session& s, int row, int col, int length, std::string_view mask);

// True when the last readMaskedEntry was left with Esc or Ctrl-C rather than ended by Enter or a full field.
bool leftPasswordEntry(const Session& s);

// The keys of a password window on the last row: Enter takes the password, Esc does `escape`
// (what Esc does there: "Vuelve", "Sale del programa"; empty when Esc does nothing).
void passwordKeys(Session& s, std::string_view escape);

// A wrong password said in an error window until a key, after a bell unless `bell` is false (the
// caller has sounded its own); the screen as it was.
void wrongPassword(Session& s, bool bell = true);

}  // namespace shell
