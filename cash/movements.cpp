// The cash movements screen: its layout, the choice of seller and date, the list with its keys,
// and the editing of a movement.
#include "cash/movements.h"

#include "cash/cashday.h"
#include "cash/movemententry.h"
#include "cash/movementlist.h"
#include "runtime/keys/keys.h"
#include "runtime/menus/listbox.h"
#include "runtime/screen/colour.h"
#include "runtime/value/text.h"
#include "shell/indexedopen.h"
#include "shell/keyline.h"
#include "shell/printercheck.h"
#include "shell/screenscope.h"
#include "shell/waitred.h"
#include "shell/windows.h"

namespace cash {
namespace {

using rt::Value;
using rt::forms::Field;

constexpr const char* kProcedure = "MOV_INGA";
constexpr const char* kListKeys =
    "[\x18\x19] Mover ([\x19] tras el \xa3ltimo: nuevo)  [Enter] Modifica  [Esc] Sale";
constexpr const char* kEditKeys = "Descripci\xa2n y monto (mayor que 0)  [Enter] Sigue  [Esc] Vuelve";

class MovementsScreen {
 public:
  explicit MovementsScreen(shell::Session& s)
      : s_(s),
        scr_(s.t.screen()),
        list_(scr_, s.t.keyboard(), {kMoveFirstRow, 12, kMoveLastRow, 56}, [this](int step) { return move(step); },
              [this](int, bool on) { drawBar(on); }) {
    list_.bar().setEnd([this](int step) {
      if (step > 0) newBelow();
    });
    list_.setPlainOnClose(true);
    list_.on(rt::key::F2, [this] { shell::waitForPrinter(s_); });
    list_.on(rt::key::Up, [this] { stepList(-1); });
    list_.on(rt::key::Down, [this] { stepList(1); });
    list_.on(rt::key::Enter, [this] { edit(); });
  }

  void run() {
    day_.fec = s_.t.clock().today();
    drawLayout();
    s_.t.areas().select(kAreaMovements);
    if (!shell::useIndexed(s_, "INGR_GAS", {"IGFECHA"})) return;
    s_.t.areas().select(kAreaItems);
    if (!shell::useIndexed(s_, "TAB_RENG", {"TCODIGO"})) return;
    s_.t.areas().select(kAreaMovements);
    day_.linea = kMoveFirstRow;
    chooseSellerAndDate();
    if (!seekDay(s_, day_)) {
      day_.linea = kMoveFirstRow;
      if (enterMovement(s_, day_, true) == EntryEnd::Abandoned) return;
    }
    list();
  }

 private:
  rt::WorkArea& movements() { return s_.t.areas().area(kAreaMovements); }

  void drawLayout() {
    shell::ventWindow(s_, 1, 11, 21, 58, " Actualizar INGRESOS y GASTOS ");
    const std::string line = "\xc7" + std::string(45, '\xc4');
    scr_.write(3, 12, "N\xa3mero vendedor(a) :");
    scr_.write(6, 11, line);
    scr_.write(18, 11, line);
    scr_.write(4, 12, "Fecha de hoy :");
    scr_.write(19, 26, "Total :");
    scr_.write(4, 28, day_.fec.dmy(), rt::firstPairAttr(s_.g.colrvent));
    scr_.write(5, 12, " Cod \xb3  Descripci\xa2n  \xb3  Ingreso  \xb3   Gasto   ", rt::firstPairAttr(s_.g.colpromt));
    scr_.write(19, 34, std::string(11, ' '));
    scr_.write(19, 46, std::string(11, ' '));
    scr_.write(6, 57, "\x1e");
    scr_.write(18, 57, "\x1f");
    for (int row = kMoveFirstRow; row <= kMoveLastRow; ++row) scr_.write(row, 57, "\xb0");
    scr_.write(20, 34, "  Saldo :              ", rt::firstPairAttr(s_.g.colvauxi));
  }

