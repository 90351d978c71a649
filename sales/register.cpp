// The sales screen in the registry.
#include "sales/register.h"

#include <utility>

#include "dictionary/menucodes.h"
#include "runtime/workarea/workareas.h"
#include "sales/ticketreprint.h"
#include "sales/salesscreen.h"
#include "shell/session.h"

namespace sales {

void registerSales(shell::Registry& reg, BetModes modes) {
  reg.procedures["RECUPERA_TICKET"] = recoverTicketAtStartup;
  // The lambda takes ownership of modes and hands it to every later opening of the screen.
  reg.screens[code(dictionary::MenuCode::kSell)] = [modes = std::move(modes)](shell::Session& s) {
    s.t.areas().select(1);
    // AGENCIA opens shared in area 1; if the open fails or the table is empty, the sales screen
    // does not run.
    if (!s.t.use("AGENCIA", rt::OpenMode::Shared)) return;
    rt::WorkArea& agency = s.t.areas().current();
    agency.goTop();
    if (agency.eof()) return;
    runSalesScreen(s, modes);
  };
}

}  // namespace sales
