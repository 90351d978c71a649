// The program at one sales window: the real console on the current directory and the machine's
// clock; start-up runs under the standard error handler and its exit code is the program's.
// Before the console opens: --help and --version (standard output, status 0), a wrong argument
// named (status 2), an unusable terminal id (status 2), and a directory that is no data directory
// or lacks the terminal's work table, or whose terminal id (in any case) already runs there
// (status 1), each said on standard error.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "betmodes/register.h"
#include "cash/register.h"
#include "config/register.h"
#include "datafiles/register.h"
#include "exchange/register.h"
#include "lists/register.h"
#include "prizes/register.h"
#include "reports/register.h"
#include "runtime/screen/cp437.h"
#include "runtime/terminal/terminal.h"
#include "sales/register.h"
#include "settings/register.h"
#include "shell/session.h"
#include "shell/startup.h"

namespace {

// The texts below are CP437, as every text of the program; say() writes them to a stream as UTF-8.
const char* const kUsage =
    "uso: quimbara [--help | --version]\n"
    "  Abre la ventana de ventas sobre el directorio de datos actual (creado con quimbara-setup DIR).\n"
    "  Variables de entorno: CAJA el n\xa3mero de la caja (1 a 3 letras o d\xa1gitos; sin CAJA, la caja\n"
    "  TEMPORAL), USUARIO el tipo de usuario (VENDEDOR por omisi\xa2n), AGENCIA el n\xa3mero de la\n"
    "  agencia, QUIMBARA_LPT1 la impresora (por omisi\xa2n el archivo LPT1_<caja>.PRN).\n";

void say(std::FILE* to, const std::string& cp437) { std::fputs(rt::cp437TextToUtf8(cp437).c_str(), to); }

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help") {
      say(stdout, kUsage);
      return 0;
    }
    if (arg == "--version") {
      std::printf("quimbara %s\n", QB_VERSION);
      return 0;
    }
    const char* what = !arg.empty() && arg[0] == '-' ? "opci\xa2n desconocida" : "argumento desconocido";
    say(stderr, std::string("quimbara: ") + what + ": " + arg + "\n" + kUsage);
    return 2;
  }
  const shell::StartupEnv env = shell::StartupEnv::fromProcess();
  if (std::string refusal = shell::startupRefusal(env); !refusal.empty()) {
    say(stderr, refusal + "\n");
    return 2;
  }
  std::error_code cwdError;
  const std::filesystem::path cwd = std::filesystem::current_path(cwdError);
  if (cwdError) {
    std::fprintf(stderr, "quimbara: no se puede leer el directorio actual: %s\n", cwdError.message().c_str());
    return 1;
  }
  const rt::fs::Names here(cwd.string());
  if (std::string refusal = shell::dataDirectoryRefusal(here, env); !refusal.empty()) {
    say(stderr, "quimbara: " + refusal + "\n");
    return 1;
  }
  std::unique_ptr<rt::fs::FileClaim> claim;  // held until the program ends
  if (std::string refusal = shell::claimTerminal(here, env, claim); !refusal.empty()) {
    say(stderr, "quimbara: " + refusal + "\n");
    return 1;
  }
  rt::SystemClock clock;
  std::unique_ptr<rt::Terminal> terminal;
  try {
    terminal = rt::Terminal::console(clock, cwd.string());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quimbara: %s\n", e.what());
    return 1;
  }
  shell::Session session{*terminal, {}};
  // Every subsystem registers the screens and procedures the shell reaches by code or by name.
  datafiles::registerDataFiles(session.reg);
  config::registerConfig(session.reg);
  sales::registerSales(session.reg, betmodes::modes());
  prizes::registerPrizes(session.reg);
  lists::registerLists(session.reg);
  cash::registerCash(session.reg);
  exchange::registerExchange(session.reg);
  settings::registerSettings(session.reg);
  reports::registerReports(session.reg);
  return terminal->run([&] {
    terminal->areas().closeAll();
    shell::startProgram(session, env);
  });
}
