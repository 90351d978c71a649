// The reports in the registry.
#include "reports/register.h"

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
  reg.screens[32] = DAY_TOTALS;
  reg.screens[35] = NUM_GANA;
  reg.screens[37] = RES_VENT;
  reg.screens[311] = TICKELIM;
  reg.screens[312] = TICKPAGA;
  reg.screens[315] = LIST_TIC;
  reg.screens[517] = MONITOR;
  reg.procedures["EXTRAERT"] = EXTRAERT;
  reg.procedures["TICK_GAN"] = TICK_GAN;
}

}  // namespace reports
