// The line-item editor: its window, the list, and the entry line for adding and changing items.
#include "cash/lineitems.h"

#include "cash/itemlist.h"
#include "cash/itemstore.h"
#include "runtime/keys/keys.h"
#include "runtime/screen/colour.h"
#include "runtime/value/text.h"
#include "shell/indexedopen.h"
#include "shell/keyline.h"
#include "shell/screenscope.h"
#include "shell/windows.h"

namespace cash {
namespace {

using rt::Value;
using rt::forms::Exit;
using rt::forms::Field;

constexpr const char* kProcedure = "TAB_RENG";
constexpr int kEntryRow = 19;

// What the status line says in the list and in the entry line.
constexpr const char* kListKeys = "[Ins] A\xa4" "adir  [Enter] Modificar  [\x18\x19] Mover  [Esc] Salir";
constexpr const char* kEntryKeys =
    "C\xa2" "digo, descripci\xa2n y tipo T: I ingreso, G gasto  [Enter] Sigue  [Esc] Vuelve";

class LineItemEditor {
 public:
  explicit LineItemEditor(shell::Session& s) : s_(s), scr_(s.t.screen()), list_(s) {}

  void run() {
    shell::ventWindow(s_, 3, 32, 20, 56, "Tabla de Renglones");
    shell::drawFrameSeparator(s_, 18, 32, 56);
    if (!shell::useIndexed(s_, "TAB_RENG", {"TCODIGO", "TDESCRIP"})) return;
    drawItemHeadings(s_);
    list_.setRow(kItemFirstRow);
    if (area().recCount() == 0 && !firstEntry()) return;
    list_.draw();
    shell::keyLine(s_, kListKeys);
    rt::menus::ListBox& box = list_.box();
    box.on(rt::key::Enter, [this] {
      change();
      shell::keyLine(s_, kListKeys);
    });
    box.on(rt::key::Ins, [this] {
      add();
      shell::keyLine(s_, kListKeys);
    });
    box.run();
  }

 private:
  rt::WorkArea& area() { return s_.t.areas().current(); }

  void blankEntry() {
    code_ = Value::text("   ");
    desc_ = Value::text(std::string(15, ' '));
    type_ = Value::text(" ");
  }

  ItemValues entry() const {
    return {code_.asText(), desc_.asText(), type_.asText()};
  }

  Exit askCode() {
    rt::forms::FormInput& f = s_.t.forms();
    f.add(Field::over(kEntryRow, 33, "COD", code_, "@!"));
    f.read(kProcedure);
    return f.lastExit();
  }

  static bool blank(const Value& v) { return rt::trim(v.asText()).empty(); }

  // Description and type as one form; true when it ended with both valid (not abandoned).
  bool askRest() {
    rt::forms::FormInput& f = s_.t.forms();
    f.add(Field::over(kEntryRow, 37, "DESC", desc_, "@!", [this] {
      if (!blank(desc_)) return true;
      shell::whyLine(s_, "Escriba la descripci\xa2n del rengl\xa2n.");
      return false;
    }));
    f.add(Field::over(kEntryRow, 54, "TIPO", type_, "!", [this] {
      if (validType()) return true;
      shell::whyLine(s_, "El tipo T es I (ingreso) o G (gasto).");
      return false;
    }));
    f.read(kProcedure);
    // A form left before the type was given (Up from the description) writes nothing either.
    return !rt::forms::abandons(f.lastExit()) && !blank(desc_) && validType();
  }

  bool validType() const { return type_.asText() == "I" || type_.asText() == "G"; }

  // The error window of a code another item holds, for 3 seconds or until a key.
  void codeExists() {
    s_.t.sound().bell();
    const std::string under = scr_.saveAll();
    shell::openWindow(s_, 10, 20, 14, 60, " E r r o r ", {}, s_.g.colvauxi, s_.g.coltitle, s_.g.colvauxi);
    scr_.write(12, 30, "Este c\xa2" "digo ya existe");
    s_.t.keyboard().wait(3);
    scr_.restoreAll(under);
    scr_.setColour(s_.g.colvent);
  }

  // The table is empty: the first item, or false when the user leaves (Esc or a blank code).
  bool firstEntry() {
    shell::keyLine(s_, kEntryKeys);
    blankEntry();
    for (;;) {
      if (askCode() == Exit::Escape || blank(code_)) return false;
      if (!askRest()) continue;
      const ItemWrite w = addItem(s_, entry());
      if (w == ItemWrite::Written) return true;
      if (w == ItemWrite::CodeTaken) codeExists();  // another terminal added it meanwhile
      else s_.t.sound().bell();
    }
  }

  void add() {
    const int row = list_.row();
    const uint32_t rec = area().recno();
    const std::string screen = scr_.saveAll();
    scr_.write(18, 39, "A\xa4" "adiendo", rt::firstPairAttr(s_.g.colrvent));
    scr_.setColour(s_.g.colvent);
    shell::keyLine(s_, kEntryKeys);
    blankEntry();
    bool written = false;
    while (!written) {
      if (askCode() == Exit::Escape || blank(code_)) break;
      if (area().seek(itemKey(code_.asText()))) {
        codeExists();
        continue;
      }
      if (!askRest()) continue;
      const ItemWrite w = addItem(s_, entry());
      written = w == ItemWrite::Written;
      if (w == ItemWrite::CodeTaken) codeExists();
      else if (!written) s_.t.sound().bell();
    }
    if (written && row < kItemLastRow && area().recCount() < 11) {
      list_.setRow(row + 1);  // the new record stays current
    } else {
      area().goTo(rec);
      list_.setRow(row);
    }
    scr_.restoreAll(screen);
  }

  void change() {
    rt::WorkArea& a = area();
    if (a.eof()) return;  // every record marked deleted: nothing to change
    const std::string screen = scr_.saveAll();
    scr_.write(18, 38, "Modificando", rt::firstPairAttr(s_.g.colrvent));
    scr_.setColour(s_.g.colvent);
    shell::keyLine(s_, kEntryKeys);
    const uint32_t rec = a.recno();
    code_ = a.field("CODIGO");
    desc_ = a.field("DESCRIPCIO");
    type_ = a.field("TIPO_MOVIM");
    rt::forms::FormInput& f = s_.t.forms();
    f.show(kEntryRow, 33, code_, "@!", scr_.enhancedAttr());
    f.show(kEntryRow, 37, desc_, "@!", scr_.enhancedAttr());
    f.show(kEntryRow, 54, type_, "!", scr_.enhancedAttr());
    for (;;) {
      if (askCode() == Exit::Escape) break;
      if (blank(code_)) {  // an item without a code could never be looked up
        shell::whyLine(s_, "El rengl\xa2n necesita un c\xa2" "digo.");
        continue;
      }
      const bool taken = a.seek(itemKey(code_.asText())) && a.recno() != rec;
      a.goTo(rec);
      if (taken) {
        shell::whyLine(s_, "Ese c\xa2" "digo es de otro rengl\xa2n.");
        continue;
      }
      if (!askRest()) continue;
      if (changeItem(s_, rec, entry()) == ItemWrite::Written) break;
      s_.t.sound().bell();  // another terminal gave the code to its item meanwhile
    }
    a.goTo(rec);
    scr_.restoreAll(screen);
  }

  shell::Session& s_;
  rt::Screen& scr_;
  ItemList list_;
  Value code_;
  Value desc_;
  Value type_;
};

}  // namespace

void editLineItems(shell::Session& s) {
  shell::runScreenClosingTables(s, [&] { LineItemEditor(s).run(); });
}

}  // namespace cash
