// The limits record and the per-number rows of one lottery and mode, as the sales-limits screen
// reads, seeds, replaces and deletes them.
#include "config/saleslimits_rows.h"

#include <string>

#include "config/limittables.h"
#include "dictionary/codes.h"
#include "dictionary/keys.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "shell/waitred.h"

namespace config::limits {
namespace {

using rt::Value;

std::string code(const Value& v, size_t width) { return rt::padRight(v.asText(), width); }

rt::WorkArea& area(shell::Session& s, int n) {
  s.t.areas().select(n);
  return s.t.areas().current();
}

// True while the current BS_NUMER row belongs to the lottery (and, when `mode` is not empty, the mode).
bool rowOf(const rt::WorkArea& a, const std::string& lot, const std::string& mode) {
  if (a.eof() || a.field("LOTERIA").asText() != lot) return false;
  return mode.empty() || a.field("TIPO").asText() == mode;
}

// Deletes the rows from the current one on while they belong to the lottery (and mode).
void deleteFromHere(shell::Session& s, rt::WorkArea& a, const std::string& lot, const std::string& mode) {
  while (rowOf(a, lot, mode)) {
    shell::WAITRED(s);
    a.markDeleted();
    a.skip(1);
  }
}

void appendRow(rt::WorkArea& a, const std::string& lot, const std::string& mode, double number,
               double amount, const std::string& sign) {
  if (!a.append()) return;  // an append whose lock is refused adds nothing
  a.setField("LOTERIA", Value::text(lot));
  a.setField("TIPO", Value::text(mode));
  a.setField("NUMERO", Value::number(number));
  a.setField("BOLIVARES", Value::number(rt::roundTo(amount, 2), 2));
  a.setField("SIGNO", Value::text(sign));
}

}  // namespace

bool readLimits(shell::Session& s, LimitsVars& v) {
  const ModeLimits limits = readModeLimits(area(s, kLimitsArea), v.lot.asText(), v.modo.asText());
  v.jug_max2 = Value::number(limits.normal, 2);  // 0 without a record
  v.jug_max1 = Value::number(limits.layoff, 2);
  return limits.found;
}

void writeLimits(shell::Session& s, const LimitsVars& v, bool exists) {
  rt::WorkArea& a = area(s, kLimitsArea);
  if (exists && !a.eof()) {
    shell::WAITRED(s);
  } else if (!a.append()) {
    return;
  }
  a.setField("LOTERIA", Value::text(code(v.lot, 3)));
  a.setField("TIPO", Value::text(code(v.modo, 1)));
  a.setField("BOLIVARES2", Value::number(rt::roundTo(v.jug_max2.asNumber(), 2), 2));
  a.setField("BOLIVARES1", Value::number(rt::roundTo(v.jug_max1.asNumber(), 2), 2));
}

bool seekRows(shell::Session& s, const LimitsVars& v) {
  return area(s, kRowsArea).seek(Value::text(dictionary::modeLimitKey(v.lot.asText(), v.modo.asText())));
}

void deleteLotteryRows(shell::Session& s, const std::string& lot) {
  rt::WorkArea& a = area(s, kRowsArea);
  const std::string key = dictionary::lotteryPrefix(lot);
  if (a.seek(Value::text(key))) deleteFromHere(s, a, key, "");
}

int seedZodiac(shell::Session& s, const LimitsVars& v, bool hasRows) {
  const std::string mode = code(v.modo, 1);
  if (mode == "3" && hasRows) return 0;
  rt::WorkArea& a = area(s, kRowsArea);
  const std::string lot = code(v.lot, 3);
  const int last = mode == "3" ? 999 : 99;
  int appended = 0;
  for (const char sign : dictionary::kZodiacSignCodes) {
    for (int number = 0; number <= last; ++number) {
      appendRow(a, lot, mode, number, v.jug_max2.asNumber(), std::string(1, sign));
      ++appended;
    }
  }
  s.t.areas().commitAll();
  return appended;
}

int loadRows(shell::Session& s, LimitsVars& v) {
  rt::WorkArea& a = area(s, kRowsArea);
  const std::string lot = code(v.lot, 3);
  const std::string mode = code(v.modo, 1);
  const uint32_t home = a.recno();
  for (; rowOf(a, lot, mode); a.skip(1))
    v.push(rt::expr::NTOS(a.field("NUMERO").asNumber(), v.ndig), a.field("BOLIVARES").asNumber(),
           rt::padRight(a.field("SIGNO").asText(), 1));
  a.goTo(home);
  return v.size();
}

void saveRows(shell::Session& s, const LimitsVars& v) {
  rt::WorkArea& a = area(s, kRowsArea);
  const std::string lot = code(v.lot, 3);
  const std::string mode = code(v.modo, 1);
  if (a.seek(Value::text(dictionary::modeLimitKey(lot, mode)))) deleteFromHere(s, a, lot, mode);
  for (int i = 0; i < v.size(); ++i) {
    const auto k = static_cast<size_t>(i);
    appendRow(a, lot, mode, rt::textToNumber(v.anum[k]), v.abol[k], v.asig[k]);
  }
  s.t.areas().commitAll();
}

}  // namespace config::limits
