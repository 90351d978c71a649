// The lottery table that F2 shows from the main menu: LOTERIAS in closing-time order in the
// generic pick list, where the manager may delete the lottery under the bar.
#pragma once
#include "shell/session.h"

namespace shell {

// Opens LOTERIAS shared in the selected work area with HORA (the order: closing time, then code)
// and LOTERIAS, shows the window "LISTA DE LOTERIAS/SORTEOS" and the pick list of lot_cam,
// lot_des and lot_ntx with an empty action text (Enter or Esc ends it), then closes every table.
// The colour in force at the call is in force again afterwards.
void showLotteryTable(Session& s);

}  // namespace shell
