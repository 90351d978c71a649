// The records of a new data directory. The blocked-menu lists below decide what each user type
// may reach in the main menu; they name bar entries and items by their codes (dictionary/menucodes.h).
#include "install/seed.h"

#include <set>

#include "dictionary/menucodes.h"

namespace install {
namespace {

using dictionary::MenuBar;
using dictionary::MenuCode;

// The lists of a user type that close `entries` whole (the bar entry and every item of its
// drop-down, so that no code of theirs is reachable even if the bar entry were let through) and
// the single `items` of the other entries. Codes in menu order, each with a comma behind.
UserBlocks blocks(const char* type, std::set<MenuBar> entries, std::set<MenuCode> items) {
  UserBlocks u{type, "", ""};
  for (const dictionary::MenuEntry& e : dictionary::mainMenu()) {
    const bool whole = entries.count(e.bar) != 0;
    if (whole) u.bar += std::to_string(dictionary::code(e.bar)) + ",";
    for (int c : dictionary::itemCodes(e.bar))
      if (whole || items.count(static_cast<MenuCode>(c))) u.items += std::to_string(c) + ",";
  }
  return u;
}

// What a seller must not reach: the whole "Loteria" bar entry (lotteries, game parameters, ticket
// design, limits, groups), "Mantenimiento" (compaction, re-indexing, deleting the stored sales)
// and "Posteos" (colours, printer, date and time, passwords, list names, phone numbers, activity
// log, monitor, unblocking a draw, browse). Of the other entries the seller loses the manager's
// work: computing prizes, the cash line items, the exchange with other agencies, the period
// summary and the amount-filtered lists with their export. Selling, reprinting, paying,
// cancelling (under its own password), the seller's own cash movements, the day's list, the
// totals, the winners and the ticket reports stay, and so does the exit.
UserBlocks seller(const char* type) {
  return blocks(type, {MenuBar::kLotteries, MenuBar::kMaintenance, MenuBar::kSettings},
                {MenuCode::kComputePrizes, MenuCode::kCashLineItems, MenuCode::kSendSales,
                 MenuCode::kCheckDiskette, MenuCode::kReceiveSales, MenuCode::kPeriodSummary,
                 MenuCode::kNumbersAbove, MenuCode::kNumbersBelow});
}

// The supervisor keeps the configuration and the prize work but not the maintenance of the data
// files, the clock and date, the passwords and the free table browser.
UserBlocks supervisor() {
  return blocks("SUPERVISOR", {MenuBar::kMaintenance},
                {MenuCode::kSetDate, MenuCode::kSetTime, MenuCode::kManagerPassword,
                 MenuCode::kSupervisorPassword, MenuCode::kCancelPassword, MenuCode::kBrowse});
}

// The manager's lists are blank: nothing is blocked. "DESCARGA" has no privileges of its own and
// is reached from the menu without a password, so it gets exactly the seller's lists.
std::vector<UserBlocks> buildUsers() {
  return {{"GERENTE", "", ""}, supervisor(), seller("VENDEDOR"), seller("DESCARGA")};
}

rt::Value T(const std::string& s) { return rt::Value::text(s); }

// The built-in colour sets that the program uses without a colour table; the monochrome set
// takes plain black-and-white values where the colour set has a colour of its own.
const char* kFrame = "\xDB\xDF\xDB\xDB\xDC\xDB\xDB";  // full block, upper half, lower half

SeedRecord colourSet(const char* monitor, const char* vent, const char* titl, const char* menu,
                     const char* fond, const char* prom, const char* rven, const char* tmen,
                     const char* esta, const char* vaux, const char* bven) {
  return {"LOTERIA.CLR",
          {{"MONITOR", T(monitor)}, {"COLOR_VENT", T(vent)}, {"COLOR_TITL", T(titl)},
           {"COLOR_MENU", T(menu)}, {"COLOR_FOND", T(fond)}, {"COLOR_PROM", T(prom)},
           {"COLOR_RVEN", T(rven)}, {"COLOR_TMEN", T(tmen)}, {"COLOR_ESTA", T(esta)},
           {"COLOR_VAUX", T(vaux)}, {"COLOR_BVEN", T(bven)}, {"BORDE_VENT", T(kFrame)},
           {"CHAR_FONDO", rt::Value::number(176)}}};
}

// The help table that "Ayuda - Help" shows in the table browser: one record per line, the topic in
// TEMA (20), the line in TEXTO (50). The agency may change or add lines there.
const char* const kHelp[][2] = {
    {"MENU", "Flechas: mueven. Enter: elige. Esc: cierra"},
    {"MENU", "Alt+G gerente, Alt+S supervisor, Alt+V vendedor"},
    {"MENU", "F9 calculadora, F10 calendario, F2 loter\xa1" "as"},
    {"VENDER LOTERIA", "Abre en el n\xa3mero: n\xa3mero, Enter, monto, Enter"},
    {"VENDER LOTERIA", "Otra loter\xa1" "a: \x18 o Esc en el n\xa3mero, y su c\xa2" "digo"},
    {"VENDER LOTERIA", "V en el n\xa3mero: la lista de loter\xa1" "as abiertas"},
    {"VENDER LOTERIA", "F2 graba e imprime; F8 graba sin imprimir"},
    {"VENDER LOTERIA", "F6 borra la jugada del cursor; F4 un monto a todas"},
    {"VENDER LOTERIA", "F1 repite en otras loter\xa1" "as; F3 los terminales"},
    {"VENDER LOTERIA", "F7 permuta; Ctrl-F1 cambia de loter\xa1" "a"},
    {"VENDER LOTERIA", "Ctrl-F2 repite un ticket; Esc sale"},
    {"PAGAR / ELIMINAR", "N\xa3mero del ticket y Enter; Es correcto ? confirma"},
    {"CUADRE DE CAJA", "Renglones: Ins agrega, Enter modifica, Esc sale"},
    {"CUADRE DE CAJA", "Renglones: tipo I ingreso, G gasto"},
    {"CUADRE DE CAJA", "Movimiento: Cod vac\xa1o y Enter, lista de renglones"},
    {"CUADRE DE CAJA", "Movimiento: \x19 tras el \xa3ltimo agrega uno nuevo"},
    {"LISTADOS", "Flechas, PgUp y PgDn mueven; Esc sale"},
    {"SALIR", "Salir, Del Programa: termina el programa"},
};

}  // namespace

const std::vector<UserBlocks>& userTypes() {
  static const std::vector<UserBlocks> all = buildUsers();
  return all;
}

std::vector<SeedRecord> seedRecords() {
  std::vector<SeedRecord> out;
  for (const UserBlocks& u : userTypes()) {
    out.push_back({"USUARIOS.DBF",
                   {{"NOMBRE", T(u.type)}, {"NO_ACCESO1", T(u.bar)}, {"NO_ACCESO2", T(u.items)}}});
  }
  // The agency record: the sales screen opens only while it exists. The name lines are the
  // agency's to change on the ticket-design screen; the list header lines stay blank so that the
  // lists print the agency name. The bar-code flag is off: tickets carry no bar-code line unless
  // an installation with a bar-code reader switches it on.
  out.push_back({"AGENCIA.DBF",
                 {{"NOMBRE1", T("AGENCIA DE LOTERIAS")}, {"ACCESO", rt::Value::logical(false)}}});
  out.push_back(colourSet("C", "W/B,W+/R", "W+/BG", "N*/W,W+*/R", "W/N", "W+/G", "W+/B", "W*/BG",
                          "W+/N", "BG+/R", "BG+/B"));
  out.push_back(colourSet("M", "N/W,W+/N", "N*/W", "N*/W,N/W", "W+/N", "W+/N", "W/W", "N/W",
                          "N/W", "W+/N", "W/N"));
  for (const auto& [topic, line] : kHelp) out.push_back({"AYUDA.DBF", {{"TEMA", T(topic)}, {"TEXTO", T(line)}}});
  return out;
}

}  // namespace install
