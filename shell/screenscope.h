// Running a screen procedure as the main menu expects it back: afterwards every table is closed and
// the colour in force before it is in force again, also when the screen ends in a failure.
#pragma once
#include <functional>

#include "shell/session.h"

namespace shell {

// Runs `screen`, then closes every table and puts the colour back; a failure passes on after that.
void runScreenClosingTables(Session& s, const std::function<void()>& screen);

}  // namespace shell
