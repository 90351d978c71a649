// Overlaying bytes on the line of a text-file printer target.
#include "runtime/printer/text_line.h"

namespace rt::printer {

void TextLine::put(int col, std::string_view bytes) {
  size_t pos = col < 0 ? 0 : static_cast<size_t>(col);
  for (char b : bytes) {
    if (pos >= line_.size()) line_.resize(pos + 1, ' ');
    if (b != ' ') line_[pos] = b;
    ++pos;
  }
}

}  // namespace rt::printer
