// The settings that start-up loads before the login: colours, run-time settings, the ticket work
// table template, ticket type, passwords, list names, agency data, terminal names and printer.
#pragma once
#include <string>

#include "shell/session.h"

namespace shell {

// The environment variables start-up reads, taken once.
struct StartupEnv {
  std::string caja;     // CAJA, the terminal id (may be empty)
  std::string agencia;  // AGENCIA, the agency number
  std::string usuario;  // USUARIO, the user type (empty means "VENDEDOR")
  // The values of the running process's environment.
  static StartupEnv fromProcess();
};

// The colour set: from the record of LOTERIA.CLR for the display kind ("C" colour, "M"
// monochrome) when the file exists (a missing record gives blank colours and fill 0), else the
// built-in set; then colget is derived. Leaves every table closed.
void loadColours(Session& s);

// The settings of the whole run: forms end at Up on the first field and Down on the last; F9 and
// F10 open the calculator and the calendar.
void setRunSettings(Session& s);

// TEMPORAL.DBF, the work table of a terminal without an id, copied from PORAL.DBF when missing.
void makeWorkTableFromTemplate(Session& s);

// The ticket type from TIP_TICK.MEM (TIPTIC), else 2.
void loadTicketType(Session& s);

// The manager, supervisor, extraction and cancellation passwords from their files; a missing
// file means no password. A damaged file is shown in the error box (retry reads it again; ignore
// keeps a password that nothing typed can match).
void loadPasswords(Session& s);

// The names of sales lists 1 and 2 from DES_LIST.MEM, else 20 blanks each.
void loadListNames(Session& s);

// nom1, nom2, taquilla and cod_barras from the first record of AGENCIA (blank and false without
// one); nomb_ven 20 blanks. Leaves every table closed.
void loadAgency(Session& s);

// R_PARAM opened and closed (it must exist); nven, no_agencia and the per-terminal names zorro,
// impresor and arch_tem; the terminal id in the names of the printer files of unmapped devices
// ("LPT1_<id>.PRN"). (The start-up types the terminal id ahead for the menu after the login,
// so that it never goes into a password.)
void readEnvironment(Session& s, const StartupEnv& env);

// The name of the return-state file: "LOTERIA." followed by the terminal id.
std::string returnStateFile(const Session& s);

// The printer settings from the file named by impresor, else the defaults of a terminal
// without one. A terminal with an id never falls back to IMPRESOR.DAT.
void loadPrinterSettings(Session& s);

}  // namespace shell
