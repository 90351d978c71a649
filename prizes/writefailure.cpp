// The message of a step the disk refused.
#include "prizes/writefailure.h"

#include <cerrno>

#include "shell/errorwindow.h"

namespace prizes {

// Both functions build a two-line message and pass it to showErrorUntilKey. On ENOSPC,
// tellNotWritten uses a fixed full-disk first line and the step's `full` line; on any other
// failure it uses the step's two other lines.
void tellNotWritten(shell::Session& s, int failure, const NotWrittenTexts& texts) {
  const std::string first = failure == ENOSPC ? "Disco lleno: no hay espacio para" : texts.other1;
  const std::string& second = failure == ENOSPC ? texts.full : texts.other2;
  shell::showErrorUntilKey(s, first, second);
}

void tellTooWide(shell::Session& s, const std::string& what, const std::string& table) {
  const std::string first = what + " no cabe";
  const std::string second = "en " + table + ". No se grab\xa2 nada.";
  shell::showErrorUntilKey(s, first, second);
}

}  // namespace prizes
