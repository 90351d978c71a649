// One running program at one sales window as every screen procedure sees it: the terminal it
// runs on and its settings variables. Every screen procedure takes a Session& first.
#pragma once
#include "runtime/terminal/terminal.h"
#include "shell/globals.h"
#include "shell/registry.h"
#include "shell/startupnotices.h"

namespace shell {

struct Session {
  rt::Terminal& t;
  Globals g{};
  Registry reg{};  // screens and procedures of the other subsystems
  std::vector<StartupNotice> notices{};  // start-up messages waiting for the main screen
};

}  // namespace shell
