// The screens the main menu runs by option code and the procedures start-up and the main loop run
// by name. Each subsystem registers its own from the program's entry point, so the shell does not
// depend on the screens it reaches.
//
// Every function is named for what it does. The upper-case routine names the agency's data and
// menu use ("INDICES", "TICK_GAN", "EXTRAERT", "RECUPERA_TICKET" ...) stay visible only as strings:
// the procedure names below, and the routine name a screen hands to the hot-key handlers when it
// reads a form (the `procedure` of rt::HotKeyArgs).
#pragma once
#include <functional>
#include <map>
#include <string>

namespace shell {

struct Session;
using Procedure = std::function<void(Session&)>;

struct Registry {
  std::map<int, Procedure> screens;            // by menu option code (11, 21, 515 ...)
  std::map<std::string, Procedure> procedures;  // by upper-case name ("INDICES", "TICK_GAN" ...)

  // Runs the screen of an option code; false when none is registered.
  bool runScreen(Session& s, int code) const {
    auto it = screens.find(code);
    if (it == screens.end()) return false;
    it->second(s);
    return true;
  }
  // Runs a procedure by name; false when none is registered.
  bool runProcedure(Session& s, const std::string& name) const {
    auto it = procedures.find(name);
    if (it == procedures.end()) return false;
    it->second(s);
    return true;
  }
};

}  // namespace shell
