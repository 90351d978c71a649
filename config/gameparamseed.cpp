// Seeding and deleting the per-number rows of a lottery with named numbers.
#include "config/gameparamseed.h"

#include <cstdint>
#include <vector>

#include "dictionary/codes.h"
#include "dictionary/keys.h"
#include "runtime/value/text.h"
#include "runtime/value/value.h"
#include "shell/waitred.h"

namespace config {

namespace {

// An exact comparison with the padded lottery code. It stops the walks at the first row of another
// lottery.
bool ofLottery(rt::WorkArea& a, const std::string& lot) { return a.field("LOTERIA").asText() == lot; }

// Positions the area on the first row of the lottery in its controlling order; false when none.
bool seekLottery(rt::WorkArea& a, const std::string& lot) { return a.seek(rt::Value::text(dictionary::lotteryPrefix(lot))) && ofLottery(a, lot); }

}  // namespace

// Built once on first use. Index k holds the text for sign name field k + 1.
const std::array<std::string, 13>& seededSignTexts() {
  static const std::array<std::string, 13> texts = {"ARIES", "TAURO",   "GEMINIS",   "CANCEL",     "LEO",
                                                    "VIRGO", "LIBRA",   "ESCORPIO",  "SAGITARIO", "CAPRICORNI",
                                                    "ACUARIO", "PICIS", "TODOS"};
  return texts;
}

rt::Money firstNumberLimit(shell::Session& s, int area, const std::string& lot) {
  s.t.areas().select(area);
  rt::WorkArea& a = s.t.areas().current();
  // A lottery with no row gives zero. The area stays selected for the caller.
  if (!seekLottery(a, lot)) return rt::Money();
  return a.amount("BOLIVARES");
}

int seedNumberLimits(shell::Session& s, int area, const std::string& lot, rt::Money limit) {
  s.t.areas().select(area);
  rt::WorkArea& a = s.t.areas().current();
  // A lottery that already has rows is left untouched and 0 is returned.
  if (seekLottery(a, lot)) return 0;
  int rows = 0;
  for (const char code : dictionary::kSignCodes) {
    const std::string sign(1, code);
    for (const auto& [mode, last] : {std::pair<const char*, int>{"3", 999}, {"2", 99}}) {
      // Each sign code gets 1,000 mode "3" rows (0…999) and then 100 mode "2" rows (0…99). A
      // failed append is skipped and not counted, and everything is committed once at the end.
      for (int number = 0; number <= last; ++number) {
        if (!a.append()) continue;
        a.setField("LOTERIA", rt::Value::text(lot));
        a.setField("TIPO", rt::Value::text(mode));
        a.setField("NUMERO", rt::Value::number(number));
        a.setAmount("BOLIVARES", limit);
        a.setField("SIGNO", rt::Value::text(sign));
        ++rows;
      }
    }
  }
  a.commit();
  return rows;
}

int seedNumberNames(shell::Session& s, int area, const std::string& lot) {
  s.t.areas().select(area);
  rt::WorkArea& a = s.t.areas().current();
  if (seekLottery(a, lot)) return 0;
  int rows = 0;
  for (const auto& [mode, last] : {std::pair<const char*, int>{"3", 999}, {"2", 99}}) {
    for (int number = 0; number <= last; ++number) {
      if (!a.append()) continue;
      a.setField("LOTERIA", rt::Value::text(lot));
      a.setField("TIPO", rt::Value::text(mode));
      a.setField("NUMERO", rt::Value::number(number));
      // All 13 sign name fields of each row are filled from seededSignTexts() in order.
      for (size_t k = 0; k < 13; ++k) {
        a.setField(dictionary::signNameField(static_cast<int>(k) + 1), rt::Value::text(seededSignTexts()[k]));
      }
      ++rows;
    }
  }
  a.commit();
  return rows;
}

int deleteLotteryRows(shell::Session& s, int area, const std::string& lot) {
  s.t.areas().select(area);
  rt::WorkArea& a = s.t.areas().current();
  // The rows are listed first: a deleted row drops out of the order that a seek walks.
  std::vector<uint32_t> found;
  if (seekLottery(a, lot)) {
    // Record numbers are gathered while the seek's order is still intact; the loop stops at the
    // first row of another lottery.
    for (; !a.eof() && ofLottery(a, lot); a.skip()) found.push_back(a.recno());
  }
  int rows = 0;
  for (uint32_t recno : found) {
    a.goTo(recno);
    shell::lockRecordWaiting(s);
    if (!ofLottery(a, lot) || a.deleted()) continue;  // changed at another terminal meanwhile
    a.markDeleted();
    ++rows;
  }
  // The commit is made even when no row was deleted. The returned count leaves out rows that were
  // skipped as changed.
  a.commit();
  return rows;
}

}  // namespace config
