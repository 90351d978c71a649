// The main menu's lottery table (F2).
#include "shell/lotterytable.h"

#include "runtime/expr/functions.h"
#include "shell/indexedopen.h"
#include "shell/picklist.h"
#include "shell/screenscope.h"
#include "shell/windows.h"

namespace shell {

// When LOTERIAS cannot be opened with both indexes, no window or list is shown and the screen ends
// at once.
void showLotteryTable(Session& s) {
  runScreenClosingTables(s, [&] {
    if (useIndexed(s, "LOTERIAS", {"HORA", "LOTERIAS"})) {
      // PER holds one space before the pick list runs and keeps it unless the list hands back a
      // result.
      s.t.variables().set("PER", rt::Value::text(" "));
      ventWindow(s, 2, 2, 20, 78, "LISTA DE LOTERIAS/SORTEOS");
      PickListArgs args;
      args.top = 4;
      args.left = 3;
      args.bottom = 19;
      args.right = 77;
      args.columns = s.g.lot_cam;
      args.headings = s.g.lot_des;
      args.indexFiles = s.g.lot_ntx;
      args.action = "";
      args.resultVar = "PER";
      if (auto result = runPickList(s, args, rt::expr::Functions::standard()))
        s.t.variables().set("PER", *result);
    }
  });
}

}  // namespace shell
