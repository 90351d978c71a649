// The "Repetir ticket" window, the serial of the earlier ticket and the mapping rows.
#include "betmodes/earlierticket.h"

#include <algorithm>
#include <string>
#include <vector>

#include "betmodes/reloadlines.h"
#include "dictionary/keys.h"
#include "dictionary/lotterycode.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/forms/field.h"
#include "runtime/forms/forminput.h"
#include "runtime/keys/keys.h"
#include "runtime/screen/colour.h"
#include "runtime/screen/screen.h"
#include "runtime/value/text.h"
#include "sales/availability.h"
#include "sales/salestables.h"
#include "shell/errorwindow.h"
#include "shell/keyline.h"
#include "shell/lotterylist.h"
#include "shell/session.h"
#include "shell/timetexts.h"
#include "shell/windows.h"

namespace betmodes {

namespace {

constexpr const char* kProcedure = "REP_TICK";
constexpr int kFirstRow = 14;  // the rows' area: rows 14 to 21, columns 26 to 54
constexpr int kLastRow = 21;
constexpr int kSourceCol = 26;
constexpr int kTargetCol = 32;
constexpr int kTriplesCol = 37;
constexpr int kTerminalsCol = 49;
constexpr int kAreaRight = 54;
const std::string kAmountPicture = "999.99";

std::string code(const rt::Value& v) { return dictionary::lotteryCode(v.asText()); }
bool blank(const rt::Value& v) { return rt::trim(v.asText()).empty(); }

class Reload {
 public:
  Reload(shell::Session& s, sales::SalesState& st)
      : s_(s), st_(st), scr_(s.t.screen()), forms_(s.t.forms()), kb_(s.t.keyboard()) {}

  void run();

 private:
  enum class Pass { Again, Carry, Leave };

  bool askSerial(double* serial);  // false after Esc
  Pass askRow();                   // one pass of the mapping rows
  void loadRow();
  void readRowForm();              // the pending form, past the fields already answered
  void addCode(rt::Value& value, const char* name, int col);
  std::string pick();              // the last lottery marked in the pick list, "" for none
  bool mayTake(const std::string& target);
  void rowUp();
  void rowDown(bool stored);

