// The main menu and its dispatcher.
#include "shell/mainmenu.h"

#include "dictionary/menucodes.h"
#include "runtime/errors/program_exit.h"
#include "runtime/fs/fs.h"
#include "runtime/screen/colour.h"
#include "runtime/value/text.h"
#include "shell/activitylog.h"
#include "shell/confirm.h"
#include "shell/keyline.h"
#include "shell/mainpanels.h"
#include "shell/menublocking.h"
#include "shell/waitred.h"
#include "shell/startupnotices.h"
#include "shell/windows.h"

namespace shell {

namespace {

const std::string kSeparator = "\\\xc4";

// A row of the menu's table as the engine takes it: items and headings padded to the drop-down's
// width, headings behind a "\", each with its code.
MenuItem menuItem(const dictionary::MenuRow& r, size_t width) {
  using K = dictionary::MenuRowKind;
  switch (r.kind) {
    case K::kItem: return MenuItem{rt::padRight(r.text, width), true, false, r.code};
    case K::kHeading: return MenuItem{"\\" + rt::padRight(r.text, width), true, false, r.code};
    case K::kSeparator: return MenuItem{kSeparator, true, false, r.code};
    case K::kVacant: break;
  }
  return MenuItem{"", false, true, r.code};
}

PullDownMenu unblockedLists() {
  PullDownMenu m;
  for (const dictionary::MenuEntry& e : dictionary::mainMenu()) {
    m.bar.push_back(MenuItem{e.text, true, false, dictionary::code(e.bar)});
    MenuList list;
    for (const dictionary::MenuRow& r : e.rows) list.push_back(menuItem(r, static_cast<size_t>(e.width)));
    m.dropDowns.push_back(std::move(list));
  }
  return m;
}

// One row cleared over the whole width in `colour`, which stays current.
void clearRow(Session& s, int row, const std::string& colour) { fillBox(s, row, 0, row, 79, colour, ' '); }

// The exit: the exit password when one is set, then the record "SALIDA DEL PROGRAMA" and the end
// of the program. Returns only when the password typed was wrong.
void leaveProgram(Session& s) {
  rt::Screen& screen = s.t.screen();
  if (!s.g.passwordd.isBlank()) {
    ventWindow(s, 8, 20, 16, 60, "Acceso");
    screen.write(12, 27, "Clave :");
    passwordKeys(s, "Vuelve al men\xa3");
    const std::string typed = readMaskedEntry(s, 12, 35, 10, "\xb1");
    if (leftPasswordEntry(s)) return;
    if (!s.g.passwordd.matches(typed)) {
      wrongPassword(s);
      return;
    }
  }
  endProgram(s);
}

// The help table AYUDA in the table browser, inside the window "Ver Datos".
void showHelpTable(Session& s) {
  ventWindow(s, 1, 1, 21, 77, "Ver Datos");
  s.t.areas().select(1);
  if (!s.t.use("AYUDA", rt::OpenMode::Shared)) return;
  keyLine(s, kBrowseKeys);
  s.t.browse(2, 2, 20, 76);
}

// Runs the screen of an option code. The screens of the other subsystems are registered by them
// under the codes of dictionary/menucodes.h (shell/registry.h); an item whose screen is not
// registered returns to the menu at once. "Re-imprimir ticket" runs nothing.
void dispatch(Session& s, int code) {
  if (s.reg.runScreen(s, code)) return;  // screens registered by their subsystems
  switch (code) {
    case dictionary::code(dictionary::MenuCode::kHelp): showHelpTable(s); break;
    default: break;
  }
}

}  // namespace

void endProgram(Session& s) {
  rt::Screen& screen = s.t.screen();
  screen.setColour("W/N");
  screen.clearAll();
  screen.setCursor(0, 0);
  s.t.forms().endForm();
  rt::WorkAreas& areas = s.t.areas();
  areas.closeAll();
  areas.select(1);
  if (openActivityLog(s)) {
    appendActivity(s, activityNow(s, "SALIDA DEL PROGRAMA"));
    lockRecordWaiting(s);
    areas.commitAll();
  }
  areas.closeAll();
  s.t.refresh();
  throw rt::ProgramExit{0};
}

PullDownMenu mainMenuLists(const Session& s) {
  PullDownMenu m = unblockedLists();
  m.bar = blockMenuItems(m.bar, 0, s.g.no_acc1);
  for (size_t i = 0; i < m.dropDowns.size(); ++i)
    m.dropDowns[i] = blockMenuItems(m.dropDowns[i], static_cast<int>(i) + 1, s.g.no_acc2);
  return m;
}

namespace {
constexpr const char* kStatusKeys = "[F9] Calculadora  [F10] Calendario \xb3 ";  // the date follows
}  // namespace

void hideMenuHelp(Session& s) {
  const int row = s.t.screen().maxRow() - 2;
  fillBox(s, row, 0, row, 79, s.g.colfondo, static_cast<int>(s.g.nchr));
}

void showStatusDate(Session& s) {
  rt::Screen& screen = s.t.screen();
  screen.write(screen.maxRow() - 1, 1 + static_cast<int>(std::string(kStatusKeys).size()), s.t.clock().today().dmy(),
               rt::firstPairAttr(s.g.colestad));
}

void drawMainScreen(Session& s) {
  rt::Screen& screen = s.t.screen();
  const Globals& g = s.g;
  const int last = screen.maxRow();
  fillBox(s, 1, 0, last, 79, g.colfondo, static_cast<int>(g.nchr));
  clearRow(s, last - 2, g.colmenup);
  screen.write(last - 2, 2,
               "Use las teclas \x18\x19\x1a\x1b para seleccionar su opcion y pulse ENTER para confirmar");
  clearRow(s, 0, g.coltmenu);
  screen.write(0, (79 - static_cast<int>(g.titulo.size())) / 2, g.titulo);
  clearRow(s, last - 1, g.colestad);
  screen.write(last - 1, 1, std::string(kStatusKeys) + s.t.clock().today().dmy() + " \xb3 " + g.tipo_user);
  clearRow(s, last, "W/N");
  drawAgencyPanel(s);
  drawResultsPanel(s);
}

std::string runMainMenu(Session& s) {
  s.t.keyboard().setAbortEnabled(false);
  s.t.forms().setEdgesLeave(true);
  s.g.prog.clear();
  s.g.titulo = "Quimbara";
  for (;;) {
    // Entry, and the start again after a wrong exit password.
    s.t.areas().closeAll();
    PullDownMenu menu = mainMenuLists(s);
    bool again = false;
    while (!again) {
      s.t.forms().setConfirm(false);
      drawMainScreen(s);
      showStartupNotices(s);  // what start-up's recoveries found, now that the screen is up
      s.t.screen().setColour(s.g.colmenup);
      rt::fs::erase(s.t.names(), s.g.zorro);
      s.g.opcion = runPullDownMenu(s, menu, static_cast<int>(s.g.opcion));
      s.t.screen().setCursorShape(rt::CursorShape::Block);
      const int code = static_cast<int>(s.g.opcion);
      if (code == dictionary::code(dictionary::MenuCode::kWinningTickets)) {
        s.g.entro = "TICKETS GANADORES";
        return "TICK_GAN";
      }
      if (code == kTypeSwitched) {
        menu = mainMenuLists(s);
        // The first drop-down the new type may use opens at once, so that the next key (another
        // switch, a password, an item) goes to it and none is lost to open it.
        s.g.opcion = kFirstItemOfFirstEntry;
      } else if (code == dictionary::code(dictionary::MenuCode::kLeaveProgram)) {
        leaveProgram(s);
        again = true;  // a wrong exit password: the menu starts over
      } else {
        hideMenuHelp(s);
        dispatch(s, code);
      }
      s.t.areas().closeAll();
      s.t.areas().select(1);
    }
  }
}

}  // namespace shell
