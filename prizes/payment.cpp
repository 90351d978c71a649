// Paying a winning ticket: the serial, the listing of its unpaid and expired prizes with the total,
// the confirmation, the marking and the receipt.
#include "prizes/payment.h"

#include <string>
#include <vector>

#include "dictionary/keys.h"
#include "dictionary/lotterycode.h"
#include "store/drawlock.h"
#include "prizes/paymentareas.h"
#include "prizes/paymentmark.h"
#include "prizes/paymentreceipt.h"
#include "prizes/serialentry.h"
#include "prizes/writefailure.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/keys/keys.h"
#include "runtime/screen/colour.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "shell/confirm.h"
#include "shell/keyline.h"
#include "shell/numbertexts.h"
#include "shell/windows.h"
#include "store/hotjournals.h"
#include "store/step.h"

namespace prizes {

using store::addDraw;
using store::DrawId;

namespace {

constexpr const char* kTotalPicture = "999999,999.99";
constexpr int kFirstRow = 9;
constexpr int kLastRow = 19;
constexpr int kFirstCol = 17;
// One column of lines per page: a line is up to 29 characters with " CADUCO", too wide for a second
// column inside the window; a ticket with more prizes than rows is shown page by page.
constexpr int kLinesPerPage = kLastRow - kFirstRow + 1;

// "AAA P-1 123 Bs.    700": lottery, place, the number with the game mode's digits, the prize
// rounded to a whole number in 7 characters.
std::string prizeLine(const rt::WorkArea& p, int digits) {
  return dictionary::lotteryCode(p.field("LOTERIA").asText()) + " P-" + rt::numberText(p.field("LUGAR").asNumber(), 1, 0) + " " +
         rt::expr::NTOS(p.field("NUMERO").asNumber(), digits) + " Bs." +
         shell::widenedAmount(p.amount("MONTO_PAGA"), 7, 0);
}

// True when the ticket has a prize record not yet paid (the prizes area stands on its first one).
bool hasUnpaid(rt::WorkArea& prizes, double ser) {
  for (; !prizes.eof() && prizes.field("SERIAL").asNumber() == ser; prizes.skip())
    if (!prizes.field("PAGADO").asLogical()) return true;
  return false;
}

// The prizes shown: every prize of the serial, expired ones marked " CADUCO", unpaid ones counted: the lines
// to show, in index order, and the total to pay in cents. The draws of the lines go into `draws`.
struct Listing {
  std::vector<std::string> lines;
  int64_t total = 0;
  int pages() const { return lines.empty() ? 1 : static_cast<int>((lines.size() + kLinesPerPage - 1) / kLinesPerPage); }
};

Listing listPrizes(shell::Session& s, double ser, std::vector<DrawId>& draws) {
  rt::WorkArea& prizes = s.t.areas().area(pay::kPrizes);
  Listing l;
  for (prizes.seek(dictionary::serialKey(ser)); !prizes.eof() && prizes.field("SERIAL").asNumber() == ser;
       prizes.skip()) {
    const pay::PrizeFacts f = pay::factsOfCurrent(s);
    std::string line;
    if (f.expired) {
      line = prizeLine(prizes, f.digits) + " CADUCO";
    } else if (!prizes.field("PAGADO").asLogical()) {
      line = prizeLine(prizes, f.digits);
      l.total += rt::toCents(prizes.field("MONTO_PAGA").asNumber());
    }
    if (line.empty()) continue;
    addDraw(draws, prizes.field("FECHA").asDate(), prizes.field("LOTERIA").asText());
    l.lines.push_back(line);
  }
  return l;
}

// Page `page` (0-based) of the lines, one line per row from row 9, column 17; with more than one
// page, "P\xa0g. n/m" at row 20, column 53.
void showPage(shell::Session& s, const Listing& l, int page) {
  rt::Screen& scr = s.t.screen();
  for (int r = kFirstRow; r <= kLastRow; ++r) scr.write(r, kFirstCol, std::string(29, ' '));
  for (int k = 0; k < kLinesPerPage; ++k) {
    const size_t i = static_cast<size_t>(page * kLinesPerPage + k);
    if (i >= l.lines.size()) break;
    scr.write(kFirstRow + k, kFirstCol, l.lines[i]);
  }
  if (l.pages() > 1)
    scr.write(20, 53, "P\xa0g. " + std::to_string(page + 1) + "/" + std::to_string(l.pages()),
              rt::firstPairAttr(s.g.colrvent));
}

// The pages before the last, each until a key: true to go on to the last page and the
// confirmation, false when Esc leaves without paying.
bool pagesBeforeTheLast(shell::Session& s, const Listing& l) {
  rt::Screen& scr = s.t.screen();
  for (int page = 0; page + 1 < l.pages(); ++page) {
    showPage(s, l, page);
    scr.write(21, 17, "[Enter] M\xa0s premios   [Esc] No pagar ");
    shell::keyLine(s, "Premios del ticket  [Enter] M\xa0s premios  [Esc] No pagar");
    const int key = s.t.keyboard().wait(0);
    scr.write(21, 17, std::string(38, ' '));
    if (key == rt::key::Esc) return false;
  }
  showPage(s, l, l.pages() - 1);
  return true;
}

// Why the serial typed is not paid, with the double beep, under the serial box until the next
// serial is listed.
constexpr int kRefusalWidth = 18;
void refuseTicket(shell::Session& s, const char* why) {
  s.t.screen().write(11, 33, rt::padRight(why, kRefusalWidth));
  doubleBeep(s);
}

void ticketPaidMessage(shell::Session& s) { refuseTicket(s, "Ticket Pagado"); }
void ticketCancelledMessage(shell::Session& s) { refuseTicket(s, "Ticket Eliminado"); }
void noPrizesMessage(shell::Session& s) { refuseTicket(s, "Ticket sin premios"); }

// The payment made, said until a key: the ticket and the amount paid, written as the total above
// it was. Returns the key.
int tellPaid(shell::Session& s, double ser, int64_t paidCents) {
  rt::Screen& scr = s.t.screen();
  scr.write(7, 39, rt::expr::NTOS(ser, 8), rt::firstPairAttr(s.g.colrvent));
  scr.write(11, 33, "Ticket Pagado", rt::firstPairAttr(s.g.colrvent));
  scr.write(12, 25, "Monto cancelado : " + rt::trim(rt::pictureNumber(rt::fromCents(paidCents), kTotalPicture)));
  return shell::pressAKey(s, 14, 33, "Pulse una tecla para pagar otro ticket  [Esc] Vuelve al men\xa3");
}

// A draw of the ticket was being computed when the payment was confirmed: nothing was paid.
void drawBusyMessage(shell::Session& s) {
  rt::Screen& scr = s.t.screen();
  const std::string saved = scr.saveAll();
  shell::openWindow(s, 10, 17, 14, 63, {}, {}, s.g.colvauxi, s.g.coltitle, s.g.colvauxi);
  scr.write(12, 19, "Sorteo en c\xa0lculo, intente de nuevo");
  doubleBeep(s);
  shell::pressAKey(s, 13, 19, shell::kPressAKeyToGoOn);
  scr.restoreAll(saved);
}

// "Es correcto ?" under the listing, its keys on the last row.
bool confirmPayment(shell::Session& s) {
  shell::keyLine(s, "\xa8" "Pagar el ticket?  [\x1b\x1a] S\xa1 o No  [Enter] Elige  [Esc] No");
  return shell::confirmYesNo(s, 21, 25);
}

// What the screen says when the confirmed payment marked nothing.
void nothingMarked(shell::Session& s, const pay::Marked& m, double ser) {
  if (m.busy) {
    drawBusyMessage(s);
    return;
  }
  if (m.stuck) {
    store::tellStuck(s, *m.stuck);
    return;
  }
  if (m.failure) {
    tellNotWritten(s, m.failure, kPaymentNotWritten);
    return;
  }
  rt::WorkArea& prizes = s.t.areas().area(pay::kPrizes);
  if (!prizes.seek(dictionary::serialKey(ser))) noPrizesMessage(s);  // a re-run took its prizes away
  else if (!hasUnpaid(prizes, ser)) ticketPaidMessage(s);       // another terminal paid it meanwhile
  else doubleBeep(s);
}

}  // namespace

void payPrizes(shell::Session& s) {
  rt::Screen& scr = s.t.screen();
  rt::WorkAreas& areas = s.t.areas();
  shell::ventWindow(s, 4, 15, 22, 65, "Pagar al Ganador");
  drawSerialBox(s);
  const std::string saved = scr.saveAll();
  if (!pay::openTables(s)) {
    areas.closeAll();
    return;
  }
  // What a stop left on the prizes (a computation, a payment) is finished before any is listed; a
  // payment of this terminal that a stop interrupted has its receipt offered again.
  if (const std::optional<store::Stuck> stuck = store::finishHotJournalsOn(s, pay::kPaymentTables)) {
    store::tellStuck(s, *stuck);
    areas.closeAll();
    return;
  }
  pay::offerReceiptAgain(s, pay::finishInterruptedPayments(s));
  double ser = 0;
  while (readSerial(s, ser, "Busca sus premios")) {
    rt::WorkArea& prizes = areas.area(pay::kPrizes);
    if (!prizes.seek(dictionary::serialKey(ser))) {
      noPrizesMessage(s);
      continue;
    }
    if (pay::ticketCancelled(s, ser)) {
      ticketCancelledMessage(s);
      continue;
    }
    if (!hasUnpaid(prizes, ser)) {
      ticketPaidMessage(s);
      continue;
    }
    scr.write(11, 33, std::string(kRefusalWidth, ' '));
    std::vector<DrawId> draws;
    const Listing listing = listPrizes(s, ser, draws);
    const int64_t total = listing.total;
    scr.write(20, 17, "Total a pagar = ");
    scr.write(20, 31, rt::pictureNumber(rt::fromCents(total), kTotalPicture), rt::firstPairAttr(s.g.colrvent));
    if (pagesBeforeTheLast(s, listing) && confirmPayment(s)) {
      const pay::Marked m = pay::markTicketPaid(s, ser, draws);
      if (m.records > 0) {
        pay::printReceipt(s, ser, rt::Money::ofCents(m.paidCents));
        pay::receiptDone(s);
      }
      scr.restoreAll(saved);
      if (m.records == 0) {
        nothingMarked(s, m, ser);
      } else {
        if (tellPaid(s, ser, m.paidCents) == rt::key::Esc) break;
        scr.restoreAll(saved);
      }
      continue;
    }
    scr.restoreAll(saved);
  }
  areas.closeAll();
}

}  // namespace prizes
