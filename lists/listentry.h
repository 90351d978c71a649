// The entry of a number list, shared by the daily list and the amount-filtered list: the window,
// the lottery and game mode (and the amount), the header texts kept in MEN_LIST.MEM and the
// destination menu, repeated from the lottery field until a destination is chosen.
#pragma once
#include <functional>
#include <string>

#include "lists/listcontext.h"
#include "lists/listfiles.h"
#include "shell/session.h"

namespace lists {

// What the third choice of the destination menu leads to.
enum class Third { Back, End, Go };

// Runs the entry. On true the destination is in c.ip (the third choice only when `third` said Go)
// and `saved` holds the whole screen as it was after the window was drawn. On false the screen
// ends (Esc at the lottery field, a lottery without modes filled in by itself, or `third` ended it).
bool runEntry(shell::Session& s, ListContext& c, ListFiles& files, std::string& saved,
              const std::function<Third()>& third);

}  // namespace lists
