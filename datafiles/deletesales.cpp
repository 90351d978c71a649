// Deleting the stored sales of a period.
//
// Serials and deleted sales. A new ticket takes the highest serial that SERIALES holds plus one
// (the last entry of SERIALES.NTX, records marked deleted being invisible). Prizes (GANADORE),
// cancellations (TICKELIM, NUM_ELIM) and returned tickets keep the serials of tickets whose
// SERIALES records this job deletes, and they outlive it. Cancelling a ticket keeps its SERIALES
// record, and nothing but this job removes one. So this job never deletes the SERIALES record of
// the highest serial: it stays (a ticket record without lines, like a cancelled ticket's), the
// highest stored serial stays the highest ever given, and the next ticket's serial lies above every
// serial that any kept record refers to. Compaction removes only records marked deleted, so the
// kept record survives it too.
#include "datafiles/deletesales.h"

#include <functional>

#include "shell/indexbuild.h"
#include "datafiles/inuse.h"
#include "datafiles/tablehold.h"
#include "dictionary/catalogue.h"
#include "runtime/expr/functions.h"
#include "runtime/forms/field.h"
#include "runtime/fs/fs.h"
#include "runtime/indexorder/ntx_order.h"
#include "shell/confirm.h"
#include "shell/currentpassword.h"
#include "shell/windows.h"

namespace datafiles {

namespace {

struct SalesTable {
  const char* table;
  const char* dateField;
  bool rebuilt;  // its index files are built again after the deletion; else kept open during it
};

constexpr SalesTable kSalesTables[] = {
    {"SERIALES", "FECHA", true},      {"DETASERI", "FECHA", true}, {"NUM_JUGA", "FECHA", true},
    {"TICKELIM", "FECHA_ELIM", false}, {"NUM_ELIM", "FECHA", false},
};

// The highest serial among the SERIALES records in view (0 for none).
double highestSerial(rt::WorkArea& a) {
  double top = 0;
  for (a.goTop(); !a.eof(); a.skip()) top = std::max(top, a.field("SERIAL").asNumber());
  return top;
}

// Marks deleted every record of `records` (record numbers, in the order to visit).
void markAll(rt::WorkArea& a, const std::vector<uint32_t>& records) {
  for (uint32_t r : records) {
    a.goTo(r);
    a.lock();  // granted at once: the table is held for exclusive use
    a.markDeleted();
  }
  a.commit();
}

// The records in view, in the area's current order, for which `selected` holds.
std::vector<uint32_t> select(rt::WorkArea& a, const std::function<bool()>& selected) {
  std::vector<uint32_t> out;
  for (a.goTop(); !a.eof(); a.skip())
    if (selected()) out.push_back(a.recno());
  return out;
}

// Opens the catalogue index file of a cancellation table as its order, building it first when it
// is missing. rt::Error for a damaged file.
void openIndex(shell::Session& s, rt::WorkArea& a, const char* table) {
  const dictionary::IndexEntry* e = dictionary::indexesOf(table).front();
  if (!rt::fs::exists(s.t.names(), e->indexFile())) shell::buildIndex(s, a, *e);
  const rt::expr::Functions& functions = rt::expr::Functions::standard();
  a.addOrder(rt::indexorder::NtxOrder::open(a, s.t.names(), e->index, functions));
  a.setOrder(1);
}

}  // namespace

bool deleteSalesUpTo(shell::Session& s, rt::Date upTo) {
  const rt::fs::Names& names = s.t.names();
  s.t.areas().closeAll();
  std::vector<std::string> tables;
  std::vector<std::string> indexFiles;
  for (const SalesTable& t : kSalesTables) {
    if (!rt::fs::exists(names, tableFileName(t.table))) continue;
    tables.emplace_back(t.table);
    for (const dictionary::IndexEntry* e : dictionary::indexesOf(t.table)) indexFiles.push_back(e->indexFile());
  }
  TableHold hold(s);
  if (!holdAll(s, hold, tables, indexFiles, kNothingChanged)) return false;
  // The index files walked during the deletion are opened before anything changes.
  for (const SalesTable& t : kSalesTables) {
    rt::WorkArea* a = hold.area(t.table);
    if (!a || t.rebuilt) continue;
    if (!s.t.errors().run([&] { openIndex(s, *a, t.table); })) return false;
  }

  const bool none = upTo.empty();  // an empty date selects nothing
  bool ok = true;
  for (const SalesTable& t : kSalesTables) {
    rt::WorkArea* a = hold.area(t.table);
    if (!a) continue;
    ok = s.t.errors().run([&] {
      const double keep = std::string(t.table) == "SERIALES" ? highestSerial(*a) : -1;
      markAll(*a, select(*a, [&] {
                if (none || a->field(t.dateField).asDate() > upTo) return false;
                return keep < 0 || a->field("SERIAL").asNumber() != keep;
              }));
      if (t.rebuilt)
        for (const dictionary::IndexEntry* e : dictionary::indexesOf(t.table)) shell::buildIndex(s, *a, *e);
    }) && ok;
    hold.release(t.table);
  }
  return ok;
}

void deleteOldSales(shell::Session& s) {
  rt::Screen& scr = s.t.screen();
  shell::ventWindow(s, 8, 20, 16, 60, "Eliminar listas");
  if (!shell::currentPassword(s, shell::PasswordFile::Loteria).isBlank()) {
    scr.write(12, 27, "Clave :");
    const std::string typed = shell::readMaskedEntry(s, 12, 35, 10, "\xb1");
    if (!shell::currentPassword(s, shell::PasswordFile::Loteria).matches(typed)) return;
    scr.clear(11, 21, 12, 59);
    scr.setCursor(11, 21);
  }
  scr.write(12, 25, "Hasta la fecha :");
  rt::Value date = rt::Value::date(rt::Date());
  rt::forms::FormInput& forms = s.t.forms();
  forms.add(rt::forms::Field::over(12, 42, "FECHA", date));
  forms.read();
  if (forms.lastExit() == rt::forms::Exit::Escape) return;
  if (shell::confirmYesNo(s, 15, 26)) {
    scr.write(14, 32, "Espere por favor ...");
    deleteSalesUpTo(s, date.asDate());
  }
  s.t.areas().closeAll();
  s.t.areas().select(1);
}

}  // namespace datafiles
