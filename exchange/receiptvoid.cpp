// Voiding a cut receipt.
//
// The store wrote, in its plan's order, the ticket record, then per line its DETASERI record and
// its number's sold amount (a NUM_JUGA amount raised, or a new NUM_JUGA record). The void walks
// that plan backwards, one record written at a time: a sold amount found raised (its value is no
// longer the one the plan noted before it) is lowered by the line's amount, a new sold record is
// lowered to what it held before, the line is marked deleted; the ticket record goes last. The
// k-th live line of the ticket is the k-th line of the plan, since lines are appended in order and
// taken back from the last.
#include "exchange/receiptvoid.h"

#include <optional>
#include <vector>

#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "shell/bettexts.h"
#include "shell/salesareas.h"
#include "shell/startupnotices.h"
#include "shell/windows.h"
#include "store/gatelock.h"
#include "store/tablekeys.h"

namespace exchange {
namespace {

using store::JournalStep;

struct Line {
  uint32_t recno = 0;
  std::string lottery, mode, sign;
  int number = 0;
  int64_t cents = 0;
};

// The first live record after `count` for which `match` holds; 0 when none.
template <typename Match>
uint32_t firstAfter(rt::WorkArea& a, int64_t count, Match match) {
  const uint32_t total = a.recCount();
  for (uint32_t r = static_cast<uint32_t>(count < 0 ? 0 : count) + 1; r <= total; ++r) {
    a.goTo(r);
    if (!a.deleted() && match()) return r;
  }
  return 0;
}

void markDeleted(rt::WorkArea& a, uint32_t r) {
  a.goTo(r);
  a.waitLock();
  a.markDeleted();
  a.unlock();
  store::writePoint();
}

// An append whose write never came: blanks, or zero bytes after a power cut (given the blank
// record's fields, so that every reader can still read the table).
bool blank(const rt::WorkArea& a) {
  const std::string& b = a.recordBytes();
  return b.size() > 1 && b.find_first_not_of(std::string(" \0", 2), 1) == std::string::npos;
}

// Every blank record after `count` marked deleted.
void dropBlanks(rt::WorkArea& a, int64_t count) {
  const uint32_t total = a.recCount();
  for (uint32_t r = static_cast<uint32_t>(count < 0 ? 0 : count) + 1; r <= total; ++r) {
    a.goTo(r);
    if (a.deleted() || !blank(a)) continue;
    a.goTo(total + 1);
    std::vector<rt::Value> fields;
    for (int k = 1; k <= a.fieldCount(); ++k) fields.push_back(a.field(k));
    a.goTo(r);
    a.waitLock();
    if (blank(a)) {  // still blank once locked: no other terminal's write is on its way
      if (a.recordBytes().find('\0') != std::string::npos)
        for (size_t k = 0; k < fields.size(); ++k) a.setField(static_cast<int>(k) + 1, fields[k]);
      a.markDeleted();
    }
    a.unlock();
    store::writePoint();
  }
}

void setSold(rt::WorkArea& a, uint32_t r, int64_t cents) {
  a.goTo(r);
  a.waitLock();
  a.setField("BOLIVARES", rt::Value::number(rt::fromCents(cents), 2));
  a.unlock();
  store::writePoint();
}

// Takes the line's amount off its number's sold amount when the step `st` wrote it: a raised
// amount lowered again, a new record marked deleted (or lowered, when other sales were added to
// it since).
void takeBackSold(rt::WorkArea& sold, rt::Date day, const Line& l, const JournalStep& st) {
  if (st.kind == 'S') {
    if (l.cents == 0) return;
    if (!sold.seek(rt::Value::text(store::soldAmountKey(day, 2, l.lottery, l.mode, l.number, l.sign)))) return;
    const int64_t now = rt::toCents(sold.field("BOLIVARES").asNumber());
    if (now != st.value) setSold(sold, sold.recno(), now - l.cents);  // still as the plan found it: unwritten
    return;
  }
  const uint32_t r = firstAfter(sold, st.value, [&] {
    return sold.field("FECHA").asDate() == day && rt::padRight(sold.field("LOTERIA").asText(), 3) == l.lottery &&
           rt::padRight(sold.field("TIPO").asText(), 1) == l.mode && sold.field("NUMERO").asNumber() == l.number &&
           rt::padRight(sold.field("SIGNO").asText(), 1) == l.sign;
  });
  if (!r) return;  // never appended, or deleted by a void cut short
  const int64_t now = rt::toCents(sold.field("BOLIVARES").asNumber());
  if (now > l.cents) setSold(sold, r, now - l.cents);
  else if (now == l.cents || now == 0) markDeleted(sold, r);  // its amount alone, or not written yet
}

}  // namespace

void voidReceipt(shell::Session& s, const store::JournalContents& jc) {
  if (jc.steps.empty() || jc.steps.front().kind != 'R') return;
  rt::WorkAreas& areas = s.t.areas();
  store::GateLock soldGate(areas.area(shell::salesarea::NUM_JUGA).path(), store::Gate::SoldAmounts, &areas);
  rt::WorkArea& serials = areas.area(shell::salesarea::SERIALES);
  rt::WorkArea& lines = areas.area(shell::salesarea::DETASERI);
  rt::WorkArea& sold = areas.area(shell::salesarea::NUM_JUGA);
  const rt::Date day = rt::Date::fromDmy(jc.date);
  const uint32_t ticket = firstAfter(serials, jc.steps.front().value, [&] {
    return serials.field("SERIAL").asNumber() == jc.serial && serials.field("FECHA").asDate() == day &&
           rt::trim(serials.field("HORA").asText()) == rt::trim(jc.hora);
  });
  if (!ticket) return;  // never written: nothing after it was

  // The plan's lines, each with the sold-amount step that follows it.
  std::vector<std::pair<const JournalStep*, const JournalStep*>> planned;
  for (const JournalStep& st : jc.steps) {
    if (st.kind == 'L') planned.push_back({&st, nullptr});
    if ((st.kind == 'S' || st.kind == 'A') && !planned.empty() && !planned.back().second) planned.back().second = &st;
  }
  std::vector<Line> found;
  if (!planned.empty()) {
    const uint32_t total = lines.recCount();
    for (uint32_t r = static_cast<uint32_t>(std::max<int64_t>(planned.front().first->value, 0)) + 1; r <= total; ++r) {
      lines.goTo(r);
      if (lines.deleted() || lines.field("SERIAL").asNumber() != jc.serial || lines.field("FECHA").asDate() != day)
        continue;
      found.push_back({r, rt::padRight(lines.field("LOTERIA").asText(), 3), rt::padRight(lines.field("TIPO").asText(), 1),
                       rt::padRight(lines.field("SIGNO").asText(), 1),
                       shell::numberValue(rt::trim(lines.field("NUMERO").asText())),
                       rt::toCents(lines.field("BOLIVARES").asNumber())});
    }
  }
  for (size_t k = found.size(); k-- > 0;) {
    if (k < planned.size() && planned[k].second) takeBackSold(sold, day, found[k], *planned[k].second);
    markDeleted(lines, found[k].recno);
  }
  markDeleted(serials, ticket);
  for (const JournalStep& st : jc.steps) {
    if (st.kind == 'R') dropBlanks(serials, st.value);
    if (st.kind == 'A') dropBlanks(sold, st.value);
  }
  if (!planned.empty()) dropBlanks(lines, planned.front().first->value);
  areas.commitAllBut(shell::salesarea::TEMPORAL);
  store::writePoint();
}

namespace {

// At start-up the window waits for the main screen (a start-up notice); at the receiving screen it
// is shown at once, over the screen, until a key (at most 10 seconds).
void tell(shell::Session& s, Told when, const std::string& first, const std::string& second,
          const std::string& third) {
  if (when == Told::AtStartup) {
    shell::queueStartupNotice(s, {"A L E R T A", {first, second, third}});
    return;
  }
  rt::Screen& scr = s.t.screen();
  const std::string saved = scr.saveAll();
  shell::WINDOW(s, 9, 10, 15, 70, "A L E R T A", {}, s.g.colvauxi, s.g.coltitle, s.g.colvauxi);
  s.t.say(11, 13, first.substr(0, 56));
  s.t.say(12, 13, second.substr(0, 56));
  s.t.say(13, 13, third.substr(0, 56));
  s.t.keyboard().wait(10);
  scr.restoreAll(saved);
}

}  // namespace

void tellVoided(shell::Session& s, Told when, const std::string& file, const std::string& reason) {
  tell(s, when, "No se pudo terminar la recepci\xa2n de " + file + ":", reason,
       "Qued\xa2 anulada: el archivo sigue en el disco.");
}

void tellUnfinished(shell::Session& s, const std::string& why) {
  tell(s, Told::AtStartup, "Una recepci\xa2n interrumpida no se pudo terminar ni anular:", why,
       "Se intentar\xa0 de nuevo al recibir o al iniciar.");
}

}  // namespace exchange
