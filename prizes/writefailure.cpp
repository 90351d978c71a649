// The message of a step the disk refused.
#include "prizes/writefailure.h"

#include <cerrno>

#include "shell/errorwindow.h"

namespace prizes {

namespace {

// The column that centres `text` inside the window (columns 21 to 59).
int centred(const std::string& text) { return 21 + (39 - static_cast<int>(text.size())) / 2; }

}  // namespace

void tellNotWritten(shell::Session& s, int failure, const NotWrittenTexts& texts) {
  const std::string first = failure == ENOSPC ? "Disco lleno: no hay espacio para" : texts.other1;
  const std::string& second = failure == ENOSPC ? texts.full : texts.other2;
  shell::showErrorWindow(s, first, centred(first), second, centred(second), 0);
}

void tellTooWide(shell::Session& s, const std::string& what, const std::string& table) {
  const std::string first = what + " no cabe";
  const std::string second = "en " + table + ". No se grab\xa2 nada.";
  shell::showErrorWindow(s, first, centred(first), second, centred(second), 0);
}

}  // namespace prizes
