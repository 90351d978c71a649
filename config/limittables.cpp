// Look-ups and writes of TODO_POR and BS_NUMER.
#include "config/limittables.h"

#include "dictionary/keys.h"
#include "dictionary/lotterycode.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "shell/indexedopen.h"

namespace config {

using rt::Value;

namespace {

// TODO_POR's key of a lottery and game mode (without a sign its first record, whatever the sign).
Value modeLimitKey(std::string_view lottery, std::string_view mode, std::string_view sign = {}) {
  // The views are copied into strings for the dictionary key builder. An empty sign gives the key
  // that seeks the mode's first record.
  return Value::text(dictionary::modeLimitKey(std::string(lottery), std::string(mode), std::string(sign)));
}

}  // namespace

// Both open into whichever work area is selected; BS_NUMER opens with BS_NUME2 as its controlling
// index.
bool openModeLimits(shell::Session& s) { return shell::useIndexed(s, "TODO_POR", {"TODO_POR"}); }

bool openNumberLimits(shell::Session& s) { return shell::useIndexed(s, "BS_NUMER", {"BS_NUME2", "BS_NUMER"}); }

ModeLimits readModeLimits(rt::WorkArea& todoPor, std::string_view lottery, std::string_view mode,
                          std::string_view sign) {
  ModeLimits out;
  // `found` reports whether the key matched. The amounts are read either way, so callers must
  // check it.
  out.found = todoPor.seek(modeLimitKey(lottery, mode, sign));
  // Normal is stored in BOLIVARES2 and layoff in BOLIVARES1; the same pairing is kept in
  // setModeLimits.
  out.normal = todoPor.amount("BOLIVARES2");  // a failed seek reads 0
  out.layoff = todoPor.amount("BOLIVARES1");
  return out;
}

void setModeLimits(rt::WorkArea& todoPor, std::string_view lottery, std::string_view mode, rt::Money normal,
                   rt::Money layoff) {
  // Writes into the current record only; the caller positions, locks and commits it. The mode is
  // padded to one character.
  todoPor.setField("LOTERIA", Value::text(dictionary::lotteryCode(lottery)));
  todoPor.setField("TIPO", Value::text(rt::padRight(mode, 1)));
  todoPor.setAmount("BOLIVARES2", normal);
  todoPor.setAmount("BOLIVARES1", layoff);
}

std::optional<rt::Money> numberMaximum(rt::WorkArea& bsNumer, std::string_view lottery, std::string_view mode,
                                       int number, std::string_view sign) {
  const std::string key =
      dictionary::numberLimitKey(std::string(lottery), std::string(mode), number, std::string(sign));
  // nullopt tells an absent row apart from a stored limit of zero.
  if (!bsNumer.seek(Value::text(key))) return std::nullopt;
  return bsNumer.amount("BOLIVARES");
}

bool appendNumberLimit(rt::WorkArea& bsNumer, std::string_view lottery, std::string_view mode, int number,
                       std::string_view sign, rt::Money amount) {
  // When the append fails, nothing is written. A new row is not committed here.
  if (!bsNumer.append()) return false;
  bsNumer.setField("LOTERIA", Value::text(dictionary::lotteryCode(lottery)));
  bsNumer.setField("TIPO", Value::text(rt::padRight(mode, 1)));
  bsNumer.setField("NUMERO", Value::number(number));
  bsNumer.setField("SIGNO", Value::text(rt::padRight(sign, 1)));
  bsNumer.setAmount("BOLIVARES", amount);
  return true;
}

}  // namespace config
