// The status line of a screen: the console's last row says which keys work there, and why a key
// did nothing when the screen refused it.
#pragma once
#include <string_view>

namespace shell {

struct Session;

// The last row cleared in colestad and `text` written on it from column 1: each "[key]" in the
// first pair of colpromt, the words in colestad. The row stays until the next key line, a why line
// or the main menu's redraw.
void keyLine(Session& s, std::string_view text);

// The key line of an outcome or refusal after which the screen ends.
inline constexpr std::string_view kKeyBackToMenu = "Pulse una tecla para volver al men\xa3";

// The key line of a table in the table browser.
inline constexpr std::string_view kBrowseKeys =
    "[\x18\x19\x1b\x1a PgUp PgDn] Mover  [Enter] Modifica  [Del] Borra o recupera  [Esc] Sale";

// The key line of a window that waits for any key before the screen goes on.
inline constexpr std::string_view kPressAKeyToGoOn = "Pulse una tecla para seguir";

// An outcome said until a key: "Pulse una tecla." at (row, col) in the current colour and `keys`
// on the last row (what the key leads to, and Esc where it does more). Returns the key.
int pressAKey(Session& s, int row, int col, std::string_view keys);

// Why a key did nothing: the bell (unless `bell` is false, where the screen sounded its own
// tones), and `text` on the last row (cleared first) in the first pair of colvauxi, until the next
// key line.
void whyLine(Session& s, std::string_view text, bool bell = true);

}  // namespace shell
