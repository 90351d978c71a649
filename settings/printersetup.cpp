// The printer set-up menu over the model table IMPRESOR: a model copied into the printer globals,
// its two set-up strings, the port, the feed and the margin adjusted, "Guardar configuración"
// storing them in the model record and the settings file, Esc reading the file back. A set-up
// string or a model's code outside the printer code language, and a model whose port the program
// does not know, are refused with a message; so are such values in the settings file when it is read.
#include "settings/printersetup.h"

#include <optional>
#include <string>
#include <vector>

#include "runtime/expr/keyfuncs.h"
#include "runtime/forms/field.h"
#include "runtime/fs/fs.h"
#include "runtime/menus/lightbar.h"
#include "runtime/screen/colour.h"
#include "runtime/value/text.h"
#include "shell/beeps.h"
#include "shell/namedvalues.h"
#include "shell/printervalues.h"
#include "shell/waitred.h"
#include "shell/windows.h"

namespace settings {
namespace {

constexpr int kValueCol = 34;
constexpr int kModelRows = 12;  // rows 10 to 21 of the model list

// Shows `message` under the set-up window for a moment (or until a key), with the double beep.
void refuse(shell::Session& s, const std::string& message) {
  doubleBeep(s);
  rt::Screen& scr = s.t.screen();
  const std::string saved = scr.saveAll();
  shell::openWindow(s, 19, 10, 21, 70, {}, {}, s.g.colvauxi);
  scr.write(20, 12, rt::padRight(message, 57));
  s.t.keyboard().wait(4);
  scr.restoreAll(saved);
}

class PrinterSetup {
 public:
  explicit PrinterSetup(shell::Session& s) : s_(s), a_(s.t.areas().current()) {}
  void run();

 private:
  void draw();
  void chooseModel();
  void editString(int row, std::string& value);
  void choosePort();
  void editNumber(int row, double& value);
  void save();
  std::string text(const char* field) const { return a_.field(field).asText(); }

