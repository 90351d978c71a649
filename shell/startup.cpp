// Start-up and the main loop.
#include "shell/startup.h"

#include <cctype>

#include "dictionary/codes.h"
#include "dictionary/terminalid.h"
#include "runtime/fs/fs.h"
#include "runtime/value/error.h"
#include "shell/activitylog.h"
#include "shell/indexcheck.h"
#include "shell/lockwait.h"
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
           ".\n  Agreguela con: quimbara-setup " + dir + " --terminals " + env.caja;
  }
  return {};
}

void LOTERIA(Session& s) { LOTERIA(s, StartupEnv::fromProcess()); }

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

void LOTERIA(Session& s, const StartupEnv& env) {
  if (std::string refusal = startupRefusal(env); !refusal.empty()) throw rt::Error(refusal);
  LockWaitsShown lockWaits(s);
  rt::WorkAreas& areas = s.t.areas();
  loadColours(s);
  setRunSettings(s);
  makeWorkTableFromTemplate(s);
  loadTicketType(s);
  s.g.nolista = dictionary::kSalesListNumber;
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
    const std::string name = MENU_LOT(s);
    if (name.empty()) continue;
    areas.select(1);
    if (openActivityLog(s)) appendActivity(s, activityNow(s, s.g.nven + " " + s.g.entro));
    areas.closeAll();
    runByName(s, name);
  }
}

}  // namespace shell
