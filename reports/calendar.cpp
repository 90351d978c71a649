// The winning numbers calendar: the form for month and lottery, the month's frame and each day's
// first and second prize numbers read from NGANADOR through NGANADO2.
#include "reports/calendar.h"

#include <string>

#include "dictionary/keys.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/forms/forminput.h"
#include "runtime/screen/colour.h"
#include "runtime/value/text.h"
#include "shell/beeps.h"
#include "shell/indexedopen.h"
#include "shell/keyline.h"
#include "shell/screenscope.h"
#include "shell/timetexts.h"
#include "shell/windows.h"

namespace reports {
namespace {

using rt::Value;
using rt::forms::Exit;
using rt::forms::Field;

// Draws one month of one lottery's first and second prize numbers. run opens LOTERIAS in area 1
// and NGANADOR with the NGANADO2 index in area 2, asks the month and then an existing lottery, and
// draws the frame. drawDays then walks the days from first_, one week per band of three rows, with
// each day's cell column taken from its weekday. month_ and lottery_ are set by the questions and
// read while the days are drawn.
constexpr int kAreaLotteries = 1;
constexpr int kAreaWinners = 2;
// The left column of each day cell, Sunday first; kBarCols are the vertical bars between them.
constexpr int kCellCols[7] = {2, 12, 23, 34, 45, 56, 67};
constexpr int kBarCols[6] = {11, 22, 33, 44, 55, 66};

class Calendar {
 public:
  explicit Calendar(shell::Session& s) : s_(s), scr_(s.t.screen()) {}

  void run() {
    shell::ventWindow(s_, 10, 20, 14, 60, "N\xa3meros ganadores");
    s_.t.areas().select(kAreaLotteries);
    if (!shell::useIndexed(s_, "LOTERIAS", {"LOTERIAS"})) return;
    s_.t.areas().select(kAreaWinners);
    if (!shell::useIndexed(s_, "NGANADOR", {"NGANADO2"})) return;
    scr_.write(12, 22, "Mes/A\xa4o : ");
    scr_.write(13, 22, "Loteria : ");
    if (!askMonth() || !askLottery()) return;
    drawFrame();
    drawDays();
    shell::keyLine(s_, shell::kKeyBackToMenu);
    s_.t.keyboard().wait(0);
  }

 private:
  bool askMonth() {
    // Starts with the month blank and the current year, so the month must be typed.
    Value mesano = Value::text("   " + std::to_string(s_.t.clock().today().year()));
    rt::forms::FormInput& f = s_.t.forms();
    shell::keyLine(s_, "Mes y a\xa4o (mm/aaaa; completo pasa solo)  [Enter] Sigue  [Esc] Sale");
    // A month typed as one digit and a blank would name no month: it is asked again too.
    f.add(Field::over(12, 32, "MESANO", mesano, "99/9999", [this, &mesano] {
      const std::string m = mesano.asText().substr(0, 2);
      // Plain string comparison works on two characters: "13" is above "12", and a blank as in "1
      // " is refused.
      if (m >= "01" && m <= "12" && m.find(' ') == std::string::npos) return true;
      shell::whyLine(s_, "El mes va de 01 a 12, con sus dos cifras");
      return false;
    }));
    f.read("NUM_GANA");
    if (f.lastExit() == Exit::Escape) return false;
    const std::string text = mesano.asText();
    month_ = text.substr(0, 2);
    // "01/" before "mm/yyyy" gives the month's first day; an invalid text yields an empty date and
    // the screen ends.
    first_ = rt::Date::fromDmy("01/" + text);
    return !first_.empty();
  }

  bool askLottery() {
    Value code = Value::text("   ");
    rt::WorkArea& lotteries = s_.t.areas().area(kAreaLotteries);
    shell::keyLine(s_, "C\xa2" "digo de la loter\xa1" "a (completo, muestra sus n\xa3meros)  [Esc] Sale");
    // Repeats until the code exists in LOTERIAS or Esc is pressed.
    for (;;) {
      rt::forms::FormInput& f = s_.t.forms();
      f.add(Field::over(13, 32, "LOTERIA", code, "!!!", [this, &code] {
        if (code.asText() != "   ") return true;
        shell::whyLine(s_, "Escriba el c\xa2" "digo de una loter\xa1" "a");
        return false;
      }));
      f.read("NUM_GANA");
      if (f.lastExit() == Exit::Escape) return false;
      if (lotteries.seek(Value::text(dictionary::lotteryKey(code.asText())))) break;
      shell::doubleBeep(s_, 1);
      shell::whyLine(s_, "No existe la loter\xa1" "a " + rt::trimRight(code.asText()) + ": escriba otro c\xa2" "digo",
                     false);
    }
    lottery_ = code.asText();
    // The name is padded to 30 for the frame's title; the left-trimmed form is shown beside the
    // code.
    name_ = rt::padRight(lotteries.field("NOMBRE").asText(), 30);
    scr_.write(13, 36, rt::trimLeft(name_), rt::firstPairAttr(s_.g.colrvent));
    return true;
  }

