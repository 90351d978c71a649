// The message a maintenance job shows when another terminal has one of its files open: which file,
// and what the job did about it (nothing).
#pragma once
#include <string>
#include <string_view>

#include "shell/session.h"

namespace datafiles {

// What the jobs say on the second line.
inline constexpr std::string_view kNothingChanged = "No se hizo ning\xa3n cambio";
inline constexpr std::string_view kBuiltNextTime = "El \xa1ndice se crear\xa0 al iniciar de nuevo";

// The "E r r o r" window with "El archivo <file> está en uso en otra caja" and `consequence`,
// after beeps of 700 Hz and 1200 Hz, for 5 seconds or until a key. The screen and the current
// colour are as they were when it returns.
void showInUse(shell::Session& s, const std::string& file, std::string_view consequence);

}  // namespace datafiles
