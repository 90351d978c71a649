// The reports in the registry.
#include "reports/register.h"

#include "dictionary/menucodes.h"
#include "reports/calendar.h"
#include "reports/cancelledtickets.h"
#include "reports/monitor.h"
#include "reports/paidtickets.h"
#include "reports/periodsummary.h"
#include "reports/saleslist.h"
#include "reports/sellerextract.h"
#include "reports/terminaldaytotals.h"
#include "reports/agencydaytotals.h"
#include "reports/winningtickets.h"
#include "runtime/value/text.h"

namespace reports {
namespace {

// Option 32: the agency's day totals for the manager, this terminal's for every other user type.
void showDayTotals(shell::Session& s) {
  // The user type decides which of the two day totals runs: only a type equal to "GERENTE" gets
  // the whole agency's, and every other type gets this terminal's printed ticket.
  if (rt::textEquals(s.g.tipo_user, "GERENTE")) showAgencyDayTotals(s);
  else printTerminalDayTotals(s);
}

}  // namespace

void registerReports(shell::Registry& reg) {
  // Each assignment through the index replaces whatever handler was already stored under that menu
  // code, so a later registration of the same code wins.
  reg.screens[code(dictionary::MenuCode::kDayTotals)] = showDayTotals;
  reg.screens[code(dictionary::MenuCode::kWinningNumbers)] = showWinningNumbersCalendar;
  reg.screens[code(dictionary::MenuCode::kPeriodSummary)] = reportPeriodSummary;
  reg.screens[code(dictionary::MenuCode::kCancelledTickets)] = reportCancelledTickets;
  reg.screens[code(dictionary::MenuCode::kPaidTickets)] = printPaidTickets;
  reg.screens[code(dictionary::MenuCode::kTicketSalesList)] = printSalesList;
  reg.screens[code(dictionary::MenuCode::kSalesMonitor)] = showSalesMonitor;
  // Procedures live in their own table keyed by name, apart from the menu codes, so the seller
  // extract and the winning tickets report are reached by name.
  reg.procedures["EXTRAERT"] = extractSellerSales;
  reg.procedures["TICK_GAN"] = printWinningTickets;
}

}  // namespace reports
