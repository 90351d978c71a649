// The phone guide over GUIA_TEL, and the DIREC function that shows an entry's address.
#include "shell/phoneguide.h"

#include "runtime/value/text.h"
#include "shell/indexedopen.h"
#include "shell/picklist.h"
#include "shell/screenscope.h"
#include "shell/windows.h"

namespace shell {

namespace {

// The address rows sit just below the pick list, whose bottom is row 20.
constexpr int kAddressRow = 21;
constexpr int kAddressCol = 10;

// The guide itself, with GUIA_TEL opened; the caller closes the tables.
void runGuide(Session& s) {
  // If the table or its indexes cannot be opened, no window is drawn.
  if (!useIndexed(s, "GUIA_TEL", {"GUIA_TE1", "GUIA_TE2"})) return;
  // TEL starts as a blank text, so the result variable holds a text even when the list ends with
  // Esc.
  s.t.variables().set("TEL", rt::Value::text(" "));
  ventWindow(s, 1, 2, 23, 77, "GUIA TELEFONICA");
  PickListArgs args;
  args.top = 2;
  args.left = 2;
  args.bottom = 20;
  args.right = 77;
  args.columns = s.g.tel_cam;
  args.headings = s.g.tel_des;
  args.indexFiles = s.g.tel_ntx;
  args.action = "GUIAS()";
  args.resultVar = "TEL";
  const rt::expr::Functions functions = guideFunctions(s);
  // runPickList gives no value when s.g.tel_cam holds no columns, and TEL then stays blank.
  if (auto result = runPickList(s, args, functions)) s.t.variables().set("TEL", *result);
}

}  // namespace

rt::expr::Functions guideFunctions(Session& s) {
  rt::expr::Functions f = rt::expr::Functions::standard();
  f.add("DIREC", "?", 1, std::nullopt, [&s](std::span<const rt::Value> args) {
    rt::Screen& scr = s.t.screen();
    rt::WorkArea& a = s.t.areas().current();
    const int row = scr.cursorRow();
    const int col = scr.cursorCol();
    scr.write(kAddressRow, kAddressCol, a.field("DIRECCION1").asText());
    scr.write(kAddressRow + 1, kAddressCol, a.field("DIRECCION2").asText());
    // Putting the cursor back keeps it where the pick list placed it on the search line.
    scr.setCursor(row, col);
    return args[0];
  });
  // Because GUIAS() is given as the action, Enter does not close the list; only Esc or a control
  // code does.
  f.add("GUIAS", "", 0, rt::Type::Text, [](std::span<const rt::Value>) { return rt::Value::text(""); });
  return f;
}

void showPhoneGuide(Session& s) {
  if (rt::trimRight(s.g.tipo_user) != "GERENTE") return;
  runScreenClosingTables(s, [&] { runGuide(s); });
}

}  // namespace shell
