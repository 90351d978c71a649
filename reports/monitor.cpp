// The sales monitor: each pass walks today's ticket lines through DETAVEND once, per terminal (and
// apart, per agency whose tickets were received) the gross, the distinct tickets and the last
// serial with its time, then the grand total.
#include "reports/monitor.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "dictionary/keys.h"
#include "reports/countedamount.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/keys/keys.h"
#include "runtime/screen/colour.h"
#include "runtime/value/money.h"
#include "runtime/value/text.h"
#include "shell/bigdigits.h"
#include "shell/indexedopen.h"
#include "shell/screenscope.h"
#include "store/receivedtickets.h"

namespace reports {
namespace {

using rt::Value;

constexpr int kAreaLines = 1;
constexpr int kAreaSerials = 2;
constexpr double kRefreshSeconds = 60;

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

  // One block of the monitor: the lines of one terminal, or of the tickets received from one
  // agency (under its number, which a terminal's id may equal).
  struct Block {
    std::string seller;  // VENDEDOR as stored
    bool received = false;
    rt::Money gross;
    std::set<double> tickets;
    double last = 0;
  };

  // Today's lines in index order, each into the block of its terminal or received agency; the
  // received tickets read after the lines (a receipt's ticket is named by its journal from before
  // its lines are written until the register names it).
  std::vector<Block> blocks() {
    rt::WorkArea& lines = s_.t.areas().area(kAreaLines);
    struct Line {
      std::string seller;
      double serial;
      rt::Money amount;
    };
    std::vector<Line> read;
    lines.seek(Value::text(dictionary::terminalDayKey(date_)));
    for (; !lines.eof() && lines.field("FECHA").asDate() == date_; lines.skip())
      read.push_back({lines.field("VENDEDOR").asText(), lines.field("SERIAL").asNumber(), countedAmount(lines)});
    const store::ReceivedTickets received(s_.t.names());
    std::vector<Block> out;
    for (const Line& l : read) {
      const bool agency = received.has(l.serial);
      auto b = std::find_if(out.begin(), out.end(),
                            [&](const Block& k) { return k.seller == l.seller && k.received == agency; });
      if (b == out.end()) b = out.insert(out.end(), Block{l.seller, agency, {}, {}, l.serial});
      b->gross += l.amount;
      b->tickets.insert(l.serial);
      if (l.serial > b->last) b->last = l.serial;
    }
    // the index's order, a terminal before the agency of the same number
    std::stable_sort(out.begin(), out.end(),
                     [](const Block& a, const Block& b) { return a.seller != b.seller ? a.seller < b.seller : !a.received && b.received; });
    return out;
  }

  void pass() {
    rt::WorkArea& serials = s_.t.areas().area(kAreaSerials);
    const uint8_t normal = rt::firstPairAttr(s_.g.colvent);
    rt::Money grand;
    int row = 2, col = 3;
    for (const Block& b : blocks()) {
      const std::string label = b.received ? "**Ag." + b.seller + "**" : "** " + b.seller + " **";
      scr_.write(row, col, label, rt::firstPairAttr(s_.g.coltitle));
      std::string time(10, ' ');
      if (serials.seek(dictionary::serialKey(b.last))) time = serials.field("HORA").asText();
      scr_.write(row, col + 12, time, normal);
      scr_.write(row + 1, col, b.gross.picture("99,999.99"), rt::firstPairAttr(s_.g.colget));
      scr_.write(row + 1, col + 12, rt::expr::NTOS(b.last, 8), normal);
      scr_.write(row + 1, col + 24, "NT = " + rt::padLeft(std::to_string(b.tickets.size()), 4), normal);
      grand += b.gross;
      row += 3;
      if (row > 21) {
        row = 2;
        col += 36;
      }
    }
    scr_.write(22, 1, std::string(13, '*'), normal);
    scr_.write(23, 1, "TOTAL GENERAL-->", normal);
    scr_.write(24, 1, std::string(13, '*'), normal);
    shell::drawBigNumber(s_, 22, 17, grand.number(), 8, s_.g.colrvent);
  }

  shell::Session& s_;
  rt::Screen& scr_;
  rt::Date date_;
};

}  // namespace

void showSalesMonitor(shell::Session& s) {
  shell::runScreenClosingTables(s, [&] { Monitor(s).run(); });
}

}  // namespace reports
