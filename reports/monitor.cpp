// The sales monitor: each pass walks today's ticket lines through DETAVEND once, per terminal the
// gross, the distinct tickets and the last serial with its time, then the grand total.
#include "reports/monitor.h"

#include <set>
#include <string>

#include "dictionary/keys.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/keys/keys.h"
#include "runtime/screen/colour.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "shell/bigdigits.h"
#include "shell/indexedopen.h"
#include "shell/screenscope.h"

namespace reports {
namespace {

using rt::Value;

constexpr int kAreaLines = 1;
constexpr int kAreaSerials = 2;
constexpr double kRefreshSeconds = 60;

// The amount of a ticket line: a run ("*" in the number) stands for ten numbers.
double lineAmount(const rt::WorkArea& lines) {
  const double amount = lines.field("BOLIVARES").asNumber();
  return lines.field("NUMERO").asText().find('*') != std::string::npos ? amount * 10 : amount;
}

class Monitor {
 public:
  explicit Monitor(shell::Session& s) : s_(s), scr_(s.t.screen()) {}

  void run() {
    scr_.setColour(s_.g.colvent);
    s_.t.areas().select(kAreaLines);
    if (!shell::useIndexed(s_, "DETASERI", {"DETAVEND"})) return;
    s_.t.areas().select(kAreaSerials);
    if (!shell::useIndexed(s_, "SERIALES", {"SERIALES"})) return;
    date_ = s_.t.clock().today();
    rt::WorkArea& serials = s_.t.areas().area(kAreaSerials);
    serials.goTop();
    if (serials.eof()) return;
    clearBelowTop();
    for (;;) {
      pass();
      const int key = s_.t.keyboard().wait(kRefreshSeconds);
      clearBelowTop();
      if (key == rt::key::Esc) return;
    }
  }

 private:
  void clearBelowTop() { scr_.fill(1, 0, scr_.maxRow(), scr_.maxCol(), ' ', scr_.currentAttr()); }

  void pass() {
    rt::WorkArea& lines = s_.t.areas().area(kAreaLines);
    rt::WorkArea& serials = s_.t.areas().area(kAreaSerials);
    const uint8_t normal = rt::firstPairAttr(s_.g.colvent);
    double grand = 0;
    int row = 2, col = 3;
    lines.seek(Value::text(dictionary::terminalDayKey(date_)));
    while (!lines.eof() && lines.field("FECHA").asDate() == date_) {
      const std::string terminal = lines.field("VENDEDOR").asText();
      double gross = 0;
      std::set<double> tickets;
      double last = lines.field("SERIAL").asNumber();
      scr_.write(row, col, "** " + terminal + " **", rt::firstPairAttr(s_.g.coltitle));
      while (!lines.eof() && lines.field("FECHA").asDate() == date_ && lines.field("VENDEDOR").asText() == terminal) {
        gross += lineAmount(lines);
        const double serial = lines.field("SERIAL").asNumber();
        tickets.insert(serial);
        if (serial > last) last = serial;
        lines.skip();
      }
      std::string time(10, ' ');
      if (serials.seek(dictionary::serialKey(last))) time = serials.field("HORA").asText();
      scr_.write(row, col + 12, time, normal);
      scr_.write(row + 1, col, rt::pictureNumber(gross, "99,999.99"), rt::firstPairAttr(s_.g.colget));
      scr_.write(row + 1, col + 12, rt::expr::NTOS(last, 8), normal);
      scr_.write(row + 1, col + 24, "NT = " + rt::padLeft(std::to_string(tickets.size()), 4), normal);
      grand += gross;
      row += 3;
      if (row > 21) {
        row = 2;
        col += 36;
      }
    }
    scr_.write(22, 1, std::string(13, '*'), normal);
    scr_.write(23, 1, "TOTAL GENERAL-->", normal);
    scr_.write(24, 1, std::string(13, '*'), normal);
    shell::NGRANDE(s_, 22, 17, grand, 8, s_.g.colrvent);
  }

  shell::Session& s_;
  rt::Screen& scr_;
  rt::Date date_;
};

}  // namespace

void MONITOR(shell::Session& s) {
  shell::runScreenClosingTables(s, [&] { Monitor(s).run(); });
}

}  // namespace reports
