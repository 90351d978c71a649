// Printer-bound texts made fit for a screen view.
#include "shell/screenview.h"

namespace shell {

std::string withoutPrinterCodes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\x1b') {
      ++i;  // the code's own byte
      continue;
    }
    if (c < 32 && c != '\r' && c != '\n') continue;
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace shell
