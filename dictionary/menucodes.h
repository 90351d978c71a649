// The main menu's entries with their codes: the code the menu gives back when an item is chosen
// and the code a user type's access lists in USUARIOS name it by. Every code is written here once.
#pragma once
#include <vector>

namespace dictionary {

// The bar entries, by the code NO_ACCESO1 names them with.
enum class MenuBar : int {
  kLotteries = 1,    // "~Loteria"
  kSales = 2,        // "~Ventas"
  kLists = 3,        // "L~istados"
  kMaintenance = 4,  // "~Mantenimiento"
  kSettings = 5,     // "~Posteos"
  kExit = 6,         // "~Salir"
};

// The items that can be chosen, by the option code the menu returns and NO_ACCESO2 names. A code
// never changes once stored lists use it: an item added later takes a code of its own and leaves
// the others as they are.
enum class MenuCode : int {
  kLotteries = 11,
  kGameParameters = 12,
  kTicketDesign = 14,
  kSalesLimits = 15,
  kLotteryGroups = 17,
  kSystemEquivalences = 110,  // no menu row gives it: the code is reached only by its number
  kSell = 21,
  kReprintTicket = 22,
  kComputePrizes = 24,
  kPayWinner = 25,
  kCancelTicket = 27,
  kCashLineItems = 210,
  kCashMovements = 211,
  kSendSales = 213,
  kCheckDiskette = 214,
  kReceiveSales = 215,
  kDayList = 31,
  kDayTotals = 32,
  kWinningTickets = 34,
  kWinningNumbers = 35,
  kPeriodSummary = 37,
  kNumbersAbove = 38,
  kNumbersBelow = 39,
  kCancelledTickets = 311,
  kPaidTickets = 312,
  kTicketSalesList = 315,
  kCompact = 41,
  kReindex = 42,
  kDeleteLists = 44,
  kColours = 51,
  kPrinter = 52,
  kSetDate = 54,
  kSetTime = 55,
  kManagerPassword = 58,
  kSupervisorPassword = 59,
  kCancelPassword = 510,
  kListAgencyName = 513,
  kReceivingPhones = 515,
  kActivityLog = 516,
  kSalesMonitor = 517,
  kUnblockDraw = 518,
  kBrowse = 520,
  kLeaveProgram = 61,
  kHelp = 63,
};

inline constexpr int code(MenuBar b) { return static_cast<int>(b); }
inline constexpr int code(MenuCode c) { return static_cast<int>(c); }

// What a row of a drop-down holds. Separators, headings and the vacant row cannot be chosen, but
// they carry codes too, and a list that names one hides it.
enum class MenuRowKind { kItem, kHeading, kSeparator, kVacant };

struct MenuRow {
  int code;          // given here, never worked out from the row's place
  MenuRowKind kind;
  const char* text;  // CP437, unpadded; empty for a separator and the vacant row
};

// One bar entry and its drop-down.
struct MenuEntry {
  MenuBar bar;
  const char* text;  // "~" before the hot letter
  int width;         // every item and heading text is padded to this width
  std::vector<MenuRow> rows;
};

// The main menu: the bar entries in bar order, each with its rows in drop-down order.
const std::vector<MenuEntry>& mainMenu();

// The codes of the items (not headings, separators or the vacant row) of one drop-down, in order.
std::vector<int> itemCodes(MenuBar bar);

}  // namespace dictionary
