// The prize computation's writes, planned.
#include "prizes/prizeplan.h"

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>

#include "dictionary/codes.h"
#include "dictionary/lotterycode.h"
#include "prizes/wintest.h"
#include "runtime/dbf/codec.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/value/error.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "shell/session.h"
#include "store/hotjournals.h"
#include "store/journal.h"

namespace prizes {

namespace {

using store::WritePlan;

// Adds cents to a two-decimal amount field of planned record bytes; TooWide (the bytes as they
// were) when the sum does not fit the field.
void addPlanned(const rt::WorkArea& a, std::string& rec, const std::string& field, int64_t cents) {
  const rt::Value sum = centsValue(rt::toCents(WritePlan::field(a, rec, field).asNumber()) + cents);
  if (!rt::dbf::numberFits(a.fieldDef(a.fieldIndex(field)), sum.asNumber()))
    throw TooWide{"El total de premios", rt::upper(a.alias())};
  WritePlan::setField(a, rec, field, sum);
}

// The record this plan appends to `a` whose key in `a`'s controlling order starts with `key`.
std::string* plannedWithKey(WritePlan& plan, rt::WorkArea& a, const std::string& key) {
  rt::Order* o = a.orderAt(a.order());
  for (std::string* rec : plan.appended(a))
    if (o && a.keyOfBytes(*o, *rec).rfind(key, 0) == 0) return rec;
  return nullptr;
}

}  // namespace

void planWinningNumbers(WritePlan& plan, rt::WorkArea& n, const Draw& d) {
  for (int k = 0; k < 3; ++k) {
    const std::optional<int> v = fieldValue(d.fields[static_cast<size_t>(k)]);
    if (!v) continue;
    std::string& rec = plan.append(n);
    WritePlan::setField(n, rec, "FECHA", rt::Value::date(d.date));
    WritePlan::setField(n, rec, "NO_LISTA", rt::Value::text(std::string(dictionary::kSalesList)));
    WritePlan::setField(n, rec, "LOTERIA", rt::Value::text(d.lottery));
    WritePlan::setField(n, rec, "LUGAR", rt::Value::number(k + 1, 0));
    WritePlan::setField(n, rec, "NUMERO", rt::Value::number(*v, 0));
  }
}

PrizeRecords::PrizeRecords(rt::WorkArea& g, rt::Date date, rt::Date computed, const std::string& lottery,
                           const std::string& sign)
    : g_(g),
      serial_(slot("SERIAL")),
      mode_(slot("TIPO")),
      place_(slot("LUGAR")),
      number_(slot("NUMERO")),
      stake_(slot("JUGADO_POR")),
      amount_(slot("MONTO_PAGA")),
      seller_(slot("VENDIDO")) {
  g.goTo(g.recCount() + 1);  // end of file: the blank record
  shared_ = g.recordBytes();
  WritePlan::setField(g, shared_, "FECHA", rt::Value::date(date));
  WritePlan::setField(g, shared_, "FECHA_PROC", rt::Value::date(computed));
  WritePlan::setField(g, shared_, "NO_LISTA", rt::Value::text(std::string(dictionary::kSalesList)));
  WritePlan::setField(g, shared_, "LOTERIA", rt::Value::text(lottery));
  WritePlan::setField(g, shared_, "SIGNO", rt::Value::text(sign));
  WritePlan::setField(g, shared_, "PAGADO", rt::Value::logical(false));
}

PrizeRecords::Slot PrizeRecords::slot(const std::string& name) const {
  const int pos = g_.fieldIndex(name);
  if (!pos) throw rt::Error("Unknown field", g_.alias());
  return {&g_.fieldDef(pos), g_.fieldOffset(pos)};
}

namespace {

// A whole number into a field's bytes: its digits written straight, or by encodeField (which
// refuses a value too wide for the field).
void putWhole(const rt::dbf::FieldDef& def, int64_t n, char* out) {
  if (!rt::dbf::encodeUnits(def, n, 0, out)) rt::dbf::encodeField(def, rt::Value::number(static_cast<double>(n), 0), out);
}

// An amount of whole cents into a field's bytes, as centsValue() encoded.
void putCents(const rt::dbf::FieldDef& def, int64_t cents, char* out) {
  if (!rt::dbf::encodeUnits(def, cents, 2, out)) rt::dbf::encodeField(def, centsValue(cents), out);
}

}  // namespace

void PrizeRecords::plan(WritePlan& plan, const Prize& p) {
  // The amounts' bytes made first, straight from the cents: made, they fit their fields; else a
  // prize or stake too wide for its field is told before anything is planned.
  std::array<char, 32> stake, amount;
  const size_t stakeWidth = static_cast<size_t>(stake_.def->length), amountWidth = static_cast<size_t>(amount_.def->length);
  const bool made = stakeWidth <= stake.size() && amountWidth <= amount.size() &&
                    rt::dbf::encodeUnits(*stake_.def, p.stakeCents, 2, stake.data()) &&
                    rt::dbf::encodeUnits(*amount_.def, p.amountCents, 2, amount.data());
  if (!made && (!rt::dbf::numberFits(*amount_.def, rt::fromCents(p.amountCents)) ||
                !rt::dbf::numberFits(*stake_.def, rt::fromCents(p.stakeCents))))
    throw TooWide{"El premio del ticket " + rt::expr::NTOS(p.serial, 8), "GANADORE"};
  char* rec = plan.append(g_, shared_).data();
  // a serial is a whole number, but the bytes of any other value are those encodeField writes
  constexpr double kWholeSerials = 1e13;
  if (p.serial == std::floor(p.serial) && std::fabs(p.serial) < kWholeSerials)
    putWhole(*serial_.def, static_cast<int64_t>(p.serial), rec + serial_.at);
  else
    rt::dbf::encodeField(*serial_.def, rt::Value::number(p.serial, 0), rec + serial_.at);
  rt::dbf::encodeText(*mode_.def, p.mode, rec + mode_.at);
  putWhole(*place_.def, p.place, rec + place_.at);
  putWhole(*number_.def, p.number, rec + number_.at);
  if (made) {
    std::memcpy(rec + stake_.at, stake.data(), stakeWidth);
    std::memcpy(rec + amount_.at, amount.data(), amountWidth);
  } else {
    putCents(*stake_.def, p.stakeCents, rec + stake_.at);
    putCents(*amount_.def, p.amountCents, rec + amount_.at);
  }
  rt::dbf::encodeText(*seller_.def, p.seller, rec + seller_.at);
}

void PrizeTotals::add(std::string_view mode, std::string_view seller, int64_t cents, bool terminal) {
  auto sum = [cents](std::vector<std::pair<std::string, int64_t>>& keys, std::string_view key) {
    for (auto& [k, total] : keys)
      if (k == key) {
        total += cents;
        return;
      }
    keys.emplace_back(std::string(key), cents);
  };
  sum(modes_, mode);
  sum(terminal ? sellers_ : agencies_, seller);
}

void PrizeTotals::plan(WritePlan& plan, rt::WorkArea& totales, rt::WorkArea& totalcaj, rt::WorkArea& mtotales,
                       rt::Date date, const std::string& lottery, const std::string& sign) const {
  for (const auto& [mode, cents] : modes_) planDayTotal(plan, totales, date, lottery, mode, sign, cents);
  for (const auto& [seller, cents] : sellers_) planTerminalTotals(plan, totalcaj, mtotales, date, seller, lottery, cents);
  for (const auto& [agency, cents] : agencies_)
    planTerminalTotals(plan, totalcaj, mtotales, date, agency, lottery, cents, false);
}

namespace {

// PREMIOS of the record of `a` whose key starts with `key` (in the table, or among the records this
// plan appends) takes `cents` more; when there is none, a record is appended, `fill` giving it its
// key fields.
void planAddPrizes(WritePlan& plan, rt::WorkArea& a, const std::string& key,
                   const std::function<void(std::string&)>& fill, int64_t cents) {
  std::string* rec = nullptr;
  if (a.seek(rt::Value::text(key))) {
    rec = &plan.change(a, a.recno());
  } else if (!(rec = plannedWithKey(plan, a, key))) {
    rec = &plan.append(a);
    fill(*rec);
  }
  addPlanned(a, *rec, "PREMIOS", cents);
}

}  // namespace

void planDayTotal(WritePlan& plan, rt::WorkArea& t, rt::Date date, const std::string& lottery, const std::string& mode,
                  const std::string& sign, int64_t cents) {
  planAddPrizes(plan, t, dayTotalKey(date, lottery, mode), [&](std::string& rec) {
    WritePlan::setField(t, rec, "FECHA", rt::Value::date(date));
    WritePlan::setField(t, rec, "LOTERIA", rt::Value::text(lottery));
    WritePlan::setField(t, rec, "TIPO", rt::Value::text(mode));
    WritePlan::setField(t, rec, "SIGNO", rt::Value::text(sign));
  }, cents);
}

void planTerminalTotals(WritePlan& plan, rt::WorkArea& totalcaj, rt::WorkArea& mtotales, rt::Date date,
                        const std::string& seller, const std::string& lottery, int64_t cents, bool terminal) {
  const std::string key = terminalDayKey(date, seller, lottery);
  if (terminal)
    planAddPrizes(plan, totalcaj, key, [&](std::string& rec) {
      WritePlan::setField(totalcaj, rec, "FECHA", rt::Value::date(date));
      WritePlan::setField(totalcaj, rec, "LOTERIA", rt::Value::text(lottery));
      WritePlan::setField(totalcaj, rec, "VENDEDOR", rt::Value::text(seller));
    }, cents);
  if (mtotales.seek(rt::Value::text(key))) addPlanned(mtotales, plan.change(mtotales, mtotales.recno()), "PREMIOS", cents);
}

void planBlock(WritePlan& plan, rt::WorkArea& b, const std::string& lottery, int number, rt::Date today) {
  const std::string code = dictionary::lotteryCode(lottery);
  const int fLot = b.fieldIndex("LOTERIA");
  std::string* rec = nullptr;
  for (b.goTop(); !b.eof() && !rec; b.skip())
    if (b.field(fLot).asText() == code) rec = &plan.change(b, b.recno());
  if (!rec) rec = &plan.append(b);
  WritePlan::setField(b, *rec, "FECHA", rt::Value::date(today));
  WritePlan::setField(b, *rec, "LOTERIA", rt::Value::text(code));
  WritePlan::setField(b, *rec, "NUMERO", rt::Value::number(number, 0));
}

std::string computationJournal(const shell::Session& s) { return rt::trim(s.g.arch_tem) + ".PRE"; }

InterruptedDraw recoverInterruptedComputation(shell::Session& s) {
  const std::string name = computationJournal(s);
  const std::optional<store::CutStep> cut = store::cutStep(s, name);
  if (!cut) return {};
  store::clearJournal(s.t.names(), name);
  return {true, cut->whole, store::subjectValue(cut->subject, "SORTEO")};
}

}  // namespace prizes
