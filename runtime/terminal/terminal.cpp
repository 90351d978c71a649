// The running program's owner object.
#include "runtime/terminal/terminal.h"

#include "runtime/term/headless.h"
#include "runtime/term/ncurses_backend.h"

namespace rt {

// Members are built in their declaration order, not this list's: names_ before areas_ and
// printer_, and screen_ and backend_ before display_. So every reference handed on points at a
// member already built, and backend_ has been moved in before display_ takes *backend_.
Terminal::Terminal(Clock& clock, std::string dataDir, std::unique_ptr<term::Backend> backend,
                   printer::DeviceMap devices, int rows, fs::FileSystem& files)
    : clock_(clock),
      names_(std::move(dataDir), files),
      areas_(names_),
      screen_(rows),
      backend_(std::move(backend)),
      display_(screen_, *backend_),
      keyboard_(display_, clock_),
      forms_(screen_, keyboard_),
      printer_(names_, std::move(devices)),
      errors_(screen_, keyboard_, names_, clock_) {
  areas_.setToday(clock_.today());
  // The abort key ends the program at once, through the same exit as a quit.
  keyboard_.setAbortHandler([] { throw ProgramExit{1}; });
}

Terminal::~Terminal() {
  // Wrapped because an exception leaving a destructor would end the program; a failure to close at
  // this point is dropped.
  try {
    areas_.closeAll();
  } catch (...) {
  }
}

std::unique_ptr<Terminal> Terminal::console(Clock& clock, std::string dataDir) {
  return std::make_unique<Terminal>(clock, std::move(dataDir), std::make_unique<term::NcursesBackend>(clock));
}

void Terminal::say(int row, int col, std::string_view text) {
  if (!printer_.printerSelected()) {
    screen_.write(row, col, text);
    return;
  }
  errors_.run([&] { printer_.say(row, col, text); });
}

bool Terminal::use(const std::string& name, std::optional<OpenMode> mode) {
  return rt::use(areas_, errors_, clock_, name, mode, &names_);
}

void Terminal::browse(int top, int left, int bottom, int right) {
  Browser(screen_, keyboard_, forms_, areas_.current())
      .run(top, left, bottom < 0 ? screen_.maxRow() : bottom, right < 0 ? screen_.maxCol() : right);
}

int Terminal::run(const std::function<void()>& program) {
  // Shows an escaped failure in the error box. When the box's quit throws a ProgramExit, its code
  // is returned; otherwise the result is 1.
  auto shown = [this](const Error& e) {
    try {
      errors_.show(Error(e.description(), e.subject()));  // nothing is left to retry or ignore
    } catch (const ProgramExit& exit) {
      return exit.code;
    }
    return 1;
  };
  try {
    program();
    return 0;
  } catch (const ProgramExit& exit) {
    return exit.code;
  } catch (const term::KeysExhausted&) {
    throw;  // a headless test ran out of keys: let the test see it
  } catch (const Error& e) {
    return shown(e);
  } catch (const std::exception& e) {
    // Any other standard exception is shown with its what() text as the description and no
    // subject.
    return shown(Error(e.what()));
  }
}

}  // namespace rt
