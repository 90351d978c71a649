// Loading the settings of one run at start-up.
#include "shell/startupsettings.h"

#include "shell/currentpassword.h"

#include "runtime/fs/env.h"
#include "runtime/fs/fs.h"
#include "runtime/value/error.h"
#include "runtime/value/text.h"
#include "shell/desktools.h"
#include "shell/namedvalues.h"
#include "shell/passwords.h"

namespace shell {

StartupEnv StartupEnv::fromProcess() {
  return {rt::env::get("CAJA"), rt::env::get("AGENCIA"), rt::env::get("USUARIO")};
}

void loadColours(Session& s) {
  const bool colour = s.t.screen().isColour();
  // Without LOTERIA.CLR the function returns before derivedColget, so colget is whatever
  // setBuiltinColours leaves.
  if (!rt::fs::exists(s.t.names(), "LOTERIA.CLR")) {
    setBuiltinColours(s.g, colour);
    return;
  }
  rt::WorkAreas& areas = s.t.areas();
  if (s.t.use("LOTERIA.CLR", rt::OpenMode::Shared)) {
    rt::WorkArea& a = areas.current();
    const char* kind = colour ? "C" : "M";
    // Moves to the first record whose MONITOR matches the display kind. With no match, the reads
    // below give the blank colours and zero fill the header describes.
    a.locate([&a, kind] { return rt::textEquals(a.field("MONITOR").asText(), kind); });
    // Colour texts and the frame without the blanks that pad the fields.
    auto text = [&a](const char* field) { return rt::trimRight(a.field(field).asText()); };
    Globals& g = s.g;
    g.colvent = text("COLOR_VENT");
    g.coltitle = text("COLOR_TITL");
    g.colmenup = text("COLOR_MENU");
    g.colfondo = text("COLOR_FOND");
    g.colpromt = text("COLOR_PROM");
    g.colrvent = text("COLOR_RVEN");
    g.coltmenu = text("COLOR_TMEN");
    g.colestad = text("COLOR_ESTA");
    g.colvauxi = text("COLOR_VAUX");
    g.colbvent = text("COLOR_BVEN");
    g.bordvent = text("BORDE_VENT");
    g.nchr = a.field("CHAR_FONDO").asNumber();
  }
  // Closed whether or not the use succeeded, so no area stays open for the next loader.
  areas.closeAll();
  // Derived from colvent only after the file's values are in place, so it follows the colour just
  // read.
  s.g.colget = derivedColget(s.g.colvent);
}

void setRunSettings(Session& s) {
  s.t.forms().setEdgesLeave(true);
  bindDeskTools(s);
}

void makeWorkTableFromTemplate(Session& s) {
  if (!rt::fs::exists(s.t.names(), "TEMPORAL.DBF")) rt::fs::copy(s.t.names(), "PORAL.DBF", "TEMPORAL.DBF");
}

void loadTicketType(Session& s) {
  // A missing file and a failed restore both give ticket type 2. Only a successful restore takes
  // tiptic from the file.
  if (!rt::fs::exists(s.t.names(), "TIP_TICK.MEM") || !restoreNamedValues(s, "TIP_TICK.MEM")) s.g.tiptic = 2;
}

void loadPasswords(Session& s) {
  for (const PasswordFile which :
       {PasswordFile::Gerente, PasswordFile::Supervisor, PasswordFile::Extraccion, PasswordFile::Loteria})
    currentPassword(s, which);
  s.g.passwordd = StoredPassword();
}

void loadListNames(Session& s) {
  // As with the ticket type, either a missing file or a failed restore puts 20 blanks in both list
  // names.
  if (!rt::fs::exists(s.t.names(), "DES_LIST.MEM") || !restoreNamedValues(s, "DES_LIST.MEM")) {
    s.g.desc_list1 = std::string(20, ' ');
    s.g.desc_list2 = std::string(20, ' ');
  }
}

void loadAgency(Session& s) {
  // Set before the use, so nomb_ven is 20 blanks even when AGENCIA cannot be opened.
  s.g.nomb_ven = std::string(20, ' ');
  if (s.t.use("AGENCIA", rt::OpenMode::Shared)) {
    rt::WorkArea& a = s.t.areas().current();
    a.goTop();
    s.g.nom1 = a.field("NOMBRE1").asText();
    s.g.nom2 = a.field("NOMBRE2").asText();
    s.g.taquilla = a.field("VENDEDOR").asText();
    s.g.cod_barras = a.field("ACCESO").asLogical();
  }
  s.t.areas().closeAll();
}

void readEnvironment(Session& s, const StartupEnv& env) {
  if (s.t.use("R_PARAM", rt::OpenMode::Shared)) {
    rt::WorkArea& a = s.t.areas().current();
    // Read as the installation keeps them; nothing uses these values.
    (void)a.field("AGE_RECEP");
    (void)a.field("DIR_RECEP");
    (void)a.field("DIR_ENVIO");
  }
  // Closed even when the use failed, before the globals are set from the environment.
  s.t.areas().closeAll();
  Globals& g = s.g;
  g.nven = env.caja;
  g.no_agencia = env.agencia;
  // These are the names for a terminal without an id. A non-empty id replaces them below: an id of
  // 07 gives CAJA_07.MEM, IMPRESOR.07 and CAJA_07.
  g.zorro = "CAJA_MON.MEM";
  g.impresor = "IMPRESOR.DAT";
  g.arch_tem = "TEMPORAL";
  // A printer device that names no real one writes to a file of this terminal's own.
  s.t.printer().setDeviceFileTag(g.nven);
  if (!g.nven.empty()) {
    g.zorro = "CAJA_" + g.nven + ".MEM";
    g.impresor = "IMPRESOR." + g.nven;
    g.arch_tem = "CAJA_" + g.nven;
  }
}

// An id of 07 gives "LOTERIA.07".
std::string returnStateFile(const Session& s) { return "LOTERIA." + s.g.nven; }

void loadPrinterSettings(Session& s) {
  Globals& g = s.g;
  // These defaults come first, so a printer file that restores only some values leaves the rest as
  // set here. The two opening codes are code texts, evaluated when a ticket is printed.
  g.init_l01 = "CHR(27)+'@'";
  g.init_l02 = "CHR(18)";
  g.init_pto = "LPT1";
  g.init_sal = 10;
  g.init_mar = 2;
  g.init_tic = false;
  g.init_nor.clear();
  g.init_gra.clear();
  g.init_xgr.clear();
  g.init_neg.clear();
  // The result of the restore is not looked at, and no file other than the one impresor names is
  // tried.
  if (rt::fs::exists(s.t.names(), g.impresor)) restoreNamedValues(s, g.impresor);
  s.t.areas().closeAll();
}

}  // namespace shell
