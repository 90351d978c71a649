// The reports in the registry.
#include "reports/register.h"

#include "reports/calendar.h"
#include "reports/monitor.h"
#include "reports/periodsummary.h"
#include "reports/sellerextract.h"
#include "reports/totaldia.h"

namespace reports {

void registerReports(shell::Registry& reg) {
  reg.screens[32] = TOTALDIA;
  reg.screens[35] = NUM_GANA;
  reg.screens[37] = RES_VENT;
  reg.screens[517] = MONITOR;
  reg.procedures["EXTRAERT"] = EXTRAERT;
}

}  // namespace reports
