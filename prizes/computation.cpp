// The scan over the draw date's tickets.
#include "prizes/computation.h"

#include <array>
#include <map>
#include <optional>
#include <string>

#include "prizes/drawrecords.h"
#include "prizes/prizeplan.h"
#include "prizes/winnerslist.h"
#include "prizes/wintest.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/value/number.h"
#include "shell/session.h"
#include "store/gatelock.h"

namespace prizes {

namespace {

// What one prize test needs: its candidate text per mode digits is formed on the fly.
struct Candidates {
  std::array<std::optional<int>, 3> exact;  // the winning numbers (none for an empty field)
  std::array<std::optional<int>, 3> up;     // upward approximation numbers
  std::array<std::optional<int>, 3> down;   // downward approximation numbers
};

// The place-1 approximation steps past a number the block record of the draw date holds. The
// draw lock keeps every other computation of this lottery out, so the block table cannot change
// for this lottery during the scan: it is read once here.
Candidates candidatesOf(shell::Session& s, const Draw& d) {
  Candidates c;
  rt::WorkArea& block = s.t.areas().area(area::BLOQUEO);
  for (int k = 0; k < 3; ++k) {
    const std::optional<int> v = fieldValue(d.fields[static_cast<size_t>(k)]);
    c.exact[static_cast<size_t>(k)] = v;
    if (!v) continue;  // an empty place has no approximations
    int up = *v + 1, down = *v - 1;
    if (k == 0) {
      if (blockedOn(block, d.lottery, up, d.date)) ++up;
      if (blockedOn(block, d.lottery, down, d.date)) --down;
    }
    c.up[static_cast<size_t>(k)] = up;
    c.down[static_cast<size_t>(k)] = down;
  }
  return c;
}

// What identifies a prize of a ticket line: a paid record with the same covers a prize found
// again, which is then not recorded a second time.
std::string prizeIdentity(double serial, const std::string& mode, const std::string& sign, int place, int number,
                          int64_t stakeCents) {
  return rt::expr::NTOS(serial, 8) + mode + sign + std::to_string(place) + "/" + std::to_string(number) + "/" +
         std::to_string(stakeCents);
}

// The paid prize records of the draw (those a re-run kept), each covering one prize.
class PaidCover {
 public:
  PaidCover(rt::WorkArea& prizes, const Draw& d) {
    prizes.seek(rt::Value::text(prizeDrawKey(d.date, d.lottery)));
    for (; !prizes.eof() && prizes.field("FECHA").asDate() == d.date && prizes.field("LOTERIA").asText() == d.lottery;
         prizes.skip()) {
      if (!prizes.field("PAGADO").asLogical()) continue;
      ++left_[prizeIdentity(prizes.field("SERIAL").asNumber(), prizes.field("TIPO").asText(),
                            prizes.field("SIGNO").asText(), static_cast<int>(prizes.field("LUGAR").asNumber()),
                            static_cast<int>(prizes.field("NUMERO").asNumber()),
                            rt::toCents(prizes.field("JUGADO_POR").asNumber()))];
      ++found_;
    }
  }
  // True (and the record used up) when a paid record covers the prize.
  bool take(const std::string& identity) {
    auto it = left_.find(identity);
    if (it == left_.end() || it->second == 0) return false;
    --it->second;
    return true;
  }
  KeptPaid result() const {
    KeptPaid k;
    k.paid = found_;
    for (const auto& [identity, n] : left_) k.notWon += n;
    return k;
  }

 private:
  std::map<std::string, int> left_;
  int found_ = 0;
};

class Scan {
 public:
  Scan(shell::Session& s, const Draw& d)
      : s_(s), d_(d), list_(s, d), cand_(candidatesOf(s, d)),
        serials_(s.t.areas().area(area::SERIALES)), lines_(s.t.areas().area(area::DETASERI)),
        prizes_(s.t.areas().area(area::GANADORE)), totals_(s.t.areas().area(area::TOTALES)),
        terminals_(s.t.areas().area(area::TOTALCAJ)), received_(s.t.areas().area(area::MTOTALES)),
        paid_(prizes_, d), plan_(s), today_(s.t.clock().today()) {
    fSerFecha_ = serials_.fieldIndex("FECHA");
    fSerSerial_ = serials_.fieldIndex("SERIAL");
    fSerHora_ = serials_.fieldIndex("HORA");
    fSerial_ = lines_.fieldIndex("SERIAL");
    fLoteria_ = lines_.fieldIndex("LOTERIA");
    fTipo_ = lines_.fieldIndex("TIPO");
    fNumero_ = lines_.fieldIndex("NUMERO");
    fBolivares_ = lines_.fieldIndex("BOLIVARES");
    fVendedor_ = lines_.fieldIndex("VENDEDOR");
    fSigno_ = lines_.fieldIndex("SIGNO");
  }

  KeptPaid run() {
    // The totals records are read for the plan and written with it under their gates, so that no
    // other terminal appends the same key meanwhile; a computation a stop left is finished first.
    store::GateLock dayGate(totals_.path(), store::Gate::DayTotals);
    store::GateLock terminalGate(terminals_.path(), store::Gate::TerminalTotals);
    if (dayGate.held() && terminalGate.held()) finishInterruptedComputations(s_, false);
    list_.open();
    serials_.seek(rt::Value::date(d_.date));
    while (!serials_.eof() && serials_.field(fSerFecha_).asDate() == d_.date) {
      const double serial = serials_.field(fSerSerial_).asNumber();
      const std::string hora = serials_.field(fSerHora_).asText();
      time_ = hora.substr(0, 5) + (hora.size() > 8 ? hora.substr(8, 1) : std::string(" "));
      ticket(serial);
      list_.afterTicket();
      do serials_.skip();
      while (!serials_.eof() && serials_.field(fSerSerial_).asNumber() == serial);
    }
    // Every prize and total of the draw written as one journalled write.
    plan_.run(computationJournal(s_), {"SORTEO " + d_.date.dmy() + " " + d_.lottery});
    s_.t.areas().commitAll();
    if (d_.blocked) {
      // An empty first place blocks nothing.
      if (const std::optional<int> first = fieldValue(d_.fields[0])) {
        writeBlock(s_.t.areas().area(area::BLOQUEO), d_.lottery, *first, today_);
        s_.t.areas().commitAll();
      }
    }
    list_.close();
    return paid_.result();
  }

