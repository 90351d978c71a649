// The standard error box: an error the program does not handle itself is shown with its
// description, and the user chooses to quit, quit after writing the error log, retry or ignore.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "runtime/errors/program_exit.h"
#include "runtime/fs/fs.h"
#include "runtime/keys/keyboard.h"
#include "runtime/screen/screen.h"
#include "runtime/value/date.h"
#include "runtime/value/error.h"

namespace rt {

enum class ErrorChoice { Quit, QuitWithLog, Retry, Ignore };

class ErrorBox {
 public:
  // Called with exit code 1 when the user quits, before ProgramExit is thrown (tests record it;
  // the terminal puts its devices back).
  using ExitHook = std::function<void(int code)>;

  // Everything passed must outlive the box.
  ErrorBox(Screen& screen, Keyboard& keyboard, const fs::Names& names, const Clock& clock,
           ExitHook onExit = {});

  // The choices offered for `error`, in the order shown: quit and quit with log always, retry
  // and ignore when the error allows them.
  static std::vector<ErrorChoice> choices(const Error& error);

  // Shows the box over the screen and waits for a choice (Left/Right and Enter, or the first
  // letter of a choice). Retry or Ignore: the screen under the box is restored and the choice
  // returned. Quit (after appending to the error log for QuitWithLog): calls the exit hook with 1,
  // then throws ProgramExit{1}; it never returns.
  ErrorChoice show(const Error& error);

  // Runs `op`; when it throws rt::Error the box is shown: Retry runs `op` again, Ignore returns
  // false. Any other std::exception is shown as an error offering only the two quits.
  // Returns true when `op` ran to its end.
  bool run(const std::function<void()>& op);

 private:
  [[noreturn]] void quit(const Error& error, bool writeLog);

  Screen& screen_;
  Keyboard& keyboard_;
  const fs::Names& names_;
  const Clock& clock_;
  ExitHook onExit_;
};

}  // namespace rt
