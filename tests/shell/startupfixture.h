// A headless sales window for the start-up tests: a harness on a data directory made by the
// installation, a session on it, startProgram run to its end with scripted keys, and the activity log
// read back record by record.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "runtime/keys/keys.h"
#include "runtime/memfile/memfile.h"
#include "runtime/value/text.h"
#include "runtime/workarea/workarea.h"
#include "shell/passwords.h"
#include "shell/session.h"
#include "shell/startup.h"
#include "tests/support/window.h"

namespace startuptest {

// One ACCIONES record as the tests compare it (texts without trailing blanks).
struct LogRecord {
  std::string descripcio;
  double serial = 0;
  std::string hora;
  rt::Date fecha;
  std::string vendedor;
  std::string tipo;
};

// The keys that leave the main menu through "Del Programa" from wherever the bar stands (the
// bar alone or a drop-down open): Left opens or moves to "~Salir", Enter chooses its first item.
inline void pressExit(rt::testing::Harness& h) { h.press({rt::key::Left, rt::key::Enter}); }

class StartupFixture : public qbtest::Window {
 public:
  explicit StartupFixture(rt::testing::HarnessOptions options = {}) : Window(std::move(options)) {}

  // Runs startProgram with `env` under the terminal's error handling. The exit code, or -1 when the
  // script of keys ran out in a wait without time-out.
  int run(const shell::StartupEnv& env) {
    try {
      return h.terminal().run([&] { shell::startProgram(s, env); });
    } catch (const rt::term::KeysExhausted&) {
      return -1;
    }
  }
  int runAndExit(const shell::StartupEnv& env) {
    pressExit(h);
    return run(env);
  }

  // Every record of ACCIONES in file order.
  std::vector<LogRecord> log() const {
    rt::fs::Names names(h.dataDir());
    rt::WorkArea a(names);
    a.open("ACCIONES", rt::OpenMode::Shared);
    std::vector<LogRecord> out;
    for (a.goTop(); !a.eof(); a.skip()) {
      out.push_back({rt::trimRight(a.field("DESCRIPCIO").asText()), a.field("SERIAL").asNumber(),
                     a.field("HORA_PROC").asText(), a.field("FECHA_PROC").asDate(),
                     rt::trimRight(a.field("VENDEDOR").asText()), rt::trimRight(a.field("TIPO_USUAR").asText())});
    }
    a.close();
    return out;
  }
  // The descriptions of the log, in order.
  std::vector<std::string> descriptions() const {
    std::vector<std::string> out;
    for (const LogRecord& r : log()) out.push_back(r.descripcio);
    return out;
  }

  bool has(const std::string& file) const { return rt::fs::exists(rt::fs::Names(h.dataDir()), file); }
  void erase(const std::string& file) const { rt::fs::erase(rt::fs::Names(h.dataDir()), file); }
  void writeFile(const std::string& file, const std::string& bytes) const {
    rt::fs::writeAll(rt::fs::Names(h.dataDir()), file, bytes);
  }
  // Saves the named values into a named-value file of the data directory.
  void saveValues(const std::string& file, const std::vector<std::pair<std::string, rt::Value>>& values) const {
    rt::Variables vars;
    for (const auto& [name, value] : values) vars.set(name, value);
    rt::memfile::save(rt::fs::Names(h.dataDir()), file, vars);
  }
  void savePassword(shell::PasswordFile which, const std::string& typed) const {
    shell::savePassword(rt::fs::Names(h.dataDir()), which, shell::StoredPassword::fromTyped(typed));
  }
};

}  // namespace startuptest
