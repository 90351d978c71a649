// The table of the main menu's entries and their codes.
#include "dictionary/menucodes.h"

namespace dictionary {
namespace {

using C = MenuCode;
using K = MenuRowKind;

// Only items take their number from a MenuCode, through code(). Headings, separators and vacant
// rows are given a bare number, and separators and vacant rows also get empty text.
MenuRow item(MenuCode c, const char* text) { return {code(c), K::kItem, text}; }
MenuRow heading(int c, const char* text) { return {c, K::kHeading, text}; }
MenuRow separator(int c) { return {c, K::kSeparator, ""}; }
MenuRow vacant(int c) { return {c, K::kVacant, ""}; }

// Literals such as "Loter\xa1" "a" are split in two because a hex escape takes every hex digit
// after it, and "a" is a hex digit; joined, the escape would swallow the letter.
std::vector<MenuEntry> build() {
  // Rows keep the order listed here, and itemCodes returns item codes in that same order.
  return {
      {MenuBar::kLotteries, "~Loteria", 32,
       {item(C::kLotteries, "A\xa4" "adir/Modificar Loterias"),
        item(C::kGameParameters, "Definir parametros operativos"),
        separator(13),
        item(C::kTicketDesign, "Dise\xa4o del Ticket"),
        item(C::kSalesLimits, "Limites de venta por loteria"),
        separator(16),
        item(C::kLotteryGroups, "Grupos de loterias")}},
      {MenuBar::kSales, "~Ventas", 33,
       {item(C::kSell, "Vender Loter\xa1" "a"),
        item(C::kReprintTicket, "Re-imprimir ticket"),
        separator(23),
        item(C::kComputePrizes, "Calcular premios"),
        item(C::kPayWinner, "Pagar al ganador"),
        separator(26),
        item(C::kCancelTicket, "Eliminar ticket"),
        separator(28),
        heading(29, "CUADRE DE CAJA"),
        item(C::kCashLineItems, "   Renglones"),
        item(C::kCashMovements, "   Movimiento"),
        separator(212),
        item(C::kSendSales, "Enviar ventas por MODEM/DISCO"),
        item(C::kCheckDiskette, "Chequear diskette"),
        item(C::kReceiveSales, "Recibir ventas por diskette")}},
      {MenuBar::kLists, "L~istados", 40,
       {item(C::kDayList, "Lista del d\xa1" "a"),
        item(C::kDayTotals, "Totales del d\xa1" "a"),
        separator(33),
        item(C::kWinningTickets, "Ticket ganadores"),
        item(C::kWinningNumbers, "Numeros ganadores"),
        separator(36),
        item(C::kPeriodSummary, "Resumen de ventas por periodo"),
        item(C::kNumbersAbove, "Numeros vendidos mayores a un monto dado"),
        item(C::kNumbersBelow, "Numeros vendidos menores un monto dado"),
        separator(310),
        item(C::kCancelledTickets, "Tickets Eliminados"),
        item(C::kPaidTickets, "Tickets Pagados"),
        separator(313),
        heading(314, "OTRAS LISTAS"),
        item(C::kTicketSalesList, "   Lista de Ventas en ticket")}},
      {MenuBar::kMaintenance, "~Mantenimiento", 26,
       {item(C::kCompact, "Compactaci\xa2n de archivos"),
        item(C::kReindex, "Re-Indizar archivos"),
        separator(43),
        item(C::kDeleteLists, "Eliminar listas")}},
      {MenuBar::kSettings, "~Posteos", 42,
       {item(C::kColours, "Colores del Sistema"),
        item(C::kPrinter, "Impresora"),
        separator(53),
        item(C::kSetDate, "Fijar fecha actual"),
        item(C::kSetTime, "Fijar hora actual"),
        separator(56),
        heading(57, "CLAVES"),
        item(C::kManagerPassword, "   Gerente"),
        item(C::kSupervisorPassword, "   Supervisor"),
        item(C::kCancelPassword, "   Eliminar ticket"),
        vacant(511),
        separator(512),
        item(C::kListAgencyName, "Cambiar nombre de agencia en lista"),
        separator(514),
        item(C::kReceivingPhones, "N\xa3meros telef\xa2nicos de recepci\xa2n de ventas"),
        item(C::kActivityLog, "Acciones"),
        item(C::kSalesMonitor, "Monitor de ventas"),
        item(C::kUnblockDraw, "Desbloquear sorteo"),
        separator(519),
        item(C::kBrowse, "Browse")}},
      {MenuBar::kExit, "~Salir", 17,
       {item(C::kLeaveProgram, "Del Programa"),
        separator(62),
        item(C::kHelp, "Ayuda - Help")}},
  };
}

}  // namespace

const std::vector<MenuEntry>& mainMenu() {
  // As a function-local static, the menu is built on the first call only, and C++ makes that
  // initialization happen once even across threads. Later calls and the returned reference share
  // this one vector for the whole run.
  static const std::vector<MenuEntry> menu = build();
  return menu;
}

// The loop scans every entry rather than stopping at the first matching bar, so codes from several
// entries of one bar would be joined. A bar with no entry gives an empty list.
std::vector<int> itemCodes(MenuBar bar) {
  std::vector<int> out;
  for (const MenuEntry& e : mainMenu()) {
    if (e.bar != bar) continue;
    for (const MenuRow& r : e.rows)
      if (r.kind == MenuRowKind::kItem) out.push_back(r.code);
  }
  return out;
}

}  // namespace dictionary
