// The codes of the main menu's items stay those that the access lists of USUARIOS were written
// with: the lists of a new installation and every screen a subsystem registers name the same item
// texts under the same codes as when a code was the item's place in its drop-down.
#include "dictionary/menucodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "betmodes/register.h"
#include "cash/register.h"
#include "config/register.h"
#include "datafiles/register.h"
#include "exchange/register.h"
#include "install/seed.h"
#include "lists/register.h"
#include "prizes/register.h"
#include "reports/register.h"
#include "runtime/value/text.h"
#include "sales/register.h"
#include "settings/register.h"
#include "shell/registry.h"

namespace {

// The drop-downs as the stored lists were written for them: the code of a row is the number of
// its bar entry followed by its place. "-" a separator, "" the vacant row of "~Posteos".
const std::vector<std::vector<std::string>> kDropDownsAsStored = {
    {"A\xa4" "adir/Modificar Loterias", "Definir parametros operativos", "-", "Dise\xa4o del Ticket",
     "Limites de venta por loteria", "-", "Grupos de loterias"},
    {"Vender Loter\xa1" "a", "Re-imprimir ticket", "-", "Calcular premios", "Pagar al ganador", "-",
     "Eliminar ticket", "-", "CUADRE DE CAJA", "   Renglones", "   Movimiento", "-",
     "Enviar ventas por MODEM/DISCO", "Chequear diskette", "Recibir ventas por diskette"},
    {"Lista del d\xa1" "a", "Totales del d\xa1" "a", "-", "Ticket ganadores", "Numeros ganadores", "-",
     "Resumen de ventas por periodo", "Numeros vendidos mayores a un monto dado",
     "Numeros vendidos menores un monto dado", "-", "Tickets Eliminados", "Tickets Pagados", "-",
     "OTRAS LISTAS", "   Lista de Ventas en ticket"},
    {"Compactaci\xa2n de archivos", "Re-Indizar archivos", "-", "Eliminar listas"},
    {"Colores del Sistema", "Impresora", "-", "Fijar fecha actual", "Fijar hora actual", "-", "CLAVES",
     "   Gerente", "   Supervisor", "   Eliminar ticket", "", "-", "Cambiar nombre de agencia en lista", "-",
     "N\xa3meros telef\xa2nicos de recepci\xa2n de ventas", "Acciones", "Monitor de ventas",
     "Desbloquear sorteo", "-", "Browse"},
    {"Del Programa", "-", "Ayuda - Help"},
};

std::map<int, std::string> storedTexts() {
  std::map<int, std::string> out;
  for (size_t e = 0; e < kDropDownsAsStored.size(); ++e)
    for (size_t p = 0; p < kDropDownsAsStored[e].size(); ++p)
      out[std::stoi(std::to_string(e + 1) + std::to_string(p + 1))] = kDropDownsAsStored[e][p];
  return out;
}

// The row with `code` in any drop-down; nullptr when no row has it.
const dictionary::MenuRow* findMenuRow(int c) {
  for (const dictionary::MenuEntry& e : dictionary::mainMenu())
    for (const dictionary::MenuRow& r : e.rows)
      if (r.code == c) return &r;
  return nullptr;
}

// The text of the row with `code` as the table holds it, in the form of kDropDownsAsStored.
std::string tableText(int code) {
  const dictionary::MenuRow* r = findMenuRow(code);
  if (r == nullptr) return "(no row)";
  return r->kind == dictionary::MenuRowKind::kSeparator ? "-" : r->text;
}

// The numbers of a list such as "11,12,".
std::vector<int> listCodes(const std::string& list) {
  std::vector<int> out;
  size_t start = 0, comma;
  while ((comma = list.find(',', start)) != std::string::npos) {
    out.push_back(std::stoi(list.substr(start, comma - start)));
    start = comma + 1;
  }
  return out;
}

TEST(MenuCodes, EveryRowKeepsTheCodeItWasStoredWith) {
  const std::map<int, std::string> stored = storedTexts();
  size_t rows = 0;
  for (const dictionary::MenuEntry& e : dictionary::mainMenu()) rows += e.rows.size();
  EXPECT_EQ(rows, stored.size());
  for (const auto& [code, text] : stored) EXPECT_EQ(tableText(code), text) << code;
}

TEST(MenuCodes, CodesAreUnique) {
  std::map<int, int> bar, rows;
  for (const dictionary::MenuEntry& e : dictionary::mainMenu()) {
    EXPECT_EQ(bar[dictionary::code(e.bar)]++, 0) << dictionary::code(e.bar);
    for (const dictionary::MenuRow& r : e.rows) EXPECT_EQ(rows[r.code]++, 0) << r.code;
  }
}

TEST(MenuCodes, TheInstallationsListsNameTheSameItems) {
  const std::map<int, std::string> stored = storedTexts();
  const std::map<std::string, std::pair<std::string, std::string>> before = {
      {"GERENTE", {"", ""}},
      {"SUPERVISOR", {"4,", "41,42,44,54,55,58,59,510,520,"}},
      {"VENDEDOR",
       {"1,4,5,",
        "11,12,14,15,17,24,210,213,214,215,37,38,39,41,42,44,51,52,54,55,58,59,510,513,515,516,517,518,520,"}},
      {"DESCARGA",
       {"1,4,5,",
        "11,12,14,15,17,24,210,213,214,215,37,38,39,41,42,44,51,52,54,55,58,59,510,513,515,516,517,518,520,"}},
  };
  ASSERT_EQ(install::userTypes().size(), before.size());
  for (const install::UserBlocks& u : install::userTypes()) {
    ASSERT_EQ(before.count(u.type), 1u) << u.type;
    const auto& [bar, items] = before.at(u.type);
    EXPECT_EQ(u.bar, bar) << u.type;
    EXPECT_EQ(u.items, items) << u.type;
    for (int code : listCodes(u.items)) {
      EXPECT_EQ(tableText(code), stored.at(code)) << u.type << " " << code;
      EXPECT_EQ(findMenuRow(code)->kind, dictionary::MenuRowKind::kItem) << code;
    }
  }
}

TEST(MenuCodes, EveryRegisteredScreenIsTheItemOfItsCode) {
  shell::Registry reg;
  datafiles::registerDataFiles(reg);
  config::registerConfig(reg);
  sales::registerSales(reg, betmodes::modes());
  prizes::registerPrizes(reg);
  lists::registerLists(reg);
  cash::registerCash(reg);
  exchange::registerExchange(reg);
  settings::registerSettings(reg);
  reports::registerReports(reg);
  const std::map<int, std::string> stored = storedTexts();
  // Every item but those the menu runs itself (the exit, the help table, "Re-imprimir ticket" that
  // runs nothing, "Ticket ganadores" that goes back to the main loop) has its screen.
  const std::vector<int> menuOwn = {22, 34, 61, 63};
  for (const auto& [code, text] : stored) {
    const dictionary::MenuRow* r = findMenuRow(code);
    if (r == nullptr || r->kind != dictionary::MenuRowKind::kItem) continue;
    const bool own = std::find(menuOwn.begin(), menuOwn.end(), code) != menuOwn.end();
    EXPECT_EQ(reg.screens.count(code), own ? 0u : 1u) << code << " " << text;
  }
  // And no screen is registered under a code that is not an item, but the equivalences screen's
  // 110, which no item gives.
  for (const auto& [code, screen] : reg.screens) {
    if (code == dictionary::code(dictionary::MenuCode::kSystemEquivalences)) continue;
    const dictionary::MenuRow* r = findMenuRow(code);
    ASSERT_NE(r, nullptr) << code;
    EXPECT_EQ(r->kind, dictionary::MenuRowKind::kItem) << code;
    EXPECT_EQ(tableText(code), stored.at(code)) << code;
  }
}

}  // namespace
