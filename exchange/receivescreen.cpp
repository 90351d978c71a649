// The receiving screen: the diskette's files tested, the user's confirmation, each accepted file
// stored as a ticket and erased from the diskette as soon as its ticket is committed.
#include "exchange/receivescreen.h"

#include <vector>

#include "dictionary/keys.h"
#include "exchange/alert.h"
#include "exchange/checkeddiskette.h"
#include "exchange/crosseddiskette.h"
#include "exchange/drivecopy.h"
#include "exchange/receive.h"
#include "exchange/transfercheck.h"
#include "runtime/forms/forminput.h"
#include "runtime/fs/fs.h"
#include "runtime/keys/keys.h"
#include "runtime/screen/colour.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "shell/indexedopen.h"
#include "shell/reportfiles.h"
#include "shell/salesareas.h"
#include "shell/timetexts.h"
#include "shell/windows.h"

namespace exchange {
namespace {

constexpr const char* kTitle = "Recibir ventas por disco";
// The result lines, inside the window of rows 3 to 23.
constexpr int kFirstResultRow = 12;
constexpr int kLastResultRow = 22;

struct Accepted {
  std::string name;   // on the diskette's root
  std::string agency;
  std::string lottery;
  std::string shortName;
  uint64_t size = 0;  // its size when tested: the local copy takes no more
};

uint8_t attrOf(const std::string& colour) { return rt::firstPairAttr(colour); }

// Leaves with the crossed diskette and a message of one or two lines, after a key.
void refuseDisk(shell::Session& s, const std::string& first, const std::string& second, int row, int col) {
  rt::Screen& scr = s.t.screen();
  drawCrossedDiskette(s);
  scr.clear(6, 27, 8, 67);
  scr.write(row, col, first);
  if (!second.empty()) scr.write(row + 1, col, second);
  s.t.keyboard().wait(0);
  s.t.areas().closeAll();
}

// The short name of a lottery, "" when LOTERIAS (area 1) has no record of the code (`found`
// false); `closed` is true when its closing time has passed or is blank.
std::string lotteryName(shell::Session& s, const std::string& code, bool& found, bool& closed) {
  rt::WorkArea& lot = s.t.areas().area(shell::salesarea::LOTERIAS);
  found = lot.seek(rt::Value::text(dictionary::lotteryKey(code)));
  closed = !found || shell::hasClosed(lot.field("HORA_CIERR").asText(), s.t.clock());
  return found ? rt::padRight(lot.field("NOMBRE").asText(), 14).substr(0, 14) : std::string();
}

// Why a file of a lottery code that LOTERIAS does not hold is not received.
std::string unknownLottery(const std::string& code) {
  const std::string shownCode = rt::trimRight(code);
  for (unsigned char c : code)
    if (c >= 'a' && c <= 'z')
      return "el c\xa2" "digo de loter\xa1" "a \"" + shownCode + "\" va en min\xa3sculas.";
  return "no hay loter\xa1" "a de c\xa2" "digo \"" + shownCode + "\".";
}

void amountError(shell::Session& s, const std::string& shortName) {
  rt::Screen& scr = s.t.screen();
  const std::string saved = scr.saveAll();
  const std::string colour = scr.colourText();
  shell::openWindow(s, 6, 20, 11, 62, "Error", {}, s.g.colvauxi, s.g.coltitle, s.g.colvauxi);
  scr.write(8, 22, "El monto de la jugada de " + shortName);
  scr.write(9, 22, "es incorrecto. Copie nuevamente el disco");
  scr.write(10, 22, "Pulse una tecla para continuar...");
  s.t.keyboard().wait(0);
  scr.restoreAll(saved);
  scr.setColour(colour);
}

// The tests of every file on the diskette; nothing is written. Files of another day and of a
// lottery whose closing time has passed (or is blank) are passed over without a word; every other
// refusal is said.
std::vector<Accepted> testFiles(shell::Session& s, const std::vector<std::string>& names) {
  std::vector<Accepted> out;
  rt::WorkArea file(s.t.names());
  const rt::Date today = s.t.clock().today();
  for (const std::string& name : names) {
    const TransferContents c = readTransfer(file, s.t.names(), "A:\\" + name);
    std::optional<TransferName> n = parseTransferName(name);
    // A summary of a real day (an impossible one makes the file damaged, said below).
    const bool dated = c.status == ReadStatus::Ok && n && !c.summary.fecha.empty();
    if (dated && c.summary.fecha != today) continue;  // another day
    bool found = false, closed = true;
    const std::string shortName = n ? lotteryName(s, n->lottery, found, closed) : std::string();
    if (dated && !found) {
      alert(s, "No se recibe " + name + ":", unknownLottery(n->lottery));
      continue;
    }
    if (dated && closed) continue;  // closing time passed
    std::string problem = transferProblem(name, c, s.g.no_agencia);
    if (problem.empty() && n) problem = amountProblem(s, c, n->lottery, today);
    if (problem.empty() && n && alreadyReceived(s, n->agency, n->lottery, today)) {
      alert(s, "No se recibe " + name + ":", "sus ventas ya fueron recibidas hoy.");
      continue;
    }
    if (problem.empty()) {
      out.push_back({name, n->agency, n->lottery, shortName, c.fileSize});
      continue;
    }
    if (problem == kOwnAgencyProblem) {
      out.push_back({name, n->agency, n->lottery, shortName, c.fileSize});  // refused whole below
      continue;
    }
    if (problem == kTotalProblem) {
      amountError(s, shortName);
      continue;
    }
    alert(s, "No se recibe " + name + ":", problem);
  }
  return out;
}

// The result line of one received file at `row`.
void resultLine(shell::Session& s, int row, const std::string& shortName, rt::Money amount) {
  rt::Screen& scr = s.t.screen();
  const uint8_t a = attrOf(s.g.colrvent);
  scr.write(row, 14, rt::padRight(shortName, 14), a);
  scr.write(row, 31, amount.picture("99999,999.99"), a);
  scr.write(row, 43, rt::Money().picture("99999,999.99"), a);
  scr.write(row, 56, amount.picture("999,999.99"), a);
}

void receiveAll(shell::Session& s, const std::vector<Accepted>& files) {
  rt::Screen& scr = s.t.screen();
  int row = kFirstResultRow;
  rt::WorkArea local(s.t.names());
  for (const Accepted& f : files) {
    const std::string drivePath = "A:\\" + f.name;
    // A full window scrolls its result lines up by one, as the lists of the other screens do.
    if (row > kLastResultRow) {
      scr.scroll(kFirstResultRow, 13, kLastResultRow, 67, 1);
      row = kLastResultRow;
    }
    scr.write(row, 14, rt::padRight(f.shortName, 14), attrOf(s.g.colrvent));
    s.t.refresh();
    // The local copy is what is stored: it is tested again, since the diskette may have changed.
    // Under a name of its own: another terminal may be receiving a copy of the same file.
    const std::optional<std::string> localName =
        shell::createNumberedFile(s.t.names(), kLocalCopyPrefix, "DBF");
    if (!localName || !rt::fs::copy(s.t.names(), drivePath, *localName, f.size)) {
      if (localName) rt::fs::erase(s.t.names(), *localName);
      alert(s, "No se pudo copiar " + f.name, "No se recibe.");
      continue;
    }
    const TransferContents c = readTransfer(local, s.t.names(), *localName);
    const std::string problem = transferProblem(f.name, c, s.g.no_agencia);
    if (!problem.empty() || c.summary.fecha != s.t.clock().today()) {
      rt::fs::erase(s.t.names(), *localName);
      alert(s, "No se recibe " + f.name + ":", problem.empty() ? "cambi\xa2 en el disco." : problem);
      continue;
    }
    double serial = 0;
    std::string refusal;
    switch (storeReceived(s, drivePath, *localName, c, shell::storedTime(s.t.clock()), serial, refusal)) {
      case StoreOutcome::Stored: break;
      case StoreOutcome::Refused:
        rt::fs::erase(s.t.names(), *localName);
        alert(s, "No se recibe " + f.name + ":", refusal);
        continue;
      case StoreOutcome::AlreadyReceived:
        rt::fs::erase(s.t.names(), *localName);
        alert(s, "No se recibe " + f.name + ":", "sus ventas ya fueron recibidas hoy.");
        continue;
      case StoreOutcome::NotStored:
        rt::fs::erase(s.t.names(), *localName);
        alert(s, "No se pudo grabar " + f.name, "No se recibe.");
        continue;
      case StoreOutcome::StoredNotRegistered:
        alert(s, "Se grab\xa2 " + f.name + " pero no se anot\xa2 su recepci\xa2n.",
              "Se anotar\xa0 al recibir de nuevo o al iniciar.");
        break;
    }
    rt::Money stored;
    for (const TransferRecord& r : storedRecords(c)) stored += r.monJug;
    scr.write(row, 38, rt::forms::transform(rt::Value::number(100, 0), "999%"), attrOf(s.g.colrvent));
    resultLine(s, row, f.shortName, stored);
    ++row;
  }
}

}  // namespace

void receiveSales(shell::Session& s) {
  rt::Screen& scr = s.t.screen();
  const rt::CursorShape shape = scr.cursorShape();
  scr.setCursorShape(rt::CursorShape::None);
  auto leave = [&] {
    scr.setCursorShape(shape);
    s.t.areas().closeAll();
  };
  shell::ventWindow(s, 3, 12, 11, 68, kTitle);
  // Files are told apart from this agency's own by the number: it must be three digits, as for a
  // send.
  if (!validAgency(s.g.no_agencia)) {
    badAgencyAlert(s, "No se recibe nada.");
    return leave();
  }
  drawPlainDiskette(s);
  scr.write(6, 27, "Inserte el disco y");
  scr.write(7, 27, "pulse una tecla para continuar o");
  scr.write(8, 27, "pulse [Esc] para cancelar.");
  if (s.t.keyboard().wait(0) == rt::key::Esc) return leave();
  scr.clear(6, 27, 8, 67);
  scr.write(7, 27, "Chequeando el disco...");
  s.t.refresh();
  if (!probeDrive(s, 'A')) {
    refuseDisk(s, "No hay disco, esta protegido", "o sin formato.", 7, 27);
    return leave();
  }
  if (!openReceivingTables(s)) return leave();
  // A receipt that a stop cut short, here or at another terminal, is finished (its file then
  // leaves the drive) or voided before the diskette is listed.
  recoverReceipt(s);
  const std::vector<std::string> names = rt::fs::list(s.t.names(), std::string("A:\\") + kTransferPattern);
  if (names.empty()) {
    refuseDisk(s, "El disco no contiene lista de ventas.", "", 7, 27);
    return leave();
  }
  const std::vector<Accepted> accepted = testFiles(s, names);
  if (accepted.empty()) return leave();

  shell::ventWindow(s, 3, 12, 23, 68, kTitle);
  drawCheckedDiskette(s);
  scr.write(5, 27, "Caja N\xa7 : ");
  scr.write(5, 37, accepted.front().agency, attrOf(s.g.colrvent));
  scr.write(6, 27, "        Sorteos en Disco        ", attrOf(s.g.colpromt));
  // Files of this agency are never received: the diskette is refused whole when one is found.
  for (const Accepted& f : accepted) {
    if (!s.g.no_agencia.empty() && f.agency.rfind(s.g.no_agencia, 0) != 0) continue;
    drawCrossedDiskette(s);
    scr.write(15, 26, "No se puede duplicar la venta", attrOf(s.g.colvauxi));
    s.t.keyboard().wait(3);
    return leave();
  }
  for (size_t k = 0; k < accepted.size(); ++k) {
    const int row = 7 + static_cast<int>(k % 4);
    const int col = 29 + 15 * static_cast<int>(k / 4);
    if (col + 14 <= 68) scr.write(row, col, accepted[k].shortName, attrOf(s.g.colrvent));
  }
  scr.write(11, 14, "    Sorteo(s)     \xb3" "Dentro Lim.\xb3 Descarga \xb3 TOTAL Bs. ", attrOf(s.g.colpromt));
  scr.write(15, 26, "pulse una tecla para continuar o", attrOf(s.g.colget));
  scr.write(16, 26, "pulse [Esc] para cancelar.      ", attrOf(s.g.colget));
  if (s.t.keyboard().wait(0) == rt::key::Esc) return leave();
  scr.clear(15, 26, 16, 67);
  receiveAll(s, accepted);
  scr.setCursorShape(shape);
  s.t.areas().closeAll();
  s.t.keyboard().wait(0);
}

}  // namespace exchange
