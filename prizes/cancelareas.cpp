// The work areas of the cancellation screen and the reading of a ticket's lines.
#include "prizes/cancelareas.h"

#include "dictionary/keys.h"
#include "dictionary/lotterycode.h"
#include "runtime/fs/fs.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "shell/bettexts.h"
#include "shell/indexedopen.h"

namespace prizes::cancel {

namespace {

// Selects the area before the open, so the table and its indexes go into that area, which stays
// selected afterwards.
bool openIn(shell::Session& s, int area, const std::string& table, std::initializer_list<std::string> indexes) {
  s.t.areas().select(area);
  return shell::useIndexed(s, table, indexes);
}

}  // namespace

// The chain of && stops at the first open given up and leaves the later areas unopened; ILISTAS
// and GANADORE are skipped rather than failed when their files do not exist, which is why
// issuedListsOpen and hasPrizes test isOpen on those areas.
bool openTables(shell::Session& s) {
  const bool ok = openIn(s, kLotteries, "LOTERIAS", {"LOTERIAS"}) && openIn(s, kModes, "TIPOLOTE", {"TIPOLOTE"}) &&
                  openIn(s, kTickets, "SERIALES", {"SERIALES"}) &&
                  openIn(s, kLines, "DETASERI", {"DETASERI", "DETAVEND"}) &&
                  openIn(s, kSold, "NUM_JUGA", {"NUM_JUGA"}) && openIn(s, kNames, "DESC_NUM", {"DESC_NUM"}) &&
                  openIn(s, kCancelled, "TICKELIM", {"TICKELIM"}) &&
                  openIn(s, kCancelledLines, "NUM_ELIM", {"NUM_ELIM"}) &&
                  (!rt::fs::exists(s.t.names(), "ILISTAS.DBF") || openIn(s, kIssued, "ILISTAS", {"ILISTAS"})) &&
                  openIn(s, kAgencyTotals, "MTOTALES", {"MTOTALES", "MTOTALE2"}) &&
                  (!rt::fs::exists(s.t.names(), "GANADORE.DBF") || openIn(s, kPrizes, "GANADORE", {"GANADORE"}));
  // Area 1 is selected again whatever the outcome, since each open left its own area selected.
  s.t.areas().select(kLotteries);
  return ok;
}

bool issuedListsOpen(shell::Session& s) { return s.t.areas().area(kIssued).isOpen(); }

std::vector<int> Line::numbers() const { return shell::coveredNumbers(number); }

// Seeks the serial's first line and reads on while SERIAL still matches, so the controlling order
// of area 4 must be by SERIAL; an unknown serial gives an empty vector.
std::vector<Line> readLines(shell::Session& s, double ser) {
  rt::WorkArea& a = s.t.areas().area(kLines);
  std::vector<Line> out;
  for (a.seek(dictionary::serialKey(ser)); !a.eof() && a.field("SERIAL").asNumber() == ser; a.skip()) {
    Line l;
    l.recno = a.recno();
    l.date = a.field("FECHA").asDate();
    l.lottery = dictionary::lotteryCode(a.field("LOTERIA").asText());
    // Mode, number and sign are padded to the widths Line declares for them: 1, 3 and 1
    // characters.
    l.mode = rt::padRight(a.field("TIPO").asText(), 1);
    l.number = rt::padRight(a.field("NUMERO").asText(), 3);
    l.sign = rt::padRight(a.field("SIGNO").asText(), 1);
    l.seller = a.field("VENDEDOR").asText();
    // BOLIVARES is read as a number and taken to whole cents, the unit counted() multiplies.
    l.cents = rt::toCents(a.field("BOLIVARES").asNumber());
    out.push_back(std::move(l));
  }
  return out;
}

// Any NUM_ELIM entry under this serial's key counts, so one cancelled line marks the whole ticket
// as cancelled.
bool alreadyCancelled(shell::Session& s, double ser) {
  return s.t.areas().area(kCancelledLines).seek(rt::Value::text(dictionary::ticketLinesKey(ser)));
}

// Without GANADORE.DBF the area stays closed and no ticket counts as having prizes.
bool hasPrizes(shell::Session& s, double ser) {
  rt::WorkArea& prizes = s.t.areas().area(kPrizes);
  return prizes.isOpen() && prizes.seek(dictionary::serialKey(ser));
}

}  // namespace prizes::cancel