  // The seller is kept as wide as VENDEDOR, so that the manager can choose any seller.
  void chooseSellerAndDate() {
    s_.g.nomb_ven = sellerField(movements(), s_.g.nven);
    if (s_.g.tipo_user != "GERENTE") {
      scr_.write(3, 33, s_.g.nomb_ven, rt::firstPairAttr(s_.g.colrvent));
      return;
    }
    Value seller = Value::text(s_.g.nomb_ven);
    Value date = Value::date(day_.fec);
    rt::forms::FormInput& f = s_.t.forms();
    f.add(Field::over(3, 33, "NOMB_VEN", seller, "@!"));
    f.add(Field::over(4, 28, "FEC", date));
    shell::keyLine(s_, "N\xa3mero de vendedor(a) y fecha  [\x18\x19] Campo  [Enter] Sigue a sus movimientos");
    f.read(kProcedure);
    s_.g.nomb_ven = seller.asText();
    day_.fec = date.asDate();
  }

  void list() {
    s_.t.areas().select(kAreaMovements);
    day_.linea = kMoveFirstRow;
    writeMovementRows(s_, day_);
    day_.linea = kMoveFirstRow;
    seekDay(s_, day_);
    list_.run();
  }

  // The movement on the day's row, in colpromt with the totals, the position and the cursor
  // beside it, or plain.
  void drawBar(bool on) {
    if (!on) {
      writeMovementRow(s_, day_, rt::firstPairAttr(s_.g.colvent), false);
      return;
    }
    s_.t.areas().select(kAreaMovements);
    shell::keyLine(s_, kListKeys);
    writeMovementRow(s_, day_, rt::firstPairAttr(s_.g.colpromt), false);
    writeCashTotals(s_, day_);
    writePositionBar(s_);
    scr_.setCursor(day_.linea, 12);
    scr_.setColour(s_.g.colvent);
  }

  // The list's row is the day's row, which the entry and the painting move as well.
  void stepList(int step) {
    list_.bar().setRow(day_.linea);
    list_.bar().step(step);
    day_.linea = list_.bar().row();
  }

  // The next or the previous movement of the date and seller; at the ends the record stays.
  bool move(int step) {
    rt::WorkArea& a = movements();
    const uint32_t rec = a.recno();
    a.skip(step);
    if ((step < 0 && a.bof()) || !isMovementOf(a, day_.fec, s_.g.nomb_ven)) {
      a.goTo(rec);
      return false;
    }
    return true;
  }

  // Down past the last movement: a new one entered on the row below.
  void newBelow() {
    rt::WorkArea& a = movements();
    const uint32_t rec = a.recno();
    list_.bar().shift(1);
    day_.linea = list_.bar().row();
    if (enterMovement(s_, day_, false) == EntryEnd::Abandoned) {
      s_.t.areas().select(kAreaMovements);
      a.goTo(rec);
    }
    list_.bar().setRow(day_.linea);  // one up again when the entry was left
  }

  // The description and the amount of the item's type, edited while the record is locked; the
  // change is committed and the lock released right after.
  void edit() {
    s_.t.areas().select(kAreaMovements);
    rt::WorkArea& a = movements();
    shell::lockRecordWaiting(s_);
    const bool income = itemType(s_, a.field("CODIGO").asText()) == "I";
    const char* field = income ? "MONTO_INGR" : "MONTO_GAST";
    Value desc = a.field("DESCRIPCIO");
    Value amount = a.field(field);
    rt::forms::FormInput& f = s_.t.forms();
    shell::keyLine(s_, kEditKeys);
    f.add(Field::over(day_.linea, 18, "DESCRIPCIO", desc, "@!"));
    f.add(Field::over(day_.linea, income ? 34 : 46, field, amount, kListAmount,
                      [this, &amount] { return positiveAmount(s_, amount); }));
    f.read(kProcedure);
    a.setField("DESCRIPCIO", desc);
    if (const rt::Money m = fieldAmount(amount); m > rt::Money()) a.setAmount(field, m);
    a.commit();
    a.unlock();
  }

  shell::Session& s_;
  rt::Screen& scr_;
  CashDay day_;
  rt::menus::ListBox list_;
};

}  // namespace

void editCashMovements(shell::Session& s) {
  shell::runScreenClosingTables(s, [&] { MovementsScreen(s).run(); });
}

}  // namespace cash
