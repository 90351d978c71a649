// The reports in the registry.
#include "reports/register.h"

#include "reports/calendar.h"
#include "reports/cancelledtickets.h"
#include "reports/monitor.h"
#include "reports/paidtickets.h"
#include "reports/periodsummary.h"
#include "reports/sellerextract.h"
#include "reports/terminaldaytotals.h"

namespace reports {

void registerReports(shell::Registry& reg) {
  reg.screens[32] = TOTALVEN;
  reg.screens[35] = NUM_GANA;
  reg.screens[37] = RES_VENT;
  reg.screens[311] = TICKELIM;
  reg.screens[312] = TICKPAGA;
  reg.screens[517] = MONITOR;
  reg.procedures["EXTRAERT"] = EXTRAERT;
}

}  // namespace reports
