// The lottery table screen: one lottery at a time, added after its fields or changed under the
// lock of its record, each field read on its own with the moves of the table of Up and Esc.
#include "config/lotteries.h"

#include <array>
#include <string>

#include "config/groups.h"
#include "dictionary/keys.h"
#include "runtime/forms/field.h"
#include "runtime/keys/keys.h"
#include "runtime/menus/lightbar.h"
#include "runtime/screen/colour.h"
#include "runtime/value/text.h"
#include "shell/confirm.h"
#include "shell/indexedopen.h"
#include "shell/screenscope.h"
#include "shell/windows.h"

namespace config {
namespace {

using rt::Value;
using rt::forms::Exit;

constexpr int kValueCol = 31;
constexpr int kStatusRow = 8;
constexpr int kStatusCol = 36;
constexpr const char* kProcedure = "AM_LOTER";
constexpr const char* kNamePicture = "XXXXXXXXXXXXXX\xb3XXXXXXXXXXXXXXX";

constexpr std::array<const char*, 7> kDayFields = {"LUNES",   "MARTES", "MIERCOLES", "JUEVES",
                                                   "VIERNES", "SABADO", "DOMINGO"};
constexpr std::array<const char*, 7> kDayNames = {"Lun", "Mar", "Mie", "Jue", "Vie", "Sab", "Dom"};

// The entry values: they live for the whole visit, so a new lottery starts from the last ones.
struct Entry {
  Value code = Value::text("   ");
  Value name = Value::text(std::string(30, ' '));
  Value block = Value::text("N");
  Value porc = Value::number(0);
  Value opens = Value::text(std::string(6, ' '));
  Value closes = Value::text(std::string(6, ' '));
  Value layoff = Value::text("N");
  Value porcLayoff = Value::number(0);
  std::array<std::string, 7> days{"S", "S", "S", "S", "S", "S", "S"};
};

// Where the field loop of one lottery ends.
enum class Outcome { BackToCode, Days };

class LotteryScreen {
 public:
  explicit LotteryScreen(shell::Session& s) : s_(s), scr_(s.t.screen()) {}

  void run() {
    s_.t.areas().closeAll();
    shell::ventWindow(s_, 5, 10, 21, 70, "A\xa4" "adir/Modificar Loterias");
    s_.t.areas().select(1);
    if (!shell::useIndexed(s_, "LOTERIAS", {"LOTERIAS", "HORA"})) return;
    drawLabels();
    const std::string saved = scr_.saveAll();
    rt::WorkArea& a = s_.t.areas().area(1);

    for (;;) {
      scr_.write(kStatusRow, kStatusCol, std::string(21, ' '), scr_.currentAttr());
      if (ask(8, e_.code, "LOTERIA", "!!!") == Exit::Escape) break;
      if (rt::trim(e_.code.asText()).empty()) continue;
      showValue(8, e_.code.asText());

      const bool adding = !a.seek(rt::Value::text(dictionary::lotteryKey(e_.code.asText())));
      if (adding) {
        status("... Nueva Loter\xa1" "a    ");
      } else if (!a.lock()) {
        status("Registro en uso ...");
        s_.t.keyboard().wait(2);
        scr_.restoreAll(saved);
        continue;
      } else {
        status("... Modificar Loter\xa1" "a");
        load(a);
      }

      if (editFields(a, adding) == Outcome::BackToCode) {
        if (!adding) a.unlock();
        continue;
      }
      if (adding) {
        e_.days.fill("S");
      } else {
        for (size_t d = 0; d < kDayFields.size(); ++d) e_.days[d] = a.field(kDayFields[d]).asText();
      }
      dayMenu();
      if (shell::confirmYesNo(s_, 19, 23)) save(a, adding);
      if (!adding) a.unlock();
      scr_.restoreAll(saved);
    }
  }

 private:
  void drawLabels() {
    static const std::array<const char*, 9> labels = {
        "         Loter\xa1" "a :", "          Nombre :", "Bloquear ganador?:",
        "   % de comisi\xa2n :",   "Hora de apertura :", "Hora de cierre   :",
        "Activa descarga? :",     " % com. descarga :", "Juega los d\xa1" "as ->  "};
    for (size_t i = 0; i < labels.size(); ++i) s_.t.say(8 + static_cast<int>(i), 12, labels[i]);
    scr_.write(16, kValueCol, "Lun\xb3Mar\xb3Mie\xb3Jue\xb3Vie\xb3Sab\xb3" "Dom", rt::firstPairAttr(s_.g.colpromt));
  }

  void status(const std::string& text) { scr_.write(kStatusRow, kStatusCol, text, scr_.currentAttr()); }

  void showValue(int row, const std::string& text) {
    scr_.write(row, kValueCol, text, rt::firstPairAttr(s_.g.colrvent));
  }

  // Reads one field as a form of its own at column 31 of `row`; returns how it was left.
  Exit ask(int row, Value& v, const char* name, const char* picture, rt::forms::Field::Check valid = {}) {
    rt::forms::FormInput& f = s_.t.forms();
    f.add(rt::forms::Field::over(row, kValueCol, name, v, picture, std::move(valid)));
    f.read(kProcedure);
    return f.lastExit();
  }

  static rt::forms::Field::Check yesNo(const Value& v) {
    return [&v] { return v.asText() == "S" || v.asText() == "N"; };
  }

  static std::string siNo(const Value& v) { return v.asText() == "S" ? "Si" : "No"; }