  shell::Session& s_;
  sales::SalesState& st_;
  rt::Screen& scr_;
  rt::forms::FormInput& forms_;
  rt::Keyboard& kb_;
  std::string saved_;               // the whole screen before the window
  std::vector<OldLine> lines_;      // Mlot, Mtip, Mnum, Mbss
  std::vector<std::string> sor_;    // the earlier ticket's lotteries
  std::vector<MapRow> rows_;        // sor1, sor2, mon3, mon2
  size_t ix_ = 1;                   // row being asked, from 1; rows_.size() + 1 is a new row
  int lin_ = kFirstRow;             // its screen row
  int answered_ = 0;                // fields of the next forms taken as they stand, one per Enter
  rt::Value lot1_, lot2_, monto3_, monto2_;
};

void Reload::run() {
  kb_.setAbortEnabled(true);
  saved_ = scr_.saveAll();
  shell::ventWindow(s_, 10, 25, 22, 59, "Repetir ticket");
  scr_.write(13, 26, "Lot x Lot\xb3 Triples x \xb3 Terminal x", rt::firstPairAttr(s_.g.colpromt));
  scr_.write(12, 27, "N\xa7 :");
  shell::keyLine(s_, "N\xa7 del ticket a repetir  [Enter] Lo busca  [Esc] Sale");

  double serial = 0;
  if (!askSerial(&serial)) return scr_.restoreAll(saved_);
  lines_ = readOldLines(s_, serial);
  if (lines_.empty()) {
    shell::showErrorUntilKey(s_, "El ticket N\xa7 " + rt::expr::NTOS(serial, 8) + " no tiene jugadas",
                             "No hay nada que repetir.");
    return scr_.restoreAll(saved_);
  }
  sor_ = oldLotteries(lines_);
  for (;;) {
    const Pass p = askRow();
    if (p == Pass::Leave) return scr_.restoreAll(saved_);
    if (p == Pass::Carry) break;
  }
  carryLines(s_, st_, mapLines(lines_, rows_));
}

bool Reload::askSerial(double* serial) {
  rt::Value nser = rt::Value::number(0, 0);
  for (;;) {
    forms_.add(rt::forms::Field::over(12, 32, "NSER", nser, "99999999", [&nser] { return nser.asNumber() > 0; }));
    forms_.read(kProcedure);
    if (forms_.lastExit() == rt::forms::Exit::Escape) return false;
    scr_.write(12, 32, rt::expr::NTOS(nser.asNumber(), 8), rt::firstPairAttr(s_.g.colrvent));
    if (s_.t.areas().area(sales::area::SERIALES).seek(dictionary::serialKey(nser.asNumber()))) {
      *serial = nser.asNumber();
      return true;
    }
    // A function key leaves the field without its check: 0 is asked again without a word.
    if (nser.asNumber() > 0)
      shell::showErrorUntilKey(s_, "No existe el ticket N\xa7 " + rt::expr::NTOS(nser.asNumber(), 8) + ".",
                               "Escriba otro n\xa3mero.");
  }
}

void Reload::loadRow() {
  if (ix_ <= rows_.size()) {
    const MapRow& r = rows_[ix_ - 1];
    lot1_ = rt::Value::text(r.source);
    lot2_ = rt::Value::text(r.target);
    monto3_ = rt::Value::number(r.triples.number(), 2);
    monto2_ = rt::Value::number(r.terminals.number(), 2);
    return;
  }
  lot1_ = rt::Value::text("   ");
  lot2_ = rt::Value::text("   ");
  monto3_ = rt::Value::number(0, 2);
  monto2_ = rt::Value::number(0, 2);
  if (sor_.size() == 1 && rows_.empty()) {
    lot1_ = rt::Value::text(sor_.front());
    ++answered_;  // the source as filled in
  }
}

// Reads the pending form from its first field not answered yet. A field is answered for the seller,
// and taken as it stands, once for the source filled in for a ticket of one lottery and once for
// a row sent back after a refused new lottery, in the order the forms come.
void Reload::readRowForm() { answered_ = forms_.readPastAnswered(answered_, kProcedure); }

void Reload::addCode(rt::Value& value, const char* name, int col) {
  forms_.add(rt::forms::Field::over(lin_, col, name, value, "!!!"));
}

std::string Reload::pick() {
  const std::string before = scr_.saveAll();
  const std::string colour = scr_.colourText();
  const shell::LotteryPick p = shell::pickLotteries(s_, sales::area::LOTERIAS, "N");
  if (p.empty) scr_.restoreAll(before);  // no open lottery: as if nothing was marked
  scr_.setColour(colour);
  if (p.marked.empty()) return "";
  st_.lottery = p.marked.back();
  return p.marked.back();
}

// The new lottery is known, open to this user and selling now; an unknown one, or one whose list
// was issued today for anyone but the manager, goes back to the row silently, its source taken as
// it stands and the new lottery asked.
bool Reload::mayTake(const std::string& target) {
  rt::WorkArea& lottery = s_.t.areas().area(sales::area::LOTERIAS);
  if (!lottery.seek(rt::Value::text(dictionary::lotteryKey(target))) || sales::closedByIssuedList(s_, st_, target)) {
    ++answered_;
    return false;
  }
  return sales::timesAllowSale(s_, lottery);
}

void Reload::rowUp() {
  if (ix_ > 1) --ix_;
  if (lin_ > kFirstRow) {
    --lin_;
  } else {
    scr_.scroll(kFirstRow, kSourceCol, kLastRow, kAreaRight, -1);
  }
}

// One row on: not past the new row while only moving (`stored` false).
void Reload::rowDown(bool stored) {
  if (stored || ix_ <= rows_.size()) ++ix_;
  if (lin_ < kLastRow) {
    ++lin_;
  } else {
    scr_.scroll(kFirstRow, kSourceCol, kLastRow, kAreaRight, 1);
  }
}

Reload::Pass Reload::askRow() {
  loadRow();
  // Each row is asked in three forms (the lottery of the ticket, both codes, both codes again to
  // confirm the row): the last row says which one waits.
  shell::keyLine(s_, "Loter\xa1" "a del ticket (V: lista; vac\xa1" "a y confirmada: fin)  [Enter] Sigue");
  addCode(lot1_, "LOT1", kSourceCol);
  readRowForm();
  if (shell::opensLotteryList(lot1_.asText())) {
    const std::string marked = pick();
    if (!marked.empty()) {
      lot1_ = rt::Value::text(marked);
      lot2_ = rt::Value::text(marked);
    }
  }

  shell::keyLine(s_, "Loter\xa1" "a del ticket y loter\xa1" "a nueva (V: lista)  [Enter] Sigue");
  addCode(lot1_, "LOT1", kSourceCol);
  addCode(lot2_, "LOT2", kTargetCol);
  readRowForm();
  if (shell::opensLotteryList(lot2_.asText())) {
    const std::string marked = pick();
    if (!marked.empty()) lot2_ = rt::Value::text(marked);
  }

  shell::keyLine(s_, "Confirme la fila  [Enter] Sigue  [\x18\x19] Otra fila  [Esc] Sale sin copiar");
  addCode(lot1_, "LOT1", kSourceCol);
  addCode(lot2_, "LOT2", kTargetCol);
  readRowForm();
  const rt::forms::Exit confirmed = forms_.lastExit();
  if (confirmed == rt::forms::Exit::Escape) return Pass::Leave;

  if (blank(lot1_) && blank(lot2_)) return rows_.empty() ? Pass::Leave : Pass::Carry;
  if (std::find(sor_.begin(), sor_.end(), code(lot1_)) == sor_.end()) return Pass::Again;
  if (confirmed == rt::forms::Exit::Up) {
    rowUp();
    return Pass::Again;
  }
  if (confirmed == rt::forms::Exit::Down) {
    rowDown(false);
    return Pass::Again;
  }
  if (!mayTake(code(lot2_))) return Pass::Again;

  // The amounts: how the form ends does not matter; a negative amount cannot leave its field.
  shell::keyLine(s_, "Monto de triples y de terminales (0: el de cada jugada)  [Enter] Sigue");
  forms_.add(rt::forms::Field::over(lin_, kTriplesCol, "XMONTO3", monto3_, kAmountPicture,
                                    [this] { return monto3_.asNumber() >= 0; }));
  forms_.add(rt::forms::Field::over(lin_, kTerminalsCol, "XMONTO2", monto2_, kAmountPicture,
                                    [this] { return monto2_.asNumber() >= 0; }));
  forms_.read(kProcedure);
  scr_.write(lin_, kTriplesCol, rt::forms::transform(monto3_, kAmountPicture));
  scr_.write(lin_, kTerminalsCol, rt::forms::transform(monto2_, kAmountPicture));

  const MapRow row{code(lot1_), code(lot2_), rt::Money::nearest(monto3_.asNumber()), rt::Money::nearest(monto2_.asNumber())};
  if (ix_ <= rows_.size()) {
    rows_[ix_ - 1] = row;
  } else {
    rows_.push_back(row);
  }
  rowDown(true);
  if (sor_.size() == 1 || rows_.size() == sor_.size()) return Pass::Carry;
  return Pass::Again;
}

}  // namespace

void repeatEarlierTicket(shell::Session& s, sales::SalesState& st) {
  Reload reload(s, st);
  reload.run();
}

}  // namespace betmodes