  void drawFrame() {
    scr_.setColour(s_.g.colvent);
    const uint8_t attr = scr_.currentAttr();
    scr_.box(1, 0, 22, 77, "\xc9\xcd\xbb\xba\xbc\xcd\xc8\xba ", attr);
    shell::shadeBox(s_, 1, 0, 22, 77);
    scr_.write(2, 2, "Numeros ganadores de la loteria " + name_, attr);
    scr_.write(3, 2, shell::spanishMonth(first_) + " de " + std::to_string(first_.year()),
               rt::firstPairAttr(s_.g.colrvent));
    scr_.write(4, 1,
               " Domingo  \xb3  Lunes   \xb3  Martes  \xb3Miercoles \xb3  Jueves  \xb3 Viernes  \xb3  Sabado  ",
               rt::firstPairAttr(s_.g.colpromt));
    // Horizontal lines at rows 7, 10, 13, 16 and 19 separate the six week bands; the crossings are
    // drawn where they meet the bars.
    for (int row = 7; row <= 19; row += 3) scr_.write(row, 1, std::string(76, '\xc4'), attr);
    for (int col : kBarCols) {
      for (int row = 5; row <= 21; ++row) scr_.write(row, col, "\xb3", attr);
      for (int row = 7; row <= 19; row += 3) scr_.write(row, col, "\xc5", attr);
    }
  }

  void drawDays() {
    rt::WorkArea& winners = s_.t.areas().area(kAreaWinners);
    const uint8_t get = rt::firstPairAttr(s_.g.colget);
    const uint8_t shown = rt::firstPairAttr(s_.g.colrvent);
    const uint8_t attr = rt::firstPairAttr(s_.g.colvent);
    rt::Date day = first_;
    // Bands start at rows 5, 8, 11, 14, 17 and 20: row for the day and prize 1, row+1 for prize 2.
    for (int row = 5; row <= 20; row += 3) {
      // Stops once the day falls into the next month, which also leaves every later band empty.
      while (day.dmy().substr(3, 2) == month_) {
        const int weekday = day.weekday();  // 1 = Sunday
        // Weekday 1 to 7 indexes the cell columns. Example: a month starting on a Thursday puts
        // days 1 to 3 at columns 45, 56 and 67 of the first band.
        const int c = kCellCols[weekday - 1];
        scr_.write(row, c, day.dmy().substr(0, 2), get);
        scr_.write(row, c + 3, "1.", attr);
        scr_.write(row + 1, c + 3, "2.", attr);
        winners.seek(Value::text(dictionary::winningDayKey(day, lottery_)));
        // The loop checks date and lottery on each record, so it stops at the first record of
        // another day or lottery or at end of file.
        while (!winners.eof() && winners.field("FECHA").asDate() == day &&
               winners.field("LOTERIA").asText() == lottery_) {
          const int place = static_cast<int>(winners.field("LUGAR").asNumber());
          const std::string number = rt::expr::NTOS(winners.field("NUMERO").asNumber(), 3);
          // Places other than 1 and 2 are skipped; a later record of the same place overwrites the
          // earlier number.
          if (place == 1) scr_.write(row, c + 6, number, shown);
          if (place == 2) scr_.write(row + 1, c + 6, number, shown);
          winners.skip();
        }
        day = day.plusDays(1);
        // Saturday closes the band; the next day starts on the next band.
        if (weekday == 7) break;
      }
    }
  }

  shell::Session& s_;
  rt::Screen& scr_;
  std::string month_;
  rt::Date first_;
  std::string lottery_;
  std::string name_;
};

}  // namespace

void showWinningNumbersCalendar(shell::Session& s) {
  shell::runScreenClosingTables(s, [&] { Calendar(s).run(); });
}

}  // namespace reports
