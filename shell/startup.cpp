// Start-up and the main loop.
#include "shell/startup.h"

#include <cctype>

#include "dictionary/agencyfiles.h"
#include "dictionary/codes.h"
#include "dictionary/terminalid.h"
#include "runtime/fs/fs.h"
#include "runtime/value/error.h"
#include "runtime/value/text.h"
#include "shell/activitylog.h"
#include "shell/indexcheck.h"
#include "shell/lockwait.h"
#include "shell/rebuildwindow.h"
#include "shell/login.h"
#include "shell/mainmenu.h"
#include "shell/namedvalues.h"

namespace shell {

std::string startupRefusal(const StartupEnv& env) {
  std::optional<std::string> problem = dictionary::terminalIdProblem(env.caja);
  return problem ? *problem : std::string();
}

namespace {

// A directory as it may be typed in a command: quoted when it holds anything but plain characters.
std::string asTyped(const std::string& dir) {
  for (const unsigned char c : dir) {
    if (!(std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '+' || c == ':')) {
      std::string quoted = "'";
      for (const char q : dir) quoted += q == '\'' ? std::string("'\\''") : std::string(1, q);
      return quoted + "'";
    }
  }
  return dir;
}

}  // namespace

std::string dataDirectoryRefusal(const rt::fs::Names& names, const StartupEnv& env) {
  const std::string dir = asTyped(names.dataDir());
  if (!rt::fs::exists(names, "AGENCIA.DBF")) {
    return "Este directorio no es un directorio de datos de Quimbara: falta AGENCIA.DBF (" + dir +
           ").\n  Cree uno con: quimbara-setup DIR, y arranque el programa en DIR.";
  }
  if (!env.caja.empty() && !rt::fs::exists(names, "CAJA_" + env.caja + ".DBF")) {
    return "La caja " + env.caja + " no tiene su tabla de trabajo CAJA_" + env.caja + ".DBF en " + dir +
           ".\n  Agr\x82guela con: quimbara-setup " + dir + " --terminals " + env.caja;
  }
  return {};
}

std::string claimTerminal(const rt::fs::Names& names, const StartupEnv& env, std::unique_ptr<rt::fs::FileClaim>& claim) {
  claim.reset();
  if (env.caja.empty()) return {};
  const std::string file = "CAJA_" + rt::upper(env.caja) + ".LCK";
  const std::optional<std::string> path = names.pathFor(file);
  bool taken = false;
  if (path) claim = rt::fs::FileClaim::take(*path, taken);
  if (claim) return {};
  const std::string dir = asTyped(names.dataDir());
  if (!taken) return "no se puede crear " + file + " en " + dir + ": la caja " + env.caja + " no puede marcarse en uso.";
  const std::string lower = rt::lower(env.caja), upper = rt::upper(env.caja);
  const std::string sameCase =
      lower == upper ? "" : " (las cajas se distinguen sin may\xa3sculas: " + lower + " y " + upper + " son la misma)";
  return "La caja " + env.caja + " ya est\xa0 abierta en otra terminal de " + dir + sameCase +
         ".\n  Use otra caja, o salga del programa en aquella.";
}

void replayPowerOffMarker(Session& s) {
  if (!rt::fs::exists(s.t.names(), s.g.zorro)) return;
  rt::WorkAreas& areas = s.t.areas();
  if (openActivityLog(s)) {
    if (restoreNamedValues(s, s.g.zorro)) {
      const Globals& g = s.g;
      appendActivity(s, {g.abierta1, g.abierta2, g.abierta3, g.abierta4, g.abierta5, g.abierta6});
      areas.closeAll();
      rt::fs::erase(s.t.names(), s.g.zorro);
    }
  }
  areas.closeAll();
}

void restoreReturnState(Session& s) {
  const std::string name = returnStateFile(s);
  if (!rt::fs::exists(s.t.names(), name)) return;
  if (restoreNamedValues(s, name)) rt::fs::erase(s.t.names(), name);
}

void runByName(Session& s, const std::string& name) {
  // TICK_GAN, the winning-tickets report, is registered by the report screens.
  s.reg.runProcedure(s, name);
}

void startProgram(Session& s, const StartupEnv& env) {
  if (std::string refusal = startupRefusal(env); !refusal.empty()) throw rt::Error(refusal);
  LockWaitsShown lockWaits(s);
  RebuildsShown rebuilds(s);
  // The printer never writes into the agency's own files, whatever the printer setting names.
  s.t.printer().refuseFiles(dictionary::isAgencyFile);
  rt::WorkAreas& areas = s.t.areas();
  loadColours(s);
  setRunSettings(s);
  makeWorkTableFromTemplate(s);
  loadTicketType(s);
  loadPasswords(s);
  loadListNames(s);
  buildStartupIndexes(s);
  s.g.opcion = 0;
  loadAgency(s);
  releaseCancellationLock(s);
  readEnvironment(s, env);
  loadPrinterSettings(s);
  replayPowerOffMarker(s);
  areas.closeAll();
  loginUser(s, env.usuario);
  // The terminal id typed ahead, after the password the login may ask: the menu's first key wait
  // reads it and opens its drop-down.
  s.t.keyboard().stuff(s.g.nven);
  // The data-files subsystem registers the whole index check; without it the shell builds the
  // index files it opens itself.
  if (!s.reg.runProcedure(s, "INDICES")) buildOwnIndexes(s);
  // A ticket whose store a stop interrupted at this terminal is finished (or voided) and told.
  s.reg.runProcedure(s, "RECUPERA_TICKET");
  // A receipt of a diskette that a stop interrupted (at any terminal) is finished or voided.
  s.reg.runProcedure(s, "RECUPERA_RECIBO");
  // A cancellation or payment that a stop interrupted (at any terminal) is finished or voided.
  s.reg.runProcedure(s, "RECUPERA_PREMIOS");
  areas.closeAll();
  s.g.opcion = 0;
  restoreReturnState(s);

  for (;;) {
    s.g.entro.clear();
    const std::string name = runMainMenu(s);
    if (name.empty()) continue;
    areas.select(1);
    if (openActivityLog(s)) appendActivity(s, activityNow(s, s.g.nven + " " + s.g.entro));
    areas.closeAll();
    runByName(s, name);
  }
}

}  // namespace shell
