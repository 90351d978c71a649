// The receiving phone numbers: browsing the table, changing a record and adding one.
#include "exchange/phonenumbers.h"

#include <string>

#include "runtime/forms/field.h"
#include "runtime/keys/keys.h"
#include "runtime/menus/listbox.h"
#include "runtime/screen/colour.h"
#include "runtime/value/text.h"
#include "shell/screenscope.h"
#include "shell/waitred.h"
#include "shell/windows.h"

namespace exchange {
namespace {

using rt::Value;
using rt::forms::Exit;

// The procedure name given to every form read on this screen.
constexpr const char* kProcedure = "TELEFONO";
constexpr int kFirstRow = 7;
constexpr int kLastRow = 17;
// Eleven rows, 7 to 17; add() compares the record count against it.
constexpr int kListRows = kLastRow - kFirstRow + 1;
// Widths of the blank values that a new record's number and name start from.
constexpr int kNumberWidth = 44;
constexpr int kNameWidth = 20;

// The list box steps through TELEFONO's records on the current work area. Each row is drawn from
// whatever record is current, so the current record is always the one under the bar.
class PhoneScreen {
 public:
  explicit PhoneScreen(shell::Session& s)
      : s_(s),
        scr_(s.t.screen()),
        list_(scr_, s.t.keyboard(), {kFirstRow, 5, kLastRow, 69},
              [this](int step) { return rt::menus::stepRecord(table(), step); },
              [this](int row, bool on) { drawRow(row, on); }) {
    // Moving past either end of the list rings the bell and nothing else.
    list_.bar().setEnd([this](int) { s_.t.sound().bell(); });
    list_.on(rt::key::Enter, [this] { change(); });
    list_.on(rt::key::Ins, [this] { add(); });
  }

  void run() {
    drawLayout();
    // The frame is drawn before the open, so a failed open leaves the empty frame and ends the
    // screen.
    if (!s_.t.use("TELEFONO", rt::OpenMode::Shared)) return;
    rt::WorkArea& t = table();
    // With an empty table the first record is asked for; if that ends the screen, the list never
    // runs.
    if (t.recCount() == 0 && !firstEntry()) return;
    list();
    list_.run();
  }

 private:
  rt::WorkArea& table() { return s_.t.areas().current(); }
  uint8_t colvent() const { return rt::firstPairAttr(s_.g.colvent); }

  void drawLayout() {
    shell::ventWindow(s_, 3, 4, 20, 71, "Tabla de Vendedores");
    const std::string separator = "\xc3" + std::string(66, '\xc4') + "\xb4";
    scr_.write(18, 4, separator, colvent());
    scr_.write(5, 5,
               std::string(19, ' ') + "N\xa3mero" + std::string(19, ' ') + "\xb3      NOMBRE         ",
               rt::firstPairAttr(s_.g.colpromt));
    scr_.write(6, 4, separator, colvent());
  }

  // The table had no record: the first one is asked for. False when the screen ends.
  bool firstEntry() {
    Value number = Value::text(std::string(kNumberWidth, ' '));
    Value name = Value::text(std::string(kNameWidth, ' '));
    if (editOne(19, 5, "NUMERO", number) == Exit::Escape) return false;
    // A number whose characters 1 to 34 are blank ends the screen with nothing appended.
    if (rt::trim(rt::substr(number.asText(), 1, 34)).empty()) return false;
    // How this read ends is not checked, so the name is stored even after Esc.
    editOne(19, 51, "DESCRIPCIO", name);
    rt::WorkArea& t = table();
    if (!t.append()) return false;
    store(number, name);
    return true;
  }

  // Reads a single field with the "@!" picture and an optional check, and returns how the read
  // ended.
  Exit editOne(int row, int col, const char* var, Value& v, rt::forms::Field::Check valid = {}) {
    rt::forms::FormInput& f = s_.t.forms();
    f.add(rt::forms::Field::over(row, col, var, v, "@!", std::move(valid)));
    f.read(kProcedure);
    return f.lastExit();
  }

  void store(const Value& number, const Value& name) {
    rt::WorkArea& t = table();
    t.setField("NUMERO", number);
    t.setField("DESCRIPCIO", name);
    t.commit();
  }

