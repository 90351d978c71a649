// One running program at one sales window: it owns the data directory's names, the named
// variables, the work areas, the screen, the keyboard, the printer and the error box.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/browser/browser.h"
#include "runtime/errors/error_box.h"
#include "runtime/errors/program_exit.h"
#include "runtime/errors/use.h"
#include "runtime/forms/forminput.h"
#include "runtime/fs/fs.h"
#include "runtime/keys/keyboard.h"
#include "runtime/memfile/variables.h"
#include "runtime/printer/printer.h"
#include "runtime/screen/screen.h"
#include "runtime/term/backend.h"
#include "runtime/term/display.h"
#include "runtime/value/date.h"
#include "runtime/workarea/workareas.h"

namespace rt {

class Terminal {
 public:
  // A terminal on `dataDir` showing its screen through `backend`, its files changed through
  // `files`; `clock` and `files` must outlive it.
  Terminal(Clock& clock, std::string dataDir, std::unique_ptr<term::Backend> backend,
           printer::DeviceMap devices = printer::DeviceMap::fromEnvironment(), int rows = 25,
           fs::FileSystem& files = fs::localDisk());
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // A terminal in the real console (ncurses) on the machine's clock, which must outlive it.
  // Throws rt::Error when standard output is no terminal.
  static std::unique_ptr<Terminal> console(Clock& clock, std::string dataDir);

  Clock& clock() { return clock_; }
  fs::Names& names() { return names_; }
  Variables& variables() { return variables_; }
  WorkAreas& areas() { return areas_; }
  Screen& screen() { return screen_; }
  Keyboard& keyboard() { return keyboard_; }
  forms::FormInput& forms() { return forms_; }
  Printer& printer() { return printer_; }
  ErrorBox& errors() { return errors_; }
  term::Backend& backend() { return *backend_; }
  Sound& sound() { return *backend_; }

  // Shows what changed on the screen (key waits do it by themselves).
  void refresh() { display_.refresh(); }

  // Positioned output of the program: to the printer while the printer is the selected output
  // device, else to the screen in the current colour. A printer failure goes to the error box.
  void say(int row, int col, std::string_view text);

  // Opens a table in the selected area as rt::use does (retry on refusal, then the error box).
  bool use(const std::string& name, std::optional<OpenMode> mode = std::nullopt);

  // Runs the table browser on the selected work area in the rectangle (by default rows 1 to the
  // last row, all columns) until Esc.
  void browse(int top = 1, int left = 0, int bottom = -1, int right = -1);

  // Runs the program and returns its exit code: 0 when it returns, the code of a ProgramExit
  // (the error box's quit, the abort key), and 1 after an rt::Error or other failure that
  // escaped the program has been shown in the error box.
  int run(const std::function<void()>& program);

 private:
  Clock& clock_;
  fs::Names names_;
  Variables variables_;
  WorkAreas areas_;
  Screen screen_;
  std::unique_ptr<term::Backend> backend_;
  term::Display display_;
  Keyboard keyboard_;
  forms::FormInput forms_;
  Printer printer_;
  ErrorBox errors_;
};

}  // namespace rt
