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
#include "reports/totaldia.h"
#include "reports/winningtickets.h"
#include "runtime/value/text.h"

namespace reports {
namespace {

// Option 32: the agency's day totals for the manager, this terminal's for every other user type.
void DAY_TOTALS(shell::Session& s) {
  if (rt::textEquals(s.g.tipo_user, "GERENTE")) TOTALDIA(s);
  else TOTALVEN(s);
}

}  // namespace

void registerReports(shell::Registry& reg) {
  reg.screens[code(dictionary::MenuCode::kDayTotals)] = DAY_TOTALS;
  reg.screens[code(dictionary::MenuCode::kWinningNumbers)] = NUM_GANA;
  reg.screens[code(dictionary::MenuCode::kPeriodSummary)] = RES_VENT;
  reg.screens[code(dictionary::MenuCode::kCancelledTickets)] = TICKELIM;
  reg.screens[code(dictionary::MenuCode::kPaidTickets)] = TICKPAGA;
  reg.screens[code(dictionary::MenuCode::kTicketSalesList)] = LIST_TIC;
  reg.screens[code(dictionary::MenuCode::kSalesMonitor)] = MONITOR;
  reg.procedures["EXTRAERT"] = EXTRAERT;
  reg.procedures["TICK_GAN"] = TICK_GAN;
}

}  // namespace reports
