// The program at one sales window: the real console on the current directory and the machine's
// clock; start-up runs under the standard error handler and its exit code is the program's.
#include <cstdio>
#include <filesystem>
#include <memory>

#include "betmodes/register.h"
#include "cash/register.h"
#include "config/register.h"
#include "datafiles/register.h"
#include "exchange/register.h"
#include "prizes/register.h"
#include "lists/register.h"
#include "runtime/terminal/terminal.h"
#include "sales/ventas6.h"
#include "settings/register.h"
#include "shell/session.h"
#include "shell/startup.h"

int main() {
  const shell::StartupEnv env = shell::StartupEnv::fromProcess();
  if (std::string refusal = shell::startupRefusal(env); !refusal.empty()) {
    std::fprintf(stderr, "%s\n", refusal.c_str());
    return 2;
  }
  rt::SystemClock clock;
  std::unique_ptr<rt::Terminal> terminal;
  try {
    terminal = rt::Terminal::console(clock, std::filesystem::current_path().string());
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
  return terminal->run([&] {
    terminal->areas().closeAll();
    shell::LOTERIA(session, env);
  });
}
