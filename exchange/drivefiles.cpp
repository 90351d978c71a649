// The diskette check screen.
#include "exchange/drivefiles.h"

#include <functional>
#include <optional>
#include <vector>

#include "dictionary/keys.h"
#include "dictionary/lotterycode.h"
#include "exchange/alert.h"
#include "exchange/drivecopy.h"
#include "exchange/transferfile.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/forms/field.h"
#include "runtime/forms/forminput.h"
#include "runtime/fs/fs.h"
#include "runtime/keys/keys.h"
#include "runtime/menus/listbox.h"
#include "runtime/screen/colour.h"
#include "runtime/value/error.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "shell/indexedopen.h"
#include "shell/reportfiles.h"
#include "shell/windows.h"

namespace exchange {
namespace {

constexpr const char* kTitle = "Chequear diskette";
// The list's rows inside the window of rows 4 to 20; a longer list scrolls under the bar.
constexpr int kFirstRow = 10;
constexpr int kLastRow = 19;

struct Entry {
  std::string path, agency, lottery, shortName;
  rt::Date date;
  double nroAge = 0;  // the summary record's agency number
  rt::Money terminal, triple, total;
  std::string state;  // "" for a file read whole; else the word shown instead of its date and amounts
  bool marked = false;
};

// The word a file that could not be read shows in its row.
std::string stateOf(const TransferContents& c) {
  switch (c.status) {
    case ReadStatus::Ok: return {};
    case ReadStatus::Missing: return "no est\xa0";
    case ReadStatus::InUse: return "en uso";
    case ReadStatus::Damaged: break;
  }
  return c.fileSize == 0 ? "vac\xa1o" : "da\xa4" "ado";
}

std::string shortNameOf(shell::Session& s, const std::string& code) {
  rt::WorkArea& lot = s.t.areas().area(1);
  if (!lot.isOpen() || !lot.seek(rt::Value::text(dictionary::lotteryKey(code)))) return std::string(14, ' ');
  return rt::padRight(lot.field("NOMBRE").asText(), 14).substr(0, 14);
}

// Letters, digits and blanks only: what a file name may carry.
bool plainText(const std::string& t) {
  for (unsigned char c : t)
    if (!(c == ' ' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  return true;
}

std::string pathFor(char letter, const std::string& agency, const std::string& code) {
  std::string c = code;
  for (char& ch : c)
    if (ch == ' ') ch = '_';
  return std::string(1, letter) + ":\\AT" + agency + c + ".DBF";
}

Entry readEntry(shell::Session& s, char letter, const std::string& name) {
  Entry e;
  std::optional<TransferName> n = parseTransferName(name);
  e.agency = n ? n->agency : name.substr(2, 3);
  e.lottery = n ? n->lottery : name.substr(5, 3);
  e.path = std::string(1, letter) + ":\\" + name;
  rt::WorkArea area(s.t.names());
  const TransferContents c = readTransfer(area, s.t.names(), e.path);
  e.state = stateOf(c);
  e.date = c.summary.fecha;
  e.nroAge = c.summary.nroAge;
  e.total = c.summary.monJug;
  for (const TransferRecord& r : c.numbers) {
    if (r.tipJug == 2) e.terminal += r.monJug;
    if (r.tipJug == 3) e.triple += r.monJug;
  }
  e.shortName = shortNameOf(s, e.lottery);
  return e;
}

// An amount as the list shows it, in at most ten characters: the picture 9999,999.99 without its
// leading blanks; from 100,000.00 on without the thousands comma; asterisks past the picture.
std::string cellAmount(rt::Money value) {
  const std::string t = rt::trim(value.picture("9999,999.99"));
  if (t.find('*') != std::string::npos) return std::string(9, '*');
  return t.size() <= 9 ? t : rt::trim(value.text(10, 2));
}

void drawRow(shell::Session& s, const Entry& e, int row, const std::string& colour) {
  rt::Screen& scr = s.t.screen();
  const uint8_t a = rt::firstPairAttr(colour);
  const std::string date = !e.state.empty() ? rt::padRight(" " + e.state, 10)
                           : e.date.empty()   ? std::string(10, ' ')
                                              : e.date.dmy();
  std::string line = rt::padRight(e.agency, 3) + " " + dictionary::lotteryCode(e.lottery) + " " + e.shortName + " " + date + " ";
  scr.write(row, 11, line, a);
  if (!e.state.empty()) {  // no amounts for a file that could not be read
    scr.write(row, 45, std::string(29, ' '), a);
    return;
  }
  // Each amount ends in the last column of its nine-column cell, with the blank separator column
  // before it; only one of 1,000,000.00 or more takes that column too.
  const std::pair<int, rt::Money> amounts[] = {{45, e.terminal}, {55, e.triple}, {65, e.total}};
  for (const auto& [col, value] : amounts) {
    const std::string t = cellAmount(value);
    if (t.size() <= 9) scr.write(row, col, rt::padLeft(t, 9), a);
    else scr.write(row, col - 1, t, a);
  }
}

// One field's change in every record where it holds `isFrom`.
struct Change {
  const char* field;
  std::function<bool(const rt::Value&)> isFrom;
  rt::Value to;
};

// Writes `changes` into the file at `path` whole or not at all: they are made in a copy in the
// data directory, which then replaces the file in one step. False when the file could not be
// read, changed or replaced (it stays as it was).
bool rewrite(shell::Session& s, const std::string& path, const std::vector<Change>& changes) {
  if (changes.empty()) return true;
  const rt::fs::Names& names = s.t.names();
  const std::optional<std::string> copy = shell::createNumberedFile(names, "CHKD", "DBF");
  if (!copy || !rt::fs::copy(names, path, *copy)) return false;
  bool changed = false;
  {
    rt::WorkArea a(names);
    try {
      if (a.open(*copy, rt::OpenMode::Exclusive) && layoutProblem(a).empty()) {
        for (const Change& c : changes)
          a.replaceWhere([&] { return c.isFrom(a.field(c.field)); }, [&] { a.setField(c.field, c.to); });
        a.commit();
        changed = true;
      }
      a.close();
    } catch (const rt::Error&) {
      changed = false;
    }
  }
  const bool placed = changed && rt::fs::copy(names, *copy, path);
  rt::fs::erase(names, *copy);
  return placed;
}

// The edit of the entry at `row` (Enter); returns the key that ended the form, to act again as a
// key of the list (0 after Esc: nothing done, the list goes on).
int editEntry(shell::Session& s, char letter, Entry& e, int row) {
  rt::Screen& scr = s.t.screen();
  rt::forms::FormInput& f = s.t.forms();
  rt::Value agency = rt::Value::text(rt::padRight(e.agency, 3));
  rt::Value code = rt::Value::text(dictionary::lotteryCode(e.lottery));
  rt::Value date = rt::Value::date(e.date);
  scr.setCursorShape(rt::CursorShape::Block);
  f.add(rt::forms::Field::over(row, 11, "AGENCIA", agency, "999"));
  f.add(rt::forms::Field::over(row, 15, "LOTERIA", code, "!!!"));
  f.add(rt::forms::Field::over(row, 34, "FECHA", date));
  f.read("CHKDISK");
  scr.setCursorShape(rt::CursorShape::None);
  const int key = f.lastExitKey();
  if (f.lastExit() == rt::forms::Exit::Escape || f.lastExit() == rt::forms::Exit::Killed) return 0;
  const std::string na = rt::padRight(agency.asText(), 3).substr(0, 3);
  const std::string nc = dictionary::lotteryCode(code.asText());
  if (!plainText(na) || !plainText(nc)) {
    alert(s, "La agencia y la loter\xa1" "a llevan letras, d\xa1gitos y blancos.", "No se cambia nada.");
    return key;
  }
  const std::string target = pathFor(letter, na, nc);
  const bool renamed = (na != e.agency || nc != e.lottery) && target != e.path;
  if (renamed && rt::fs::exists(s.t.names(), target)) {
    alert(s, "No se pudo renombrar " + e.path.substr(3), "a " + target.substr(3) + ": el nombre queda como estaba.");
    return key;
  }
  // The records first, then the name: a stop between the two leaves one file, under its old
  // name, that the same correction puts right.
  std::vector<Change> changes;
  const double nroAge = e.nroAge;
  if (na != e.agency && validAgency(na))  // the records carry the agency of the name
    changes.push_back({"NRO_AGE", [nroAge](const rt::Value& v) { return v.asNumber() == nroAge; },
                       rt::Value::number(std::stod(na), 0)});
  const std::string oldCode = e.lottery;
  if (nc != e.lottery)
    changes.push_back({"COD_LOT", [oldCode](const rt::Value& v) { return dictionary::lotteryCode(v.asText()) == oldCode; },
                       rt::Value::text(nc)});
  const rt::Date oldDate = e.date;
  if (date.asDate() != e.date)
    changes.push_back({"FECHA", [oldDate](const rt::Value& v) { return v.asDate() == oldDate; }, date});
  if (!changes.empty() && !e.state.empty()) {  // a file that could not be read is not rewritten
    alert(s, "No se pudo corregir " + e.path.substr(3) + " (" + e.state + "):", "el archivo queda como estaba.");
    return key;
  }
  if (!rewrite(s, e.path, changes)) {
    alert(s, "No se pudo corregir " + e.path.substr(3) + ":", "el archivo queda como estaba.");
    return key;
  }
  if (na != e.agency && validAgency(na)) e.nroAge = std::stod(na);
  e.lottery = nc;
  e.shortName = shortNameOf(s, nc);
  e.date = date.asDate();
  if (renamed && !rt::fs::rename(s.t.names(), e.path, target)) {
    alert(s, "No se pudo renombrar " + e.path.substr(3), "a " + target.substr(3) + ": el nombre queda como estaba.");
    return key;
  }
  if (renamed) {
    e.path = target;
    e.agency = na;
  }
  return key;
}

void eraseMarked(shell::Session& s, const std::vector<Entry>& entries) {
  bool any = false;
  for (const Entry& e : entries) any = any || e.marked;
  if (!any) return;
  rt::Screen& scr = s.t.screen();
  shell::openWindow(s, 14, 20, 18, 60, "\xad ALERTA !", {}, s.g.colvauxi, s.g.coltitle, s.g.colvauxi);
  scr.write(16, 22, "Esta seguro de eliminar las listas");
  scr.write(17, 22, "marcadas (S/N) ?");
  rt::Value answer = rt::Value::text(" ");
  s.t.forms().add(rt::forms::Field::over(17, 39, "RESP", answer, "!"));
  s.t.forms().read("CHKDISK");
  if (s.t.forms().lastExit() == rt::forms::Exit::Escape || answer.asText() != "S") return;
  scr.clear(16, 22, 17, 59);
  for (const Entry& e : entries) {
    if (!e.marked) continue;
    scr.write(16, 28, "Eliminando " + e.path);
    s.t.refresh();
    rt::fs::erase(s.t.names(), e.path);
  }
}

}  // namespace

void checkTransferDisk(shell::Session& s) {
  rt::Screen& scr = s.t.screen();
  shell::ventWindow(s, 4, 9, 10, 70, kTitle);
  scr.write(6, 27, "Inserte Unidad........");
  rt::Value typed = rt::Value::text("A");
  s.t.forms().add(rt::forms::Field::over(6, 50, "UNIDAD", typed, "!"));
  s.t.forms().read("CHKDISK");
  char letter = 'A';
  if (s.t.forms().lastExit() != rt::forms::Exit::Escape && !typed.asText().empty() && validDriveLetter(typed.asText()[0]))
    letter = typed.asText()[0];
  scr.write(7, 27, "Chequeando el disco...");
  s.t.refresh();
  if (!probeDrive(s, letter)) {
    scr.write(7, 27, "No hay disco, esta protegido");
    scr.write(8, 27, "o sin formato.");
    s.t.keyboard().wait(0);
    s.t.areas().closeAll();
    return;
  }
  const std::vector<std::string> names =
      rt::fs::list(s.t.names(), std::string(1, letter) + ":\\" + kTransferPattern);
  if (names.empty()) {
    scr.write(7, 22, "El disco no contiene lista de ventas.");
    s.t.keyboard().wait(0);
    s.t.areas().closeAll();
    return;
  }
  s.t.areas().select(1);
  shell::useIndexed(s, "LOTERIAS", {"LOTERIAS"});
  std::vector<Entry> entries;
  for (const std::string& n : names) entries.push_back(readEntry(s, letter, n));

  shell::ventWindow(s, 4, 9, 20, 74, kTitle);
  scr.write(6, 12, "El diskette contiene las siguientes listas :");
  const uint8_t head = rt::firstPairAttr(s.g.colpromt);
  scr.write(8, 10, " N\xa7 \xb3" "Cod\xb3    Sorteo    \xb3  Fecha   \xb3  Monto  \xb3  Monto  \xb3  Monto  ", head);
  scr.write(9, 10, " Ag.\xb3Lot\xb3              \xb3          \xb3 Terminal\xb3 Triple  \xb3  Total  ", head);
  for (size_t k = 0; k < entries.size() && kFirstRow + static_cast<int>(k) <= kLastRow; ++k)
    drawRow(s, entries[k], kFirstRow + static_cast<int>(k), s.g.colvent);
  const uint8_t plain = rt::firstPairAttr(s.g.colvent);
  // Past the last row or the first the list scrolls by one, as the other screens' lists do; the
  // ends are silent.
  rt::menus::ListBox list(s.t.screen(), s.t.keyboard(), {kFirstRow, 10, kLastRow, 73},
                          rt::menus::ListBox::Items{[&] { return entries.size(); },
                                                    [&](size_t k, int row, bool highlighted) {
                                                      scr.write(row, 10, entries[k].marked ? "\x07" : " ", plain);
                                                      drawRow(s, entries[k], row, highlighted ? s.g.colget : s.g.colvent);
                                                    }});
  list.setPlainOnClose(true);
  // The key that ended the edit acts again as a key of the list, Enter excepted.
  list.decide(rt::key::Enter, [&] {
    const int key = editEntry(s, letter, entries[list.current()], list.bar().row());
    return rt::menus::ListNext::handle(key == rt::key::Enter ? 0 : key);
  });
  list.on(rt::key::Del, [&] { entries[list.current()].marked = !entries[list.current()].marked; });
  scr.setCursorShape(rt::CursorShape::None);
  list.run();
  s.t.areas().closeAll();
  eraseMarked(s, entries);
}

}  // namespace exchange
