// The winners list window and printout.
#include "prizes/winnerslist.h"

#include "runtime/expr/keyfuncs.h"
#include "runtime/screen/colour.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "shell/printcodes.h"
#include "shell/session.h"
#include "shell/windows.h"

namespace prizes {

namespace {

std::string money(int64_t cents, const char* picture) { return rt::pictureNumber(rt::fromCents(cents), picture); }

// The counters' pictures, wide enough for a day of any agency (the window has room up to column 74).
constexpr const char* kTicketsPicture = "9999999999";   // row 15 from column 62: a count, no decimals
constexpr const char* kMoneyPicture = "9,999,999.99";   // stakes from column 62, total from 61

}  // namespace

WinnersList::WinnersList(shell::Session& s, const Draw& draw)
    : s_(s), draw_(draw), out_(std::make_unique<shell::ticket::Output>(s)) {}

WinnersList::~WinnersList() = default;

void WinnersList::open() {
  rt::Screen& scr = s_.t.screen();
  bottom_ = scr.maxRow();
  margin_ = static_cast<int>(s_.g.init_mar);
  const int r = bottom_;
  shell::ventWindow(s_, 12, 5, r - 2, 75, "Tickets ganadores");
  const uint8_t frame = rt::firstPairAttr(s_.g.colbvent);
  scr.write(13, 57, "\xc2", frame);
  for (int row = 14; row <= r - 3; ++row) scr.write(row, 57, "\xb3", frame);  // a one-column box
  scr.write(r - 2, 57, "\xc1", frame);
  const uint8_t prompt = rt::firstPairAttr(s_.g.colpromt);
  scr.write(14, 6, " Ticket \xb3  Numero  \xb3  Premio  \xb3" "Caj\xb3 Hora ", prompt);
  scr.write(14, 60, "N\xa7 de Tickets");
  scr.write(16, 60, " Bs. Jugados");
  scr.write(18, 60, "Monto a pagar");
  scr.setCursorShape(rt::CursorShape::None);
  detail_ = 15;
  if (!draw_.list) return;
  rt::Printer& p = s_.t.printer();
  out_->device(true);
  p.setPosition(0, 0);
  out_->at(0, margin_, "\x12TICKETS GANADORES DEL : " + draw_.date.dmy());
  out_->at(2, margin_, "\x0e" + rt::padRight(draw_.name, 14).substr(0, 14) + "\x14");
  out_->at(3, margin_, "1ro : " + draw_.fields[0]);
  out_->at(4, margin_, "2do : " + draw_.fields[1]);
  out_->at(5, margin_, "3ro : " + draw_.fields[2] + out_->code(s_.g.init_nor));
  out_->at(6, margin_, std::string(40, '='));
  out_->at(7, margin_, " Ticket :  Numero  :  Premio  :Cj: Hora ");
  out_->at(8, margin_, "========:==========:==========:==:======");
  out_->device(false);
}

void WinnersList::showCounters() {
  const uint8_t hi = rt::firstPairAttr(s_.g.colrvent);
  rt::Screen& scr = s_.t.screen();
  scr.write(17, 62, money(stakesCents_, kMoneyPicture), hi);
  scr.write(19, 61, money(totalCents(), kMoneyPicture), hi);
}

void WinnersList::winningPass(const WinningPass& won) {
  // Once the detail rows are full every row scrolls up one row after it is written: a row written
  // as many rows before the end as the window has is gone by then from the rows the scroll moves,
  // and its first column, left behind by the scroll, is written over by every later row. The first
  // rows fill the window (and that column) as always.
  const int rows = bottom_ - 3 - 15 + 1;
  const size_t i = met_++;
  const size_t h = rows > 0 ? static_cast<size_t>(rows) : 0;
  const bool gone = h > 0 && expected_ >= 2 * h && i >= h && i < expected_ - h;
  if (!gone) showRow(won);
  if (draw_.list) printRow(won);
}

void WinnersList::counted(long tickets, int64_t stakesCents, bool anyLine) {
  tickets_ = tickets;
  stakesCents_ = stakesCents;
  if (tickets > 0)
    s_.t.screen().write(15, 62, rt::pictureNumber(static_cast<double>(tickets_), kTicketsPicture),
                        rt::firstPairAttr(s_.g.colrvent));
  if (anyLine) showCounters();
}

void WinnersList::showRow(const WinningPass& w) {
  rt::Screen& scr = s_.t.screen();
  const uint8_t attr = rt::firstPairAttr(s_.g.colvent);
  const int d = detail_;
  scr.write(d, 6, rt::expr::NTOS(w.serial, 8), attr);
  scr.write(d, 15, std::string(w.tested) + "x", attr);
  scr.write(d, 18, money(w.stakeCents, "99999.99"), attr);
  scr.write(d, 26, money(w.lastPrizeCents, "9999999.99"), attr);
  scr.write(d, 37, w.seller, attr);
  scr.write(d, 41, w.time, attr);
  ++detail_;
  if (detail_ > bottom_ - 3) {
    scr.scroll(15, 7, bottom_ - 3, 56, 1);
    detail_ = bottom_ - 3;
  }
}

void WinnersList::printRow(const WinningPass& w) {
  out_->device(true);
  const int row = s_.t.printer().row() + 1;
  out_->at(row, margin_, rt::expr::NTOS(w.serial, 8));
  out_->at(row, margin_ + 9, std::string(w.tested) + "x");
  out_->at(row, margin_ + 11, money(w.stakeCents, "99999.99"));
  out_->at(row, margin_ + 20, money(w.lastPrizeCents, "9999999.99"));
  out_->at(row, margin_ + 31, rt::numberText(rt::textToNumber(w.seller), 2, 0));
  out_->at(row, margin_ + 34, w.time);
  out_->device(false);
}

void WinnersList::close() {
  if (draw_.list) {
    out_->device(true);
    int row = s_.t.printer().row();
    out_->at(++row, margin_ + 21, std::string(13, '='));
    out_->at(++row, margin_ + 21, money(totalCents(), kMoneyPicture));
    row += 2;
    out_->at(row, margin_, "VENTA BRUTA :");
    out_->at(row, margin_ + 21, money(stakesCents_, kMoneyPicture));
    row += static_cast<int>(s_.g.init_sal) + 1;
    out_->at(row, margin_, " \x12");
    out_->at(row, margin_, shell::printcodes::kReset);
    out_->device(false);
    out_->close();
  }
  s_.t.refresh();
}

}  // namespace prizes