 private:
  void ticket(double serial) {
    bool run = false;
    int digit = 0;
    // Tickets mostly follow each other in serial order: when the line after the previous ticket's
    // lines already carries this serial, it is the first of them in the index, as a seek would find.
    if (lines_.eof() || lines_.field(fSerial_).asNumber() != serial) lines_.seek(rt::Value::number(serial, 0));
    while (!lines_.eof() && lines_.field(fSerial_).asNumber() == serial) {
      const std::string lottery = lines_.field(fLoteria_).asText();
      const int64_t stake = rt::toCents(lines_.field(fBolivares_).asNumber());
      const bool ofLottery = lottery == d_.lottery;
      won_ = false;
      if (ofLottery && lines_.field(fSigno_).asText() == d_.sign) {
        std::string tested = lines_.field(fNumero_).asText();
        if (tested.find('*') != std::string::npos) {
          run = true;
          for (char& c : tested)
            if (c == '*') c = static_cast<char>('0' + digit);
          if (digit == 9) {
            run = false;
            digit = 0;
          }
        }
        pass_.tested = tested;
        test(serial, tested, stake);
      }
      list_.afterPass(ofLottery, stake, won_ ? &pass_ : nullptr);
      if (run) {
        ++digit;
      } else {
        lines_.skip();
      }
    }
  }

  void test(double serial, const std::string& tested, int64_t stake) {
    const ModeEntry* m = d_.modeOf(lines_.field(fTipo_).asText());
    if (!m) return;  // a mode without game parameters pays nothing
    const std::string digits = testedDigits(tested, m->digits);
    auto tryPlace = [&](int k, const std::optional<int>& number, bool exact, const std::string& text) {
      if (!number || m->places < k) return;
      if (!candidateWins(text, digits, m->digits)) return;
      const size_t i = static_cast<size_t>(k - 1);
      const double stakeValue = rt::fromCents(stake);
      const int64_t amount = prizeCents(stakeValue, exact ? m->payout[i] : m->approx[i], m->unit[i]);
      record(serial, tested, stake, k, *m, amount);
    };
    for (int k = 1; k <= 3; ++k) {
      const auto& v = cand_.exact[static_cast<size_t>(k - 1)];
      tryPlace(k, v, true, d_.fields[static_cast<size_t>(k - 1)]);
    }
    if (m->up)
      for (int k = 1; k <= 3; ++k) {
        const auto& v = cand_.up[static_cast<size_t>(k - 1)];
        if (v) tryPlace(k, v, false, approximationText(*v, m->digits));
      }
    if (m->down)
      for (int k = 1; k <= 3; ++k) {
        const auto& v = cand_.down[static_cast<size_t>(k - 1)];
        if (v) tryPlace(k, v, false, approximationText(*v, m->digits));
      }
  }

  void record(double serial, const std::string& tested, int64_t stake, int place, const ModeEntry& m,
              int64_t amount) {
    list_.addPrize(place, amount);
    const std::string seller = lines_.field(fVendedor_).asText();
    won_ = true;
    pass_.serial = serial;
    pass_.stakeCents = stake;
    pass_.lastPrizeCents = amount;
    pass_.seller = seller;
    pass_.time = time_;
    const int number = static_cast<int>(rt::textToNumber(tested));
    // A paid prize stays as it was paid, and the totals already count it.
    if (paid_.take(prizeIdentity(serial, m.mode, d_.sign, place, number, stake))) return;
    Prize p;
    p.date = d_.date;
    p.computed = today_;
    p.serial = serial;
    p.lottery = d_.lottery;
    p.mode = m.mode;
    p.place = place;
    p.number = number;
    p.sign = d_.sign;
    p.stakeCents = stake;
    p.amountCents = amount;
    p.seller = seller;
    planPrize(plan_, prizes_, p);
    planDayTotal(plan_, totals_, d_.date, d_.lottery, m.mode, d_.sign, amount);
    planTerminalTotals(plan_, terminals_, received_, d_.date, seller, d_.lottery, amount);
  }

  shell::Session& s_;
  const Draw& d_;
  WinnersList list_;
  Candidates cand_;
  rt::WorkArea& serials_;
  rt::WorkArea& lines_;
  rt::WorkArea& prizes_;
  rt::WorkArea& totals_;
  rt::WorkArea& terminals_;
  rt::WorkArea& received_;
  PaidCover paid_;
  store::WritePlan plan_;
  rt::Date today_;
  std::string time_;
  bool won_ = false;
  WinningPass pass_;
  int fSerFecha_ = 0, fSerSerial_ = 0, fSerHora_ = 0;
  int fSerial_ = 0, fLoteria_ = 0, fTipo_ = 0, fNumero_ = 0, fBolivares_ = 0, fVendedor_ = 0, fSigno_ = 0;
};

}  // namespace

KeptPaid computePrizes(shell::Session& s, const Draw& draw) { return Scan(s, draw).run(); }

}  // namespace prizes