  shell::Session& s_;
  rt::WorkArea& a_;
  std::optional<uint32_t> model_;  // record of the current model
};

void PrinterSetup::draw() {
  rt::Screen& scr = s_.t.screen();
  const shell::Globals& g = s_.g;
  const uint8_t value = rt::firstPairAttr(g.colrvent);
  scr.write(8, kValueCol, rt::padRight(g.init_imp, 25), value);
  scr.write(10, kValueCol, rt::padRight(g.init_l01, 30), value);
  scr.write(11, kValueCol, rt::padRight(g.init_l02, 30), value);
  scr.write(12, kValueCol, rt::padRight(g.init_pto, 4), value);
  scr.write(14, kValueCol, rt::padLeft(std::to_string(static_cast<int>(g.init_sal)), 2), value);
  scr.write(15, kValueCol, rt::padLeft(std::to_string(static_cast<int>(g.init_mar)), 2), value);
  const uint8_t line = rt::firstPairAttr(g.colbvent);
  for (int row : {9, 13, 16}) scr.write(row, 11, std::string(59, '\xc4'), line);
}

void PrinterSetup::chooseModel() {
  rt::Screen& scr = s_.t.screen();
  shell::ventWindow(s_, 8, 35, 22, 66, "Impresora");
  rt::menus::LightBar bar(scr, s_.t.keyboard());
  std::vector<uint32_t> records;
  int start = 1;
  for (a_.goTop(); !a_.eof() && static_cast<int>(records.size()) < kModelRows; a_.skip()) {
    const int row = 10 + static_cast<int>(records.size());
    records.push_back(a_.recno());
    if (model_ && *model_ == a_.recno()) start = static_cast<int>(records.size());
    scr.write(row, 37, rt::expr::NTOS(a_.recno(), 2));
    bar.add(row, 40, text("IMPRESORA"));
  }
  const int chosen = bar.choose(start, "SET_PRIN");
  if (chosen < 1) return;
  a_.goTo(records[static_cast<size_t>(chosen - 1)]);
  // A model whose codes are outside the printer code language is not taken: nothing a table
  // holds is ever evaluated as anything else.
  for (const char* field : {"INIT_LIN01", "INIT_LIN02", "LET_NORMAL", "LET_NEGRA", "LET_GRANDE", "LET_XGRAND"}) {
    if (!shell::isPrinterCode(text(field))) {
      refuse(s_, "Impresora rechazada: " + std::string(field) + " no es un c\xa2" "digo v\xa0lido");
      return;
    }
  }
  // Nor a model whose port is not one the program knows: any other name would be a file in the
  // data directory.
  if (!shell::isKnownPort(text("PUERTO"))) {
    refuse(s_, "Impresora rechazada: puerto " + rt::trim(text("PUERTO")).substr(0, 10) + " desconocido");
    return;
  }
  shell::Globals& g = s_.g;
  model_ = a_.recno();
  g.init_imp = text("IMPRESORA");
  g.init_l01 = text("INIT_LIN01");
  g.init_l02 = text("INIT_LIN02");
  g.init_pto = text("PUERTO");
  g.init_tic = a_.field("TICKETS").asLogical();
  g.init_nor = text("LET_NORMAL");
  g.init_neg = text("LET_NEGRA");
  g.init_gra = text("LET_GRANDE");
  g.init_xgr = text("LET_XGRAND");
}

void PrinterSetup::editString(int row, std::string& value) {
  rt::Value v = rt::Value::text(rt::padRight(value, 30));
  rt::forms::FormInput& forms = s_.t.forms();
  forms.add(rt::forms::Field::over(row, kValueCol, "INIT_L0" + std::to_string(row - 9), v));
  forms.read("SET_PRIN");
  if (shell::isPrinterCode(v.asText())) {
    value = v.asText();
  } else {
    refuse(s_, "Comando rechazado: s\xa2lo textos, CHR(n) y +");
  }
  forms.show(row, kValueCol, rt::Value::text(rt::padRight(value, 30)), "", rt::firstPairAttr(s_.g.colrvent));
}

void PrinterSetup::choosePort() {
  shell::ventWindow(s_, 12, 34, 18, 41, "Puerto");
  rt::menus::LightBar bar(s_.t.screen(), s_.t.keyboard());
  const char* ports[] = {"LPT1", "LPT2", "COM1", "COM2"};
  for (int i = 0; i < 4; ++i) bar.add(14 + i, 36, ports[i]);
  const int chosen = bar.choose(1, "SET_PRIN");
  if (chosen > 0) s_.g.init_pto = ports[chosen - 1];
}

void PrinterSetup::editNumber(int row, double& value) {
  rt::Value v = rt::Value::number(value);
  rt::forms::FormInput& forms = s_.t.forms();
  forms.add(rt::forms::Field::over(row, kValueCol, row == 14 ? "INIT_SAL" : "INIT_MAR", v, "99"));
  forms.read("SET_PRIN");
  value = v.asNumber();
}

void PrinterSetup::save() {
  a_.goTo(*model_);
  shell::lockRecordWaiting(s_);
  const shell::Globals& g = s_.g;
  a_.setField("PUERTO", rt::Value::text(g.init_pto));
  a_.setField("INIT_LIN01", rt::Value::text(g.init_l01));
  a_.setField("INIT_LIN02", rt::Value::text(g.init_l02));
  s_.t.areas().commitAll();
  savePrinterSettings(s_);
}

void PrinterSetup::run() {
  shell::Globals& g = s_.g;
  if (!rt::fs::exists(s_.t.names(), g.impresor)) {
    g.init_imp = std::string(25, ' ');
    g.init_pto = "LPT1";
    g.init_sal = 5;
    g.init_mar = 5;
    g.init_tic = false;
    g.init_l01 = std::string(30, ' ');
    g.init_l02 = std::string(30, ' ');
    savePrinterSettings(s_);
  } else {
    shell::restoreNamedValues(s_, g.impresor);
    if (a_.locate([this] { return rt::textEquals(text("IMPRESORA"), s_.g.init_imp); })) model_ = a_.recno();
  }
  rt::Screen& scr = s_.t.screen();
  shell::ventWindow(s_, 6, 10, 18, 70, "Instalar Impresora");
  const std::string saved = scr.saveAll();
  int item = 1;
  for (;;) {
    scr.restoreAll(saved);
    draw();
    rt::menus::LightBar bar(scr, s_.t.keyboard());
    bar.add(8, 12, "          Impresora :");
    bar.add(10, 12, "Comando de inicio 1 :");
    bar.add(11, 12, "Comando de inicio 2 :");
    bar.add(12, 12, "             Puerto :");
    bar.add(14, 12, "Salto de p\xa0g.ticket :");
    bar.add(15, 12, " Margen izq. ticket :");
    bar.add(17, 12, "Guardar configuraci\xa2n");
    const int chosen = bar.choose(item, "SET_PRIN");
    if (chosen == 0) {
      shell::restoreNamedValues(s_, g.impresor);
      s_.t.areas().closeAll();
      return;
    }
    item = chosen;
    switch (chosen) {
      case 1: chooseModel(); break;
      case 2: if (model_) editString(10, g.init_l01); break;
      case 3: if (model_) editString(11, g.init_l02); break;
      case 4: if (model_) choosePort(); break;
      case 5: editNumber(14, g.init_sal); break;
      case 6: editNumber(15, g.init_mar); break;
      case 7:
        if (model_) {
          save();
          return;
        }
        break;
      default: break;
    }
  }
}

}  // namespace

rt::memfile::Result savePrinterSettings(shell::Session& s) {
  const shell::Globals& g = s.g;
  rt::Variables vars;
  vars.set("INIT_IMP", rt::Value::text(rt::padRight(g.init_imp, 25)));
  vars.set("INIT_PTO", rt::Value::text(g.init_pto));
  vars.set("INIT_SAL", rt::Value::number(g.init_sal));
  vars.set("INIT_MAR", rt::Value::number(g.init_mar));
  vars.set("INIT_TIC", rt::Value::logical(g.init_tic));
  vars.set("INIT_L01", rt::Value::text(g.init_l01));
  vars.set("INIT_L02", rt::Value::text(g.init_l02));
  vars.set("INIT_NOR", rt::Value::text(g.init_nor));
  vars.set("INIT_NEG", rt::Value::text(g.init_neg));
  vars.set("INIT_GRA", rt::Value::text(g.init_gra));
  vars.set("INIT_XGR", rt::Value::text(g.init_xgr));
  rt::memfile::Result r = rt::memfile::save(s.t.names(), g.impresor, vars, "INIT_???");
  if (!r.ok) s.t.errors().show(rt::Error("No se grab\xa2 la configuraci\xa2n de la impresora", r.reason));
  return r;
}

void setUpPrinter(shell::Session& s) {
  s.t.areas().select(1);
  // Shared: the model table serves every terminal's printer set-up.
  if (!s.t.use("IMPRESOR", rt::OpenMode::Shared)) return;
  PrinterSetup(s).run();
}

}  // namespace settings
