// quimbara-setup DIR [--terminals LIST] [--demo]: creates a new data directory for the program, with
// every table, the ticket work tables of the listed terminals and the starting records; with
// --demo also a small agency that can sell at once.
#include <cstdio>
#include <string>

#include "install/demo.h"
#include "install/setup.h"
#include "runtime/value/date.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: quimbara-setup DIR [--terminals LIST] [--demo]\n"
               "  creates the data directory DIR with every table of the program;\n"
               "  LIST names the terminals whose work tables CAJA_<id> are made (default 1,2,3);\n"
               "  --demo fills in a small agency (lotteries, game modes, limits) to sell on at once\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir;
  std::string terminals = "1,2,3";
  bool demo = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--terminals") {
      if (i + 1 >= argc) return usage();
      terminals = argv[++i];
    } else if (arg.rfind("--terminals=", 0) == 0) {
      terminals = arg.substr(12);
    } else if (arg == "--demo") {
      demo = true;
    } else if (!arg.empty() && arg[0] == '-') {
      return usage();
    } else if (dir.empty()) {
      dir = arg;
    } else {
      return usage();
    }
  }
  if (dir.empty()) return usage();

  std::string error;
  auto ids = install::parseTerminalList(terminals, error);
  if (!ids) {
    std::fprintf(stderr, "quimbara-setup: %s\n", error.c_str());
    return 1;
  }
  install::SetupOptions options;
  options.terminals = *ids;
  options.today = rt::SystemClock().today();
  install::SetupResult result =
      demo ? install::createDemoDirectory(dir, options) : install::createDataDirectory(dir, options);
  if (!result.ok) {
    std::fprintf(stderr, "quimbara-setup: %s\n", result.message.c_str());
    return 1;
  }
  std::printf("quimbara-setup: %s\n", result.message.c_str());
  return 0;
}