  // The entry values of the lottery under the record (the flags as "S" or "N").
  void load(rt::WorkArea& a) {
    e_.name = Value::text(a.field("NOMBRE").asText());
    e_.block = Value::text(a.field("BLOQUEADO").asLogical() ? "S" : "N");
    e_.porc = Value::number(a.field("PORC_VENTA").asNumber());
    e_.opens = Value::text(a.field("HORA_APERT").asText());
    e_.closes = Value::text(a.field("HORA_CIERR").asText());
    e_.layoff = Value::text(a.field("LIMITA_CUP").asLogical() ? "S" : "N");
    e_.porcLayoff = Value::number(a.field("PORC_DESCA").asNumber());
  }

  // The fields from the name to the lay-off commission; Up and Esc move as each field wants.
  Outcome editFields(rt::WorkArea& a, bool adding) {
    enum Step { Name, Block, Porc, Opens, Closes, Layoff, PorcLayoff, Done };
    // Up from the commission or the times: back to the block flag (adding) or to the name,
    // with the stored values again (changing).
    auto upToFlagOrName = [&]() {
      if (adding) return Block;
      load(a);
      return Name;
    };
    Step step = Name;
    while (step != Done) {
      Exit x;
      switch (step) {
        case Name:
          x = ask(9, e_.name, "NOMBRE", kNamePicture);
          showValue(9, rt::forms::transform(e_.name, kNamePicture));
          if (x == Exit::Up || x == Exit::Escape) return Outcome::BackToCode;
          step = Block;
          break;
        case Block:
          x = ask(10, e_.block, "BLOQUEADO", "!", adding ? yesNo(e_.block) : rt::forms::Field::Check{});
          showValue(10, adding ? siNo(e_.block) : e_.block.asText());
          if (x == Exit::Up) {
            if (!adding) load(a);
            step = Name;
          } else {
            step = Porc;  // Esc too: the flag keeps its value
          }
          break;
        case Porc:
        case Opens:
        case Closes: {
          const int row = step == Porc ? 11 : step == Opens ? 12 : 13;
          Value& v = step == Porc ? e_.porc : step == Opens ? e_.opens : e_.closes;
          const char* picture = step == Porc ? "999" : "99:99!";
          x = ask(row, v, step == Porc ? "PORC_VENTA" : step == Opens ? "HORA_APERT" : "HORA_CIERR", picture);
          showValue(row, step == Porc ? rt::forms::transform(v, picture) : v.asText());
          if (x == Exit::Escape) return Outcome::BackToCode;
          step = x == Exit::Up ? upToFlagOrName() : static_cast<Step>(step + 1);
          break;
        }
        case Layoff:
          x = ask(14, e_.layoff, "LIMITA_CUP", "!", yesNo(e_.layoff));
          showValue(14, siNo(e_.layoff));
          if (x == Exit::Escape) return Outcome::BackToCode;
          step = e_.layoff.asText() == "S" ? PorcLayoff : Done;
          break;
        case PorcLayoff:
          ask(15, e_.porcLayoff, "PORC_DESCA", "999");  // every way out goes on to the days
          showValue(15, rt::forms::transform(e_.porcLayoff, "999"));
          step = Done;
          break;
        case Done:
          break;
      }
    }
    return Outcome::Days;
  }

  void showDays() {
    for (size_t d = 0; d < e_.days.size(); ++d)
      scr_.write(17, kValueCol + 4 * static_cast<int>(d), e_.days[d] == "S" ? "Si" : "No",
                 rt::firstPairAttr(s_.g.colrvent));
  }

  // The day menu: each choice turns a day's flag over; Esc alone ends it.
  void dayMenu() {
    int start = 1;
    for (;;) {
      showDays();
      scr_.setColour(s_.g.colpromt);
      rt::menus::LightBar bar(scr_, s_.t.keyboard());
      bar.setWrap(true);
      for (size_t d = 0; d < kDayNames.size(); ++d) bar.add(16, kValueCol + 4 * static_cast<int>(d), kDayNames[d]);
      const int choice = bar.choose(start, kProcedure);
      scr_.setColour(s_.g.colvent);
      if (choice == 0) return;
      std::string& flag = e_.days[static_cast<size_t>(choice - 1)];
      flag.assign(1, flag == "S" ? 'N' : 'S');
      start = choice;
    }
  }

  // Writes the lottery: a new record (it comes locked and is released here) or the locked one.
  void save(rt::WorkArea& a, bool adding) {
    if (adding) {
      if (!a.append()) return;
      a.setField("LOTERIA", e_.code);
    }
    a.setField("NOMBRE", e_.name);
    a.setField("PORC_VENTA", e_.porc);
    a.setField("PORC_DESCA", e_.porcLayoff);
    a.setField("HORA_APERT", e_.opens);
    a.setField("HORA_CIERR", e_.closes);
    a.setField("BLOQUEADO", Value::logical(e_.block.asText() == "S"));
    a.setField("LIMITA_CUP", Value::logical(e_.layoff.asText() == "S"));
    for (size_t d = 0; d < kDayFields.size(); ++d) a.setField(kDayFields[d], Value::text(e_.days[d]));
    s_.t.areas().commitAll();
    if (adding) a.unlock();
  }

  shell::Session& s_;
  rt::Screen& scr_;
  Entry e_;
};

}  // namespace

void editLotteries(shell::Session& s) {
  shell::runScreenClosingTables(s, [&] { LotteryScreen(s).run(); });
}

}  // namespace config
