// The export table of the amount-filtered list.
#include "lists/exportfile.h"

#include <vector>

#include "lists/exportname.h"
#include "lists/grouping.h"
#include "lists/listoutput.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/forms/field.h"
#include "runtime/fs/fs.h"
#include "runtime/keys/keys.h"
#include "runtime/memfile/memfile.h"
#include "runtime/screen/colour.h"
#include "runtime/value/error_texts.h"
#include "runtime/value/text.h"
#include "shell/confirm.h"
#include "shell/errorwindow.h"
#include "shell/namedvalues.h"
#include "shell/reportfiles.h"

namespace lists {

namespace {

// The typed name is always kept padded to this width, so the field shows the same width on every
// pass.
constexpr int kNameWidth = 30;

void message(shell::Session& s, const std::string& text, const std::string& line2 = "") {
  shell::showErrorWindow(s, text, 22, line2, 22, 3);
}

// NUMERO of the export: a blank and two digits for terminals, three digits otherwise.
std::string exportNumber(const GroupedRow& r) {
  // Rows of tipo "2" get a leading blank before two positions; all other rows get three positions.
  return r.tipo == "2" ? " " + rt::expr::NTOS(r.numero, 2) : rt::expr::NTOS(r.numero, 3);
}

// Opens A:ENGVEN and closes it again: the diskette the export needs is in the drive.
bool disketteReady(shell::Session& s) {
  // The check opens in area 0 and then leaves area 1 selected. If use throws rt::Error, the drive
  // counts as not ready. The close runs whether or not the open succeeded.
  rt::WorkAreas& areas = s.t.areas();
  areas.select(0);
  bool ok = false;
  try {
    ok = areas.use("A:ENGVEN", rt::OpenMode::Shared);
  } catch (const rt::Error&) {
    ok = false;
  }
  areas.current().close();
  areas.select(1);
  return ok;
}

// Writes the export rows into a new table under a name of our own, then puts it in place of the
// export name, so that a failure never leaves a half-written export.
bool writeExport(shell::Session& s, const ListContext& c, const std::vector<GroupedRow>& rows) {
  rt::WorkAreas& areas = s.t.areas();
  // A fresh numbered TEMP file takes the rows. When no name can be made, nothing is written and
  // false is returned with no message.
  auto work = shell::createNumberedFile(s.t.names(), "TEMP", "DBF");
  if (!work) return false;
  // The new table copies its structure from PLUVESKA, so the export has PLUVESKA's field list.
  areas.closeAll();
  bool ok = s.t.use("PLUVESKA", rt::OpenMode::Shared) &&
            s.t.errors().run([&] { areas.current().copyStructure(*work); });
  areas.current().close();
  if (ok) ok = s.t.use(*work, rt::OpenMode::Exclusive);
  if (ok) {
    rt::WorkArea& out = areas.current();
    const std::string digit = exportLotteryDigit(c.lot);
    // ok takes the result of run, so an error raised during any append or setField fails the whole
    // write. The single commit comes after the last row.
    ok = s.t.errors().run([&] {
      for (const GroupedRow& r : rows) {
        out.append();
        out.setField("COD_LOT", rt::Value::text(digit));
        out.setField("NUMERO", rt::Value::text(exportNumber(r)));
        out.setAmount("MONTO", r.bolivares);
      }
      out.commit();
    });
  }
  // Everything is closed before the work file is renamed onto the target.
  areas.closeAll();
  const std::string target = exportFileName(c.exportName);
  // The target is erased first and the work file is renamed onto it. ok stays true only if both
  // steps succeed.
  if (ok) ok = rt::fs::erase(s.t.names(), target) && rt::fs::rename(s.t.names(), *work, target);
  // On any failure the work file is erased and the target's name is shown.
  if (!ok) {
    rt::fs::erase(s.t.names(), *work);
    message(s, "No se pudo escribir " + target);
  }
  return ok;
}

}  // namespace

Third askExportName(shell::Session& s, ListContext& c) {
  rt::Variables& vars = s.t.variables();
  std::string typed(kNameWidth, ' ');
  // The last name is offered only when ARCHIVO.MEM exists, restores, and holds NUM_FAX. Otherwise
  // the field starts as 30 blanks.
  if (rt::fs::exists(s.t.names(), "ARCHIVO.MEM") && shell::restoreNamedValues(s, "ARCHIVO") && vars.has("NUM_FAX"))
    typed = rt::padRight(vars.get("NUM_FAX").asText(), kNameWidth);
  rt::Screen& scr = s.t.screen();
  // The loop repeats until a valid, confirmed name is entered; Esc leaves with Back.
  for (;;) {
    scr.clear(13, 16, 16, 64);
    s.t.say(13, 17, "Salida a un archivo");
    scr.write(13, 29, " Archivo", rt::firstPairAttr(s.g.colrvent));
    s.t.say(15, 20, "Nombre :");
    rt::Value field = rt::Value::text(typed);
    s.t.forms().add(rt::forms::Field::over(15, 29, "NUM_FAX", field, "@!"));
    s.t.forms().read("LIST_MAY");
    if (s.t.forms().lastExitKey() == rt::key::Esc) return Third::Back;
    // typed keeps what was entered, so a rejected name is shown again for editing.
    typed = rt::padRight(field.asText(), kNameWidth);
    const std::string name = rt::upper(rt::trim(typed));
    // The problem is shown with the name as a second line, and then the name is asked again.
    if (const std::string problem = exportNameProblem(name); !problem.empty()) {
      message(s, problem, name);
      continue;
    }
    // For an existing file, answering no returns to the name field rather than leaving.
    if (rt::fs::exists(s.t.names(), exportFileName(name))) {
      scr.clear(13, 16, 16, 64);
      s.t.say(14, 20, "El archivo " + exportFileName(name) + " ya existe");
      s.t.say(15, 20, "y ser\x82 reemplazado.");
      if (!shell::confirmYesNo(s, 16, 20)) continue;
    }
    vars.set("NUM_FAX", rt::Value::text(typed));
    // A failed save is only reported; the name is still used for this export.
    const rt::memfile::Result r = rt::memfile::save(s.t.names(), "ARCHIVO", vars, "NUM_FAX");
    if (!r.ok) s.t.errors().show(rt::Error(rt::texts::kWrite, r.reason, false, true));
    c.exportName = name;
    return Third::Go;
  }
}

// The steps run in a fixed order: take the grouped file, gather the whole lottery's sales for
// today, check the diskette, write the grouped rows, then the export. The grouped file is erased
// when gathering fails or the diskette is missing.
void exportNumbers(shell::Session& s, ListContext& c, ListFiles& files) {
  s.t.areas().closeAll();
  if (!files.takeGrouped()) return;
  agencyLines(s);
  Grouped grouped;
  if (!collect(s, c, s.t.clock().today(), Gather::WholeLottery, grouped)) {
    files.eraseGrouped();
    return;
  }
  if (!disketteReady(s)) {
    files.eraseGrouped();
    message(s, "No hay diskette en la unidad A:", "o le falta el archivo ENGVEN");
    return;
  }
  if (!writeGrouped(s, files, Gather::WholeLottery, grouped)) return;
  // The result is not used; writeExport shows its own message on failure.
  writeExport(s, c, grouped.rows);
}

}  // namespace lists
