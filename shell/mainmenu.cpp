// The main menu and its dispatcher.
#include "shell/mainmenu.h"

#include "runtime/errors/program_exit.h"
#include "runtime/fs/fs.h"
#include "runtime/value/text.h"
#include "shell/activitylog.h"
#include "shell/confirm.h"
#include "shell/mainpanels.h"
#include "shell/menublocking.h"
#include "shell/waitred.h"
#include "shell/startupnotices.h"
#include "shell/windows.h"

namespace shell {

namespace {

const std::string kSeparator = "\\\xc4";

// A drop-down list: items padded to the drop-down's width, headings behind a "\".
class DropDown {
 public:
  explicit DropDown(size_t width) : width_(width) {}
  DropDown& item(const char* text) { return add(rt::padRight(text, width_)); }
  DropDown& heading(const char* text) { return add("\\" + rt::padRight(text, width_)); }
  DropDown& separator() { return add(kSeparator); }
  DropDown& vacant() {
    list_.push_back(MenuItem{"", false, true});
    return *this;
  }
  MenuList list() const { return list_; }

 private:
  DropDown& add(std::string text) {
    list_.push_back(MenuItem{std::move(text), true, false});
    return *this;
  }
  size_t width_;
  MenuList list_;
};

PullDownMenu unblockedLists() {
  PullDownMenu m;
  for (const char* t : {"~Loteria", "~Ventas", "L~istados", "~Mantenimiento", "~Posteos", "~Salir"})
    m.bar.push_back(MenuItem{t, true, false});
  m.dropDowns.push_back(DropDown(32)
                            .item("A\xa4" "adir/Modificar Loterias")
                            .item("Definir parametros operativos")
                            .separator()
                            .item("Dise\xa4o del Ticket")
                            .item("Limites de venta por loteria")
                            .separator()
                            .item("Grupos de loterias")
                            .list());
  m.dropDowns.push_back(DropDown(33)
                            .item("Vender Loter\xa1" "a")
                            .item("Re-imprimir ticket")
                            .separator()
                            .item("Calcular premios")
                            .item("Pagar al ganador")
                            .separator()
                            .item("Eliminar ticket")
                            .separator()
                            .heading("CUADRE DE CAJA")
                            .item("   Renglones")
                            .item("   Movimiento")
                            .separator()
                            .item("Enviar ventas por MODEM/DISCO")
                            .item("Chequear diskette")
                            .item("Recibir ventas por diskette")
                            .list());
  m.dropDowns.push_back(DropDown(40)
                            .item("Lista del d\xa1" "a")
                            .item("Totales del d\xa1" "a")
                            .separator()
                            .item("Ticket ganadores")
                            .item("Numeros ganadores")
                            .separator()
                            .item("Resumen de ventas por periodo")
                            .item("Numeros vendidos mayores a un monto dado")
                            .item("Numeros vendidos menores un monto dado")
                            .separator()
                            .item("Tickets Eliminados")
                            .item("Tickets Pagados")
                            .separator()
                            .heading("OTRAS LISTAS")
                            .item("   Lista de Ventas en ticket")
                            .list());
  m.dropDowns.push_back(DropDown(26)
                            .item("Compactaci\xa2n de archivos")
                            .item("Re-Indizar archivos")
                            .separator()
                            .item("Eliminar listas")
                            .list());
  m.dropDowns.push_back(DropDown(42)
                            .item("Colores del Sistema")
                            .item("Impresora")
                            .separator()
                            .item("Fijar fecha actual")
                            .item("Fijar hora actual")
                            .separator()
                            .heading("CLAVES")
                            .item("   Gerente")
                            .item("   Supervisor")
                            .item("   Eliminar ticket")
                            .vacant()
                            .separator()
                            .item("Cambiar nombre de agencia en lista")
                            .separator()
                            .item("N\xa3meros telef\xa2nicos de recepci\xa2n de ventas")
                            .item("Acciones")
                            .item("Monitor de ventas")
                            .item("Desbloquear sorteo")
                            .separator()
                            .item("Browse")
                            .list());
  m.dropDowns.push_back(DropDown(17).item("Del Programa").separator().item("Ayuda - Help").list());
  return m;
}

// One row cleared over the whole width in `colour`, which stays current.
void clearRow(Session& s, int row, const std::string& colour) { CLEAR(s, row, 0, row, 79, colour, ' '); }

// The exit: the exit password when one is set, then the record "SALIDA DEL PROGRAMA" and the end
// of the program. Returns only when the password typed was wrong.
void leaveProgram(Session& s) {
  rt::Screen& screen = s.t.screen();
  if (!s.g.passwordd.isBlank()) {
    ventWindow(s, 8, 20, 16, 60, "Acceso");
    screen.write(12, 27, "Clave :");
    if (!s.g.passwordd.matches(GETPASS(s, 12, 35, 10, "\xb1"))) return;
  }
  endProgram(s);
}

// The help table AYUDA in the table browser, inside the window "Ver Datos".
void showHelpTable(Session& s) {
  ventWindow(s, 1, 1, 21, 77, "Ver Datos");
  s.t.areas().select(1);
  if (s.t.use("AYUDA", rt::OpenMode::Shared)) s.t.browse(2, 2, 20, 76);
}

// Runs the screen of an option code. The screens of the other subsystems are registered by them
// (shell/registry.h); an item whose screen is not registered returns to the menu at once:
//   11 AM_LOTER, 12 TIPOLOTE, 14 AGENCIA, 15 JUGADA_N, 17 GRUPOS;
//   21 VENTAS6, 24 NGANADOR, 25 GANADOR, 27 ELIMTICK, 210 TAB_RENG, 211 MOV_INGA, 213 ENVIAR4, 214 CHKDISK,
//   215 VENTADIS; 31 LISTA_SL, 32 TOTALDIA (manager) or TOTALVEN, 35 NUM_GANA, 37 RES_VENT,
//   38 and 39 LIST_MAY, 311 TICKELIM, 312 TICKPAGA, 315 LIST_TIC; 41 COMPACTA, 42 RE_INDEX,
//   44 CIERRE; 51 CONFIG, 52 SET_PRIN, 54 FECHA, 55 FHORA, 58 CLAV_GER, 59 CLAV_SUP,
//   510 CAMB_CLA, 513 NOMB_LIS, 515 TELEFONO, 516 ACCIONES, 517 MONITOR, 518 DLISTAS, 520 INDAGAR.
// 22 ("Re-imprimir ticket") runs nothing.
void dispatch(Session& s, int code) {
  if (s.reg.runScreen(s, code)) return;  // screens registered by their subsystems
  switch (code) {
    case 63: showHelpTable(s); break;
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
    WAITRED(s);
    areas.commitAll();
  }
  areas.closeAll();
  s.t.refresh();
  throw rt::ProgramExit{0};
}

PullDownMenu mainMenuLists(const Session& s) {
  PullDownMenu m = unblockedLists();
  m.bar = BLOQ_OPC(m.bar, 0, s.g.no_acc1);
  for (size_t i = 0; i < m.dropDowns.size(); ++i)
    m.dropDowns[i] = BLOQ_OPC(m.dropDowns[i], static_cast<int>(i) + 1, s.g.no_acc2);
  return m;
}

void drawMainScreen(Session& s) {
  rt::Screen& screen = s.t.screen();
  const Globals& g = s.g;
  const int last = screen.maxRow();
  CLEAR(s, 1, 0, last, 79, g.colfondo, static_cast<int>(g.nchr));
  clearRow(s, last - 2, g.colmenup);
  screen.write(last - 2, 2,
               "Use las teclas \x18\x19\x1a\x1b para seleccionar su opcion y pulse ENTER para confirmar");
  clearRow(s, 0, g.coltmenu);
  screen.write(0, (79 - static_cast<int>(g.titulo.size())) / 2, g.titulo);
  clearRow(s, last - 1, g.colestad);
  screen.write(last - 1, 1,
               "[F9] Calculadora  [F10] Calendario \xb3 " + s.t.clock().today().dmy() + " \xb3 " + g.tipo_user);
  clearRow(s, last, "W/N");
  COMPANIA(s);
  VGANADOR(s);
}

std::string MENU_LOT(Session& s) {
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
      s.g.opcion = MENUD1(s, menu, static_cast<int>(s.g.opcion));
      s.t.screen().setCursorShape(rt::CursorShape::Block);
      const int code = static_cast<int>(s.g.opcion);
      if (code == 34) {
        s.g.entro = "TICKETS GANADORES";
        return "TICK_GAN";
      }
      if (code == kTypeSwitched) {
        menu = mainMenuLists(s);
        // The first drop-down the new type may use opens at once, so that the next key (another
        // switch, a password, an item) goes to it and none is lost to open it.
        s.g.opcion = kFirstItemOfFirstEntry;
      } else if (code == 61) {
        leaveProgram(s);
        again = true;  // a wrong exit password: the menu starts over
      } else {
        dispatch(s, code);
      }
      s.t.areas().closeAll();
      s.t.areas().select(1);
    }
  }
}

}  // namespace shell
