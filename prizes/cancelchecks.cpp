// The checks before a cancellation, and the hold for the manager.
#include "prizes/cancelchecks.h"

#include "dictionary/keys.h"
#include "runtime/memfile/memfile.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "shell/confirm.h"
#include "shell/currentpassword.h"
#include "shell/keyline.h"
#include "shell/numbertexts.h"
#include "shell/timetexts.h"
#include "shell/windows.h"

namespace prizes::cancel {

namespace {

constexpr const char* kMask = "\xb1";  // ▒
// The marker file written while a cancellation waits for the manager; it holds the serial in SER
// and is erased once the manager's password is typed.
constexpr const char* kHoldFile = "BLOQUEO.MEM";

bool isManager(const shell::Session& s) { return rt::trim(s.g.tipo_user) == "GERENTE"; }

bool lotteryClosed(shell::Session& s, const Line& l) {
  rt::WorkArea& lotteries = s.t.areas().area(kLotteries);
  lotteries.seek(rt::Value::text(dictionary::lotteryKey(l.lottery)));  // no record: a blank closing time, which has passed
  return shell::hasClosed(lotteries.field("HORA_CIERR").asText(), s.t.clock());
}

// With no open ILISTAS area no list counts as issued; the key joins the line's date, lottery and
// mode.
bool listIssued(shell::Session& s, const Line& l) {
  if (!issuedListsOpen(s)) return false;
  return s.t.areas().area(kIssued).seek(rt::Value::text(dictionary::issuedListKey(l.date, l.lottery, l.mode)));
}

// When the mode's DESC_X_NUM is set, the line is shown by the number's DESC_NUM name instead of
// its lottery and number; the " x " amount text follows in both cases.
std::string shownText(shell::Session& s, const Line& l) {
  rt::WorkAreas& areas = s.t.areas();
  rt::WorkArea& modes = areas.area(kModes);
  modes.seek(rt::Value::text(dictionary::modeKey(l.lottery, l.mode)));
  const std::string amount = " x " + shell::widenedAmount(rt::Money::ofCents(l.cents), 8, 2);
  if (!modes.field("DESC_X_NUM").asLogical()) return l.lottery + " " + l.number + amount;
  rt::WorkArea& names = areas.area(kNames);
  const int number = static_cast<int>(rt::textToNumber(l.number));
  names.seek(rt::Value::text(dictionary::numberNamesKey(l.lottery, l.mode, number)));
  return names.field("NOMBRE").asText() + " " + amount;
}

}  // namespace

// Shows the fixed refusal heading with the reason under it, then waits on the keyboard before the
// caller goes on.
void refuse(shell::Session& s, const std::string& why) {
  shell::ventWindow(s, 10, 20, 14, 60, "E R R O R");
  s.t.screen().write(12, 22, "Este ticket no se puede eliminar");
  s.t.screen().write(13, 22, why);
  shell::keyLine(s, shell::kKeyBackToMenu);
  s.t.keyboard().wait(0);
}

// Holds the screen until the manager's password is typed: the serial is saved to the marker file
// before the loop, so the file names the held ticket while it waits, and it is erased only after a
// match; each wrong entry just reads again.
void holdForManager(shell::Session& s, double ser) {
  rt::Variables marker;
  marker.set("SER", rt::Value::number(ser, 0));
  rt::memfile::save(s.t.names(), kHoldFile, marker, "SER");
  shell::ventWindow(s, 10, 20, 14, 60, "E R R O R");
  s.t.screen().write(12, 22, "    POR FAVOR LLAME AL GERENTE");
  while (!shell::currentPassword(s, shell::PasswordFile::Gerente)
              .matches(shell::readMaskedEntry(s, 13, 35, 10, kMask))) {
  }
  rt::fs::erase(s.t.names(), kHoldFile);
}

// Closed is tested first and bars everyone: a line whose lottery has closed or that is dated
// before today. An issued list bars only users who are not the manager.
LineBar lineBar(shell::Session& s, const Line& l) {
  if (lotteryClosed(s, l) || l.date < s.t.clock().today()) return LineBar::Closed;
  if (!isManager(s) && listIssued(s, l)) return LineBar::ListIssued;
  return LineBar::None;
}

// Lines are checked in order and the first bar ends the check with its message, so shown may
// already hold the texts of earlier lines when false is returned; on true it has one text per
// line, in line order.
bool checkLines(shell::Session& s, double ser, const std::vector<Line>& lines, std::vector<std::string>& shown) {
  for (const Line& l : lines) {
    switch (lineBar(s, l)) {
      case LineBar::Closed: refuse(s, kClosed); return false;
      case LineBar::ListIssued: holdForManager(s, ser); return false;
      case LineBar::None: break;
    }
    shown.push_back(shownText(s, l));
  }
  return true;
}

}  // namespace prizes::cancel
