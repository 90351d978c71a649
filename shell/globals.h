// The program's settings variables (colours, printer, terminal, user, passwords, lists, menu),
// with the values they hold before start-up fills them in; one set per running terminal.
#pragma once
#include <string>
#include <vector>

#include "dictionary/codes.h"
#include "runtime/value/date.h"
#include "shell/passwords.h"

namespace shell {

struct Globals {
  // --- the colour set (built-in colour set until start-up chooses; see setBuiltinColours)
  std::string colvent = "W/B,W+/R";    // windows
  std::string coltitle = "W+/BG";      // title bars
  std::string colmenup = "N*/W,W+*/R"; // menu bar and drop-downs
  std::string colfondo = "W/N";        // desktop
  std::string colpromt = "W+/G";       // prompts
  std::string colrvent = "W+/B";       // the "Esc" of the bottom mark, highlights
  std::string coltmenu = "W*/BG";      // menu title line
  std::string colestad = "W+/N";       // status line
  std::string colvauxi = "BG+/R";      // error boxes
  std::string colbvent = "BG+/B";      // default frame colour
  std::string bordvent = "\xdb\xdf\xdb\xdb\xdc\xdb\xdb";  // window frame on a colour display
  std::string colget = "W+/R";         // fields, derived from colvent
  double nchr = 176;                   // character code of the desktop fill

  // --- printer (defaults of a terminal without a printer settings file)
  std::string init_pto = "LPT1";          // device
  std::string init_imp;                   // model name; only the printer settings file gives one
  std::string init_l01 = "CHR(27)+'@'";   // set-up strings (expression texts)
  std::string init_l02 = "CHR(18)";
  std::string init_nor;                   // printer codes (expression texts; empty: no bytes)
  std::string init_neg;
  std::string init_gra;
  std::string init_xgr;
  double init_mar = 2;                    // left margin
  double init_sal = 10;                   // lines fed after a ticket
  bool init_tic = false;                  // true: 40-column ticket
  double tiptic = 2;                      // bets per ticket line
  bool cod_barras = false;                // bar-code flag of the agency

  // --- current user
  std::string tipo_user;                  // set by the login
  std::string no_acc1;                    // blocked menu positions
  std::string no_acc2;                    // blocked item codes

  // --- terminal and agency
  std::string nven;                       // terminal id (CAJA), may be empty
  std::string no_agencia;                 // agency number (AGENCIA)
  std::string taquilla;                   // booth label
  std::string nom1;                       // agency name lines
  std::string nom2;
  std::string arch_tem = "TEMPORAL";      // ticket work table
  std::string zorro = "CAJA_MON.MEM";     // power-off marker file
  std::string impresor = "IMPRESOR.DAT";  // printer settings file
  std::string nomb_ven = std::string(20, ' ');  // seller of the cash screens
  std::string dven = std::string(35, ' ');

  // --- passwords (kept as stored: blank means no password; never the clear text)
  StoredPassword clave_ger;
  StoredPassword clave_sup;
  StoredPassword clave_ext;
  StoredPassword password;                // ticket cancellation and "Eliminar listas"
  StoredPassword passwordd;               // exit and clock screens; blank: nothing asked

  // --- lists and menu
  // The sales list of every sale: the program's, never a file's.
  static constexpr double nolista = dictionary::kSalesListNumber;
  std::string desc_list1 = std::string(20, ' ');
  std::string desc_list2 = std::string(20, ' ');
  double opcion = 0;                      // last main-menu option code
  std::string entro;                      // title of the chosen option
  bool activ = false;                     // the menu engine has a drop-down open (kept between calls)

  // --- one pending activity-log record (power-off marker)
  std::string abierta1;                   // description
  double abierta2 = 0;                    // serial
  std::string abierta3;                   // time text
  rt::Date abierta4;                      // date
  std::string abierta5;                   // terminal id
  std::string abierta6;                   // user type

  // --- pick-list descriptors: column expressions, headings, index files
  std::vector<std::string> lot_cam = {
      "LOTERIA",
      "NOMBRE",
      "HORA_CIERR",
      "IIF(LUNES='S','X',' ')",
      "IIF(MARTES='S','X',' ')",
      "IIF(MIERCOLES='S','X',' ')",
      "IIF(JUEVES='S','X',' ')",
      "IIF(VIERNES='S','X',' ')",
      "IIF(SABADO='S','X',' ')",
      "IIF(DOMINGO='S','X',' ')"};
  std::vector<std::string> lot_des = {"Loter\xa1" "a", "Descripci\xa2n", "Cierre", "Lun", "Mar",
                                      "Mie",          "Jue",             "Vie",    "Sab", "Dom"};
  std::vector<std::string> lot_ntx = {"HORA", "LOTERIAS"};
  std::vector<std::string> tel_cam = {"NOMBRE", "DIREC(TELEFONO)"};
  std::vector<std::string> tel_des = {"Nombre", "Telefono"};
  std::vector<std::string> tel_ntx = {"GUIA_TE1.NTX", "GUIA_TE2.NTX"};

  // --- main screen
  std::string titulo = "Quimbara";        // program title
  std::string prog;                       // whole-screen buffer of the screens
};

// Gives the colour variables the built-in set of a colour display (true) or a monochrome one,
// and derives colget. The monochrome set has its own values for the colours the colour set
// alone defines (coltmenu, colestad, colvauxi, colbvent, bordvent).
void setBuiltinColours(Globals& g, bool colourDisplay);

// colget from colvent: the text after its first comma, at most 7 characters; without a comma,
// its first 7 characters.
std::string derivedColget(const std::string& colvent);

}  // namespace shell
