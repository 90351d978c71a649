/*
 * Splits the text at each CR, LF or CR LF, and addWrapped cuts each line into pieces no wider than
 * the width.
 */
#include "runtime/viewer/textlines.h"

namespace rt::viewer {

namespace {
void addWrapped(std::vector<std::string>& out, std::string_view line, size_t width) {
  while (line.size() > width) {
    // The piece ends after the last blank within the width, for example "AB CDEF" at width 4 gives
    // "AB " and "CDEF". With no blank, or a blank only in the first byte, the line is cut at the
    // width.
    size_t cut = line.rfind(' ', width - 1);
    size_t take = (cut == std::string_view::npos || cut == 0) ? width : cut + 1;
    out.emplace_back(line.substr(0, take));
    line.remove_prefix(take);
  }
  out.emplace_back(line);
}
}  // namespace

std::vector<std::string> splitLines(std::string_view text, int lineLength) {
  const size_t width = lineLength < 1 ? 1 : static_cast<size_t>(lineLength);
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      addWrapped(out, text.substr(start), width);
      break;
    }
    addWrapped(out, text.substr(start, end - start), width);
    start = end + 1;
    // CR LF is one line end. A lone CR or LF each ends a line, so "A\n\nB" gives an empty middle
    // line.
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return out;
}

}  // namespace rt::viewer
