// The limits record and the per-number rows of one lottery and mode, as the sales-limits screen
// reads, seeds, replaces and deletes them.
#include "config/saleslimits_rows.h"

#include <string>

#include "config/limittables.h"
#include "dictionary/codes.h"
#include "dictionary/keys.h"
#include "dictionary/lotterycode.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "shell/waitred.h"

namespace config::limits {
namespace {

using rt::Value;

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
    shell::lockRecordWaiting(s);
    a.markDeleted();
    a.skip(1);
  }
}

}  // namespace

bool readLimits(shell::Session& s, LimitsVars& v) {
  const ModeLimits limits = readModeLimits(area(s, kLimitsArea), v.lot.asText(), v.modo.asText());
  v.jug_max2 = Value::number(limits.normal.number(), 2);  // 0 without a record
  v.jug_max1 = Value::number(limits.layoff.number(), 2);
  return limits.found;
}

void writeLimits(shell::Session& s, const LimitsVars& v, bool exists) {
  rt::WorkArea& a = area(s, kLimitsArea);
  if (exists && !a.eof()) {
    shell::lockRecordWaiting(s);
  } else if (!a.append()) {
    return;
  }
  setModeLimits(a, v.lot.asText(), v.modo.asText(), rt::Money::nearest(v.jug_max2.asNumber()),
                rt::Money::nearest(v.jug_max1.asNumber()));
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
  const std::string mode = rt::padRight(v.modo.asText(), 1);
  if (mode == "3" && hasRows) return 0;
  rt::WorkArea& a = area(s, kRowsArea);
  const std::string lot = v.lot.asText();
  const int last = mode == "3" ? 999 : 99;
  int appended = 0;
  for (const char sign : dictionary::kZodiacSignCodes) {
    for (int number = 0; number <= last; ++number) {
      // an append whose lock is refused adds nothing and is not counted
      if (appendNumberLimit(a, lot, mode, number, std::string(1, sign), rt::Money::nearest(v.jug_max2.asNumber()))) ++appended;
    }
  }
  s.t.areas().commitAll();
  return appended;
}

int loadRows(shell::Session& s, LimitsVars& v) {
  rt::WorkArea& a = area(s, kRowsArea);
  const std::string lot = dictionary::lotteryCode(v.lot.asText());
  const std::string mode = rt::padRight(v.modo.asText(), 1);
  const uint32_t home = a.recno();
  for (; rowOf(a, lot, mode); a.skip(1))
    v.push(rt::expr::NTOS(a.field("NUMERO").asNumber(), v.ndig), a.amount("BOLIVARES"),
           rt::padRight(a.field("SIGNO").asText(), 1));
  a.goTo(home);
  return v.size();
}

void saveRows(shell::Session& s, const LimitsVars& v) {
  rt::WorkArea& a = area(s, kRowsArea);
  const std::string lot = dictionary::lotteryCode(v.lot.asText());
  const std::string mode = rt::padRight(v.modo.asText(), 1);
  if (a.seek(Value::text(dictionary::modeLimitKey(lot, mode)))) deleteFromHere(s, a, lot, mode);
  for (int i = 0; i < v.size(); ++i) {
    const auto k = static_cast<size_t>(i);
    appendNumberLimit(a, lot, mode, static_cast<int>(rt::textToNumber(v.anum[k])), v.asig[k], v.abol[k]);
  }
  s.t.areas().commitAll();
}

}  // namespace config::limits