  // The rows from the current record on, then back to it on the first row.
  void list() {
    rt::WorkArea& t = table();
    // Listing moves the record pointer, so the start record is restored afterwards and the bar is
    // put on the first row to match it.
    const uint32_t start = t.recno();
    for (int row = kFirstRow; row <= kLastRow && !t.eof(); ++row, t.skip())
      scr_.write(row, 5, t.field("NUMERO").asText() + " " + t.field("DESCRIPCIO").asText(), colvent());
    t.goTo(start);
    list_.bar().toTop();
  }

  void drawRow(int row, bool on) {
    rt::WorkArea& t = table();
    const uint8_t attr = on ? rt::firstPairAttr(s_.g.colpromt) : colvent();
    scr_.write(row, 5, t.field("NUMERO").asText(), attr);
    scr_.write(row, 51, t.field("DESCRIPCIO").asText(), attr);
    // The cursor rests at the start of the highlighted row.
    if (on) scr_.setCursor(row, 5);
  }

  // Enter: the highlighted record's number and name edited and written under its lock.
  void change() {
    rt::WorkArea& t = table();
    // The whole screen is saved so the row 18 label and the row 19 edits disappear on every way
    // out.
    const std::string saved = scr_.saveAll();
    scr_.write(18, 38, "Modificando", rt::firstPairAttr(s_.g.colrvent));
    Value number = t.field("NUMERO");
    Value name = t.field("DESCRIPCIO");
    // Esc on the number abandons the change. Esc or Up on the name returns to the number, and the
    // name's check rejects a blank name.
    for (;;) {
      if (editOne(19, 5, "NUMERO", number) == Exit::Escape) {
        scr_.restoreAll(saved);
        return;
      }
      const Exit x = editOne(19, 51, "DESCRIPCIO", name, [&name] { return !rt::trim(name.asText()).empty(); });
      if (x != Exit::Escape && x != Exit::Up) break;
    }
    // Waits for the record lock; it is released once both fields are written and committed.
    shell::lockRecordWaiting(s_);
    store(number, name);
    t.unlock();
    scr_.restoreAll(saved);
  }

  // Ins: a new record appended; it becomes the highlighted one while the list has room below.
  void add() {
    rt::WorkArea& t = table();
    // The bar row and record are kept so that an abandoned or failed add restores them.
    const int keptRow = list_.bar().row();
    const uint32_t keptRecord = t.recno();
    const std::string saved = scr_.saveAll();
    scr_.write(18, 39, "A\xa4" "adiendo", rt::firstPairAttr(s_.g.colrvent));
    Value number = Value::text(std::string(kNumberWidth, ' '));
    Value name = Value::text(std::string(kNameWidth, ' '));
    for (;;) {
      const Exit x = editOne(19, 5, "NUMERO", number);
      // Here blank means characters 1 to 20, which abandons the add.
      if (x == Exit::Escape || rt::trim(rt::substr(number.asText(), 1, 20)).empty()) {
        t.goTo(keptRecord);
        scr_.restoreAll(saved);
        return;
      }
      // The typed number stays shown in the get colour while the name is read.
      scr_.write(19, 5, number.asText(), rt::firstPairAttr(s_.g.colget));
      const Exit y = editOne(19, 51, "DESCRIPCIO", name);
      if (y != Exit::Escape && y != Exit::Up) break;
    }
    if (t.append()) {
      store(number, name);
      // The bar moves one row down only when it is not on the last row and the records fit in the
      // list; otherwise the pointer returns to the kept record, so the bar stays on it.
      if (keptRow < kLastRow && t.recCount() < kListRows) {
        list_.bar().setRow(keptRow + 1);
      } else {
        t.goTo(keptRecord);
      }
    } else {
      // A failed append stores nothing and keeps the former record current.
      t.goTo(keptRecord);
    }
    scr_.restoreAll(saved);
  }

  shell::Session& s_;
  rt::Screen& scr_;
  rt::menus::ListBox list_;
};

}  // namespace

void editPhoneNumbers(shell::Session& s) {
  shell::runScreenClosingTables(s, [&] { PhoneScreen(s).run(); });
}

}  // namespace exchange
