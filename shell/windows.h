// The framed window with its title bar, bottom mark and shadow, the shadow alone, filling an area
// with one character, and the separator line: the look every screen of the program is drawn with.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/session.h"

namespace shell {

// Clears the rectangle in the window colour and frames it; with a title, a "░" title bar on the
// top row with the title centred, the frame from the next row, and "┤Esc├" on the bottom line
// near its right end; then the shadow (two columns wide on a 25-row screen, one otherwise).
// Omitted (absent or empty) values: top and left 0, bottom and right the screen's last row and
// column, no title, frame `bordvent` on a colour display and the single-line frame otherwise,
// the current colour as window colour, the window colour as title colour, `colbvent` as frame
// colour. The window is at least 3 rows by 4 columns as far as the screen allows and never passes
// the bottom or right edge. The window colour is current afterwards.
void openWindow(Session& s, std::optional<int> top = {}, std::optional<int> left = {},
                std::optional<int> bottom = {}, std::optional<int> right = {}, std::string_view title = {},
                std::string_view frame = {}, std::string_view colour = {}, std::string_view titleColour = {},
                std::string_view frameColour = {});

// openWindow in the program's own window colours: `colvent` for the window, `coltitle` for the title
// bar and `colbvent` for the frame. Most windows of the program are drawn so.
void ventWindow(Session& s, int top, int left, int bottom, int right, std::string_view title = {},
                std::string_view frame = {});

// A message window shown by itself (not asked for): two beeps, the window "ATENCION" from row 8 to
// `bottom`, columns 5 to 74, in `colvauxi`, with `lines` from row 10 at column 7 (each cut to the
// window); then up to 5 seconds or until a key. The screen, the colour and the keys typed ahead
// before it (the terminal id at start-up) are as they were when it returns.
void attentionNotice(Session& s, int bottom, const std::vector<std::string>& lines);

// Shades (dark grey on black, characters kept) the row below the box from column left + 1 and the
// column right of it from row top + 1, both clamped to the screen.
void shadeBox(Session& s, int top, int left, int bottom, int right);

// Makes `colour` current (it stays so) and fills the rectangle, edges included, with the character
// of code `code`.
void fillBox(Session& s, int top, int left, int bottom, int right, std::string_view colour, int code);

// Writes "╟", then "─" (last - first - 1) times, then "╢" at (row, first) in the current
// colour: a separator across a double-sided frame. Returns true.
bool drawFrameSeparator(Session& s, int row, int first, int last);

}  // namespace shell
