// Start-up and the main loop of the program at one sales window: every setting loaded, the
// window held after an interrupted cancellation, the power-off marker replayed, the login, the
// index check, the return-state file, then the main menu for ever.
#pragma once
#include <string>

#include <memory>

#include "runtime/fs/filelock.h"
#include "runtime/fs/fs.h"

#include "shell/session.h"
#include "shell/startupsettings.h"

namespace shell {

// The message that refuses a start with the terminal id `env.caja`; empty when it is usable.
std::string startupRefusal(const StartupEnv& env);

// The message that refuses a start in the directory `names` leads to: it is no data directory (no
// AGENCIA.DBF), or the terminal `env.caja` has no work table CAJA_<id>.DBF there. It says what is
// wrong and which quimbara-setup command mends it; empty when the program can start there.
std::string dataDirectoryRefusal(const rt::fs::Names& names, const StartupEnv& env);

// The claim of the terminal `env.caja` on the directory `names` leads to, held for the whole run in
// `claim`: the lock of the file CAJA_<ID>.LCK (the id in upper case, as every file it names is
// found without regard to case). A terminal of the same id, whatever its case, already running
// there refuses the start (as quimbara-setup refuses such a pair): the message says so; empty when
// the claim is held. A terminal without an id claims nothing (such terminals share TEMPORAL).
std::string claimTerminal(const rt::fs::Names& names, const StartupEnv& env, std::unique_ptr<rt::fs::FileClaim>& claim);

// Start-up and the main loop with the environment given (StartupEnv::fromProcess() for the
// running process). Never returns: the program ends by rt::ProgramExit (the
// exit item, the error box). A terminal id that cannot be used throws rt::Error with its message
// before anything is read or written.
[[noreturn]] void startProgram(Session& s, const StartupEnv& env);

// Replays the power-off marker (the file named by zorro) into ACCIONES and erases it; nothing when
// there is no marker. A marker that cannot be read stays where it is (after the error box).
void replayPowerOffMarker(Session& s);

// Restores the return-state file ("LOTERIA." + terminal id) beside the present values and erases
// it; nothing when there is none. The user type, its lists and the passwords are never taken from it.
void restoreReturnState(Session& s);

// Runs a procedure that the main menu handed back by name ("TICK_GAN"); unknown names run nothing.
void runByName(Session& s, const std::string& name);

}  // namespace shell
