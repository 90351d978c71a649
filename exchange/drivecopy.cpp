// Copying the listed transfer files to a drive and closing their lotteries for the day.
#include "exchange/drivecopy.h"

#include <functional>
#include <optional>

#include "exchange/alert.h"
#include "exchange/transferfile.h"
#include "runtime/forms/field.h"
#include "runtime/fs/fs.h"
#include "runtime/keys/keys.h"
#include "shell/indexedopen.h"
#include "shell/windows.h"
#include "store/lotteryclosing.h"

namespace exchange {
namespace {

std::string driveRoot(char letter) { return std::string(1, letter) + ":\\"; }

// The ILISTAS record of a lottery sent today, unless it has one (any mode), as the step of the
// issued lists (store/lotteryclosing.h); skipped when the installation has no ILISTAS. A gate or
// an append that cannot be had writes nothing, as before.
void closeForToday(shell::Session& s, const std::string& lottery) {
  if (!rt::fs::exists(s.t.names(), "ILISTAS.DBF")) return;
  rt::WorkAreas& areas = s.t.areas();
  areas.select(area::TEMPLATE);
  if (!shell::useIndexed(s, "ILISTAS", {"ILISTAS"})) return;
  const store::Closing c =
      store::closeForDay(s, areas.current(), {s.t.clock().today(), lottery, "3", s.t.clock().time()});
  if (c.stuck) store::tellStuck(s, *c.stuck);
}

// The probe with its retry window; `ask` runs before every probe (the letter prompt of copyListsToDrive).
// False when the user gave up with Esc (every table is then closed).
bool readyDrive(shell::Session& s, char& letter, const std::function<void()>& ask) {
  rt::Screen& scr = s.t.screen();
  const std::string saved = scr.saveAll();
  for (;;) {
    ask();
    if (probeDrive(s, letter)) break;
    if (noDiskWindow(s) == rt::key::Esc) {
      s.t.areas().closeAll();
      return false;
    }
  }
  scr.restoreAll(saved);
  return true;
}

// Shows the progress, copies each file and closes its lottery; stops at the first copy that fails.
void copyListed(shell::Session& s, const SendState& st, char letter) {
  rt::Screen& scr = s.t.screen();
  for (const std::string& name : st.listas) {
    scr.write(19, 25, "Copiando " + name + " en " + driveRoot(letter));
    s.t.refresh();
    if (!rt::fs::copy(s.t.names(), name, driveRoot(letter) + name)) {
      alert(s, "No se pudo copiar " + name + " en " + driveRoot(letter),
            "Las loter\xa1" "as no copiadas siguen abiertas.");
      return;
    }
    std::optional<TransferName> parsed = parseTransferName(name);
    if (parsed) closeForToday(s, parsed->lottery);
  }
}

}  // namespace

bool validDriveLetter(char letter) { return letter >= 'A' && letter <= 'Z'; }

bool probeDrive(shell::Session& s, char letter) {
  if (!validDriveLetter(letter)) return false;
  return rt::fs::probeDrive(s.t.names(), letter);
}

int noDiskWindow(shell::Session& s) {
  rt::Screen& scr = s.t.screen();
  shell::openWindow(s, 17, 15, 20, 65, {}, {}, s.g.colvauxi, s.g.colvauxi, s.g.colvauxi);
  scr.write(18, 17, "   No hay disco, esta protegido o sin formato   ");
  scr.write(19, 17, "Pulse una tecla para reintentar o Esc para salir");
  const int key = s.t.keyboard().wait(0);
  scr.setColour(s.g.colvent);
  return key;
}

void copyListsToDiskette(shell::Session& s, SendState& st) {
  char letter = 'A';
  if (!readyDrive(s, letter, [] {})) return;
  copyListed(s, st, letter);
}

void copyListsToDrive(shell::Session& s, SendState& st) {
  rt::Screen& scr = s.t.screen();
  rt::Value typed = rt::Value::text("E");
  char letter = 'E';
  auto ask = [&] {
    scr.write(20, 30, "Inserte Unidad:");
    rt::forms::FormInput& f = s.t.forms();
    f.add(rt::forms::Field::over(20, 46, "UNIDAD", typed, "!", [&typed] {
      return !typed.asText().empty() && validDriveLetter(typed.asText()[0]);
    }));
    f.read("EPEND");
    if (!typed.asText().empty() && validDriveLetter(typed.asText()[0])) letter = typed.asText()[0];
    typed = rt::Value::text(std::string(1, letter));
  };
  if (!readyDrive(s, letter, ask)) return;
  copyListed(s, st, letter);
}

}  // namespace exchange
