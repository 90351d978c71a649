// quimbara-setup DIR [--terminals LIST] [--demo]: creates a new data directory for the program, with
// every table, the ticket work tables of the listed terminals and the starting records; with
// --demo also a small agency that can sell at once. Given an existing data directory and
// --terminals, it adds the work tables of the terminals it lacks. --help and --version print to
// standard output; a wrong argument is named on standard error, with exit status 2.
#include <cstdio>
#include <string>

#include "install/demo.h"
#include "install/setup.h"
#include "runtime/screen/cp437.h"
#include "runtime/value/date.h"

namespace {

// The texts below are CP437, as every text of the program; say() writes them to a stream as UTF-8.
const char* const kUsage =
    "uso: quimbara-setup DIR [--terminals LISTA] [--demo]\n"
    "  Crea el directorio de datos DIR con todas las tablas del programa.\n"
    "  LISTA nombra las cajas cuyas tablas de trabajo CAJA_<id> se crean (por omisi\xa2n 1,2,3).\n"
    "  Con --terminals sobre un directorio de datos existente, agrega las tablas de trabajo de\n"
    "  las cajas que le faltan y no toca ninguna tabla que ya est\x82.\n"
    "  --demo llena una agencia peque\xa4" "a (loter\xa1" "as, modos de juego, l\xa1mites, renglones de caja)\n"
    "  para vender enseguida.\n"
    "  --help muestra esta ayuda; --version, la versi\xa2n.\n";

void say(std::FILE* to, const std::string& cp437) { std::fputs(rt::cp437TextToUtf8(cp437).c_str(), to); }

// A wrong argument: named, then the usage, on standard error; status 2.
int wrong(const std::string& what) {
  say(stderr, "quimbara-setup: " + what + "\n" + kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir;
  std::string terminals = "1,2,3";
  bool terminalsGiven = false;
  bool demo = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help") {
      say(stdout, kUsage);
      return 0;
    } else if (arg == "--version") {
      std::printf("quimbara-setup %s\n", QB_VERSION);
      return 0;
    } else if (arg == "--terminals") {
      if (i + 1 >= argc) return wrong("falta la lista de cajas despu\x82s de --terminals");
      terminals = argv[++i];
      terminalsGiven = true;
    } else if (arg.rfind("--terminals=", 0) == 0) {
      terminals = arg.substr(12);
      terminalsGiven = true;
    } else if (arg == "--demo") {
      demo = true;
    } else if (!arg.empty() && arg[0] == '-') {
      return wrong("opci\xa2n desconocida: " + arg);
    } else if (dir.empty()) {
      dir = arg;
    } else {
      return wrong("sobra el argumento: " + arg + " (ya se dio el directorio " + dir + ")");
    }
  }
  if (dir.empty()) return wrong("falta el directorio DIR");

  std::string error;
  auto ids = install::parseTerminalList(terminals, error);
  if (!ids) {
    say(stderr, "quimbara-setup: " + error + "\n");
    return 1;
  }
  install::SetupOptions options;
  options.terminals = *ids;
  options.today = rt::SystemClock().today();
  const bool existing = install::holdsTables(dir);
  install::SetupResult result;
  if (existing && terminalsGiven && !demo) {
    result = install::addTerminals(dir, options);
  } else {
    result = demo ? install::createDemoDirectory(dir, options) : install::createDataDirectory(dir, options);
  }
  if (!result.ok) {
    say(stderr, "quimbara-setup: " + result.message + "\n");
    if (existing && !terminalsGiven) {
      say(stderr, "quimbara-setup: para agregar cajas a un directorio de datos existente: "
                  "quimbara-setup DIR --terminals LISTA\n");
    }
    return 1;
  }
  say(stdout, "quimbara-setup: " + result.message + "\n");
  return 0;
}
