// A text file's bytes cut into the lines a viewer shows: line ends CR LF, LF or CR, and lines
// longer than the line length wrapped after their last blank within it (or cut when none).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace rt::viewer {

// The lines of `text` for a line length of `lineLength` (at least 1). A final line end does not
// make an empty last line; an empty text gives no line.
std::vector<std::string> splitLines(std::string_view text, int lineLength);

}  // namespace rt::viewer
