// The F7 window "Permuta" of the sales-limits exception list: lottery, number, the morochos
// question and the amount, each read on its own; the triples come from the permutation tables.
#include "config/saleslimits_permuta.h"

#include <cmath>
#include <string>
#include <utility>

#include "config/permutations.h"
#include "config/saleslimits_form.h"
#include "config/saleslimits_rows.h"
#include "dictionary/keys.h"
#include "dictionary/lotterycode.h"
#include "runtime/keys/keys.h"
#include "runtime/screen/colour.h"
#include "runtime/value/text.h"
#include "shell/pendingforms.h"
#include "shell/windows.h"

namespace config {
namespace {

using rt::Value;
using namespace limits;

constexpr int kRow = 11;
constexpr int kLotteryCol = 22;
constexpr int kNumberCol = 27;
constexpr int kAmountCol = 37;
constexpr const char* kAmountPicture = "999.99";

bool isCents(double amount) {
  const double cents = amount * 100;
  return std::fabs(cents - std::round(cents)) < 1e-6;
}

class PermutaWindow {
 public:
  PermutaWindow(shell::Session& s, LimitsVars& v) : s_(s), v_(v) {}
  void run();

 private:
  enum class Step { Lottery, Number, Amount };
  // The lottery field, taking the code it shows without asking when `taken` (then asked only when
  // no lottery has that code); false when it was left with Esc.
  bool askLottery(bool taken);
  // The morochos question of a 4- to 8-digit number.
  void askMorochos();

  shell::Session& s_;
  LimitsVars& v_;
  Value lo_ = Value::text("   ");
  Value nu_ = Value::text(std::string(9, ' '));
  Value permo_ = Value::text("N");
  Value bs_ = Value::number(0.10, 2);
};

bool PermutaWindow::askLottery(bool taken) {
  for (;;) {
    const int key = std::exchange(taken, false) ? rt::key::Enter
                                                : readForm(s_, {rt::forms::Field::over(kRow, kLotteryCol, "_LO", lo_, "!!!")});
    showIn(s_, kRow, kLotteryCol, lo_, "", s_.g.colrvent);
    if (key == rt::key::Esc) return false;
    s_.t.areas().select(kLotteryArea);
    if (s_.t.areas().current().seek(Value::text(dictionary::lotteryKey(lo_.asText())))) return true;
  }
}

void PermutaWindow::askMorochos() {
  rt::Screen& scr = s_.t.screen();
  const std::string under = scr.saveAll();
  const std::string colour = scr.colourText();
  shell::ventWindow(s_, 9, 15, 11, 65);
  scr.write(10, 17, "Desea combinaciones de numeros morochos (S/N)?");
  readForm(s_, {rt::forms::Field::over(10, 64, "_PERMO", permo_, "", [this] {
             const std::string a = permo_.asText();
             return a == "S" || a == "N";
           })});
  scr.restoreAll(under);
  scr.setColour(colour);
}

void PermutaWindow::run() {
  rt::Screen& scr = s_.t.screen();
  scr.write(v_.linea, kListLeft, v_.num.asText());
  const std::string under = scr.saveAll();
  const std::string colour = scr.colourText();
  shell::ventWindow(s_, 8, 20, 13, 42, "Permuta");
  scr.write(10, 21, " Lot \xb3   N\xa3m   \xb3 Bs  ", rt::firstPairAttr(s_.g.colpromt));
  lo_ = Value::text(dictionary::lotteryCode(v_.lot.asText()));
  bs_ = Value::number(0.10, 2);
  const int base = v_.size();
  bool lotteryTaken = true;  // the list's lottery, taken as it stands at the opening
  rt::forms::PendingForm pending = shell::setPendingFormAside(s_);
  s_.t.forms().endForm();  // the list's field ends when the window returns

  TypedNumber typed;
  Step step = Step::Lottery;
  for (bool done = false; !done;) {
    switch (step) {
      case Step::Lottery:
        if (!askLottery(std::exchange(lotteryTaken, false))) {
          scr.restoreAll(under);
          scr.setColour(colour);
          shell::restorePendingForm(s_, pending);
          return;
        }
        step = Step::Number;
        break;
      case Step::Number: {
        nu_ = Value::text(std::string(9, ' '));
        const int key = readForm(s_, {rt::forms::Field::over(kRow, kNumberCol, "_NU", nu_, "999999999", [this] {
                                   return rt::trim(nu_.asText()).size() >= 3;
                                 })});
        showIn(s_, kRow, kNumberCol, nu_, "", s_.g.colrvent);
        step = Step::Lottery;
        if (key == rt::key::Up || key == rt::key::Esc) break;
        if (rt::trim(nu_.asText()).size() < 3) {  // ended by a hot key without three digits
          lotteryTaken = true;
          break;
        }
        typed = typedNumber(nu_.asText());
        permo_ = Value::text("N");
        if (offersMorochos(typed.digits)) askMorochos();
        step = Step::Amount;
        break;
      }
      case Step::Amount: {
        const int key = readForm(s_, {rt::forms::Field::over(kRow, kAmountCol, "_BS", bs_, kAmountPicture,
                                                             [this] { return isCents(bs_.asNumber()); })});
        showIn(s_, kRow, kAmountCol, bs_, kAmountPicture, s_.g.colrvent);
        if (key == rt::key::Up || key == rt::key::Esc) {
          lotteryTaken = true;  // the lottery kept, the number asked anew
          step = Step::Lottery;
          break;
        }
        done = true;
        break;
      }
    }
  }

  scr.write(12, 23, "Espere ...", rt::firstPairAttr(s_.g.colrvent));
  const PermutationKind kind = permo_.asText() == "S" ? PermutationKind::Both : PermutationKind::Normal;
  for (const std::string& triple : permutations(typed.text, kind)) v_.push(triple, rt::Money::nearest(bs_.asNumber()));

  scr.restoreAll(under);
  scr.setColour(colour);
  v_.num = Value::text("   ");
  v_.drawFrom = base;
  v_.n = v_.size() + 1;
  v_.lot = lo_;
  shell::restorePendingForm(s_, pending);
}

}  // namespace

void addPermutationLimits(shell::Session& s, LimitsVars& v) {
  PermutaWindow window(s, v);
  window.run();
}

}  // namespace config
