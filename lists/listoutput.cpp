// Producing a number list on the screen or the printer.
#include "lists/listoutput.h"

#include <vector>

#include "lists/layouts.h"
#include "runtime/fs/fs.h"
#include "runtime/viewer/viewer.h"
#include "shell/indexedopen.h"
#include "shell/keyline.h"
#include "shell/screenview.h"
#include "shell/ticketprinter.h"
#include "store/lotteryclosing.h"

namespace lists {

namespace {

// Area 2 holds the page table for the six-column layout and DESC_NUM for the other layouts.
constexpr int kPageOrNames = 2;
constexpr int kTotals = 3;
constexpr int kIssued = 5;

// Opens the tables the layouts and the issued-list record need.
bool openForOutput(shell::Session& s, const ListContext& c, const ListFiles& files, Layout layout) {
  rt::WorkAreas& areas = s.t.areas();
  areas.select(kPageOrNames);
  if (layout == Layout::SixColumns) {
    // The page table is this run's own file, so it is opened exclusively.
    if (!s.t.use(files.page(), rt::OpenMode::Exclusive)) return false;
  } else if (!shell::useIndexed(s, "DESC_NUM", {"DESC_NUM"})) {
    return false;
  }
  // The amount-filtered list uses neither TOTALES nor ILISTAS.
  if (c.filtered) return true;
  areas.select(kTotals);
  if (!shell::useIndexed(s, "TOTALES", {"TOTALES"})) return false;
  areas.select(kIssued);
  if (rt::fs::exists(s.t.names(), "ILISTAS.DBF") && !shell::useIndexed(s, "ILISTAS", {"ILISTAS"})) return false;
  return true;
}

void print(shell::Session& s, const ListContext& c, const std::vector<GroupedRow>& rows, Layout layout) {
  shell::ticket::Output out(s);
  rt::WorkArea& issued = s.t.areas().area(kIssued);
  IssueHook issue;
  // The hook is set only for the daily list on the printer with ILISTAS open. Otherwise the
  // layouts get an empty function.
  if (!c.filtered && c.ip == kPrinter && issued.isOpen())
    issue = [&](const std::string& hora) {
      // Once per date, lottery and mode; an existing record (the closing-time one) stays.
      const store::Closing closing = store::closeForDay(s, issued, {c.fec, c.lot, c.modo, hora, false});
      if (closing.stuck) store::tellStuck(s, *closing.stuck);
    };
  switch (layout) {
    case Layout::Grid: printGrid(out, c, rows); break;
    case Layout::SixColumns: printSixColumns(out, c, rows, issue); break;
    case Layout::Names: printNames(out, c, rows, issue); break;
  }
  // Only the amount-filtered list ejects the page, and an error here goes to the error box.
  if (c.filtered) s.t.errors().run([&] { s.t.printer().eject(); });
}

}  // namespace

void agencyLines(shell::Session& s) {
  rt::WorkAreas& areas = s.t.areas();
  areas.select(1);
  if (s.t.use("AGENCIA", rt::OpenMode::Shared)) {
    rt::WorkArea& a = areas.current();
    const std::string l1 = a.field("NOMBRE_L1").asText();
    const std::string l2 = a.field("NOMBRE_L2").asText();
    const std::string blank(20, ' ');
    // When both NOMBRE_L1 and NOMBRE_L2 are 20 blanks, NOMBRE1 and NOMBRE2 are used instead.
    if (l1 == blank && l2 == blank) {
      s.g.nom1 = a.field("NOMBRE1").asText();
      s.g.nom2 = a.field("NOMBRE2").asText();
    } else {
      s.g.nom1 = l1;
      s.g.nom2 = l2;
    }
  }
  // Every table is closed again, including when AGENCIA could not be opened and the agency names
  // stayed as they were.
  areas.closeAll();
}

void produceList(shell::Session& s, ListContext& c, ListFiles& files, const std::string& saved) {
  rt::WorkAreas& areas = s.t.areas();
  areas.closeAll();
  const Gather how = c.filtered ? Gather::ByNumber : Gather::BySign;
  if (!files.takeGrouped()) return;
  agencyLines(s);
  Grouped grouped;
  const std::vector<GroupedRow>& rows = grouped.rows;
  // collect() is false when no row is found. The grouped names taken above are then erased at once
  // and nothing is printed.
  if (!collect(s, c, printedDate(s, c), how, grouped)) {
    files.eraseGrouped();
    return;
  }
  // writeGrouped() has already shown its error. The files taken are erased by ListFiles'
  // destructor.
  if (!writeGrouped(s, files, how, grouped)) return;

  const Layout layout = chooseLayout(c);
  if (!openForOutput(s, c, files, layout)) {
    areas.closeAll();
    return;
  }
  rt::Printer& printer = s.t.printer();
  bool ready = true;
  // A screen list is printed into the viewer's text file, and it is only shown when that target
  // could be set.
  if (c.ip == kScreen) ready = s.t.errors().run([&] { printer.setTarget(files.text()); });
  if (ready) {
    printer.setPosition(0, 0);
    printer.selectPrinter(true);
    if (c.ip == kPrinter) {
      shell::ticket::Output setup(s);
      // The printer's initial codes are sent only to the real printer, and blank ones are skipped.
      for (const std::string* code : {&s.g.init_l01, &s.g.init_l02})
        if (!shell::ticket::blank(*code)) setup.at(printer.row(), 0, setup.code(*code));
    }
    print(s, c, rows, layout);
    printer.selectPrinter(false);
    // The printer is closed and pointed back at init_pto under the error box, so a failure is
    // shown and not thrown.
    s.t.errors().run([&] {
      printer.close();
      printer.setTarget(s.g.init_pto);
    });
  }
  if (ready && c.ip == kScreen) {
    s.t.screen().setCursorShape(rt::CursorShape::None);
    // An unreadable text file shows as an empty list. Printer codes are removed before viewing.
    const std::string text = shell::withoutPrinterCodes(rt::fs::readAll(s.t.names(), files.text()).value_or(""));
    // The last row says the viewer's keys; the list takes the rows above it.
    shell::keyLine(s, "[\x18\x19 PgUp PgDn] Mover  [\x1b\x1a Home End] Desplaza  [Esc] Sale");
    rt::viewer::Viewer viewer(s.t.screen(), s.t.keyboard());
    viewer.run(text, 0, 0, s.t.screen().maxRow() - 1, 79, 82);
  }
  // The saved entry window comes back on every destination once the list is done.
  s.t.screen().restoreAll(saved);
  areas.closeAll();
}

}  // namespace lists
