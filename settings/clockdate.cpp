// The clock and date screens: the window's own field (shown and edited, its value unused), then
// the new time or date asked on rows 23 and 24, checked, and set on the machine's clock. A change
// the system refuses is reported and leaves no activity-log record.
#include "settings/clockdate.h"

#include <cctype>
#include <string>
#include <vector>

#include "runtime/expr/keyfuncs.h"
#include "runtime/forms/field.h"
#include "runtime/value/text.h"
#include "shell/beeps.h"
#include "shell/activitylog.h"
#include "shell/indexedopen.h"
#include "shell/timetexts.h"
#include "shell/windows.h"

namespace settings {
namespace {

// The numbers of a text split at the separators; empty when anything else is in it.
std::vector<int> numbers(std::string_view text, std::string_view separators) {
  std::vector<int> out;
  const std::string t = rt::trim(text);
  int value = 0, digits = 0;
  for (size_t i = 0; i <= t.size(); ++i) {
    if (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) {
      if (++digits > 4) return {};
      value = value * 10 + (t[i] - '0');
    } else if (i == t.size() || separators.find(t[i]) != std::string_view::npos) {
      if (digits == 0) return {};
      out.push_back(value);
      value = digits = 0;
    } else {
      return {};
    }
  }
  return out;
}

struct Kind {
  bool time;              // the time (true) or the date
  const char* title;
  const char* prompt;
  const char* currentLabel;  // row 23 of the dialogue
  const char* newLabel;      // row 24
  const char* invalid;
  int width;              // of the new value's field
};

const Kind kTime{true, "Fijar hora actual", "Hora actual (hh:mm:ss)", "Hora actual  : ", "Nueva hora   : ",
                 "Hora no v\xa0lida", 8};
const Kind kDate{false, "Fijar fecha actual", "Fecha actual (dd/mm/aa)", "Fecha actual : ", "Nueva fecha  : ",
                 "Fecha no v\xa0lida", 10};

constexpr size_t kDialogueWidth = 43;

void dialogueRow(shell::Session& s, int row, const std::string& text) {
  s.t.screen().write(row, 1, text.size() < kDialogueWidth ? rt::padRight(text, kDialogueWidth) : text);
}

// The window with its one field; false when the field ended with Esc.
bool windowForm(shell::Session& s, const Kind& k) {
  shell::ventWindow(s, 8, 20, 12, 60, k.title);
  s.t.screen().write(10, 29, k.prompt);
  rt::Value field = k.time ? rt::Value::text(std::string(9, ' ')) : rt::Value::date(s.t.clock().today());
  rt::forms::FormInput& forms = s.t.forms();
  forms.add(rt::forms::Field::over(11, 36, k.time ? "HORA" : "FECHA", field, k.time ? "99:99:99!" : ""));
  forms.read(k.time ? "FHORA" : "FECHA");
  return forms.lastExit() != rt::forms::Exit::Escape;
}

enum class Outcome { Set, Kept, Abandoned, Refused };

// Asks the new value on rows 23 and 24 until it is blank (kept) or valid, and sets the clock.
Outcome askAndSet(shell::Session& s, const Kind& k) {
  rt::Clock& clock = s.t.clock();
  dialogueRow(s, 23, "");
  dialogueRow(s, 24, "");
  dialogueRow(s, 23, k.currentLabel + (k.time ? clock.time() : clock.today().dmy()));
  for (;;) {
    dialogueRow(s, 24, k.newLabel);
    rt::Value typed = rt::Value::text(std::string(static_cast<size_t>(k.width), ' '));
    rt::forms::FormInput& forms = s.t.forms();
    forms.add(rt::forms::Field::over(24, 16, "NUEVO", typed));
    forms.read(k.time ? "FHORA" : "FECHA");
    if (forms.lastExit() == rt::forms::Exit::Escape) return Outcome::Abandoned;
    const std::string text = rt::trim(typed.asText());
    if (text.empty()) return Outcome::Kept;
    rt::Date date = clock.today();
    int seconds = clock.secondsOfDay();
    bool valid = false;
    if (k.time) {
      if (std::optional<int> t = parseTimeOfDay(text)) valid = true, seconds = *t;
    } else {
      if (std::optional<rt::Date> d = parseDayDate(text)) valid = true, date = *d;
    }
    if (!valid) {
      doubleBeep(s);
      dialogueRow(s, 23, k.invalid);
      continue;
    }
    std::string why;
    if (!clock.setMachine(date, seconds, why)) {
      doubleBeep(s);
      dialogueRow(s, 23, std::string(k.time ? "No se cambi\xa2 la hora: " : "No se cambi\xa2 la fecha: ") + why);
      dialogueRow(s, 24, "");
      s.t.keyboard().wait(5);
      return Outcome::Refused;
    }
    return Outcome::Set;
  }
}

// The next serial, as the log text gives it: the highest stored serial plus one, 8 digits.
std::string nextSerial(shell::Session& s) {
  s.t.areas().select(1);
  if (!shell::useIndexed(s, "SERIALES", {"SERIALES"})) return rt::expr::NTOS(1, 8);
  rt::WorkArea& a = s.t.areas().current();
  a.goBottom();
  return rt::expr::NTOS(a.field("SERIAL").asNumber() + 1, 8);
}

void record(shell::Session& s, const shell::ActivityRecord& r) {
  shell::appendActivity(s, r);
  s.t.areas().commitAll();
}

}  // namespace

std::optional<int> parseTimeOfDay(std::string_view text) {
  const std::vector<int> n = numbers(text, ":.");
  if (n.size() < 2 || n.size() > 3) return std::nullopt;
  const int h = n[0], m = n[1], sec = n.size() == 3 ? n[2] : 0;
  if (h > 23 || m > 59 || sec > 59) return std::nullopt;
  return h * 3600 + m * 60 + sec;
}

std::optional<rt::Date> parseDayDate(std::string_view text) {
  const std::vector<int> n = numbers(text, "/-.");
  if (n.size() != 3) return std::nullopt;
  int year = n[2];
  if (year < 100) year += 2000;
  if (year < 1980 || year > 2099) return std::nullopt;
  const rt::Date d = rt::Date::fromYmd(year, n[1], n[0]);
  if (d.empty()) return std::nullopt;
  return d;
}

void setClockTime(shell::Session& s) {
  if (!windowForm(s, kTime)) return;
  const std::string before = shell::storedTime(s.t.clock());
  const Outcome outcome = askAndSet(s, kTime);
  if (outcome == Outcome::Set || outcome == Outcome::Kept) {
    const std::string serial = nextSerial(s);
    s.t.areas().select(2);
    if (shell::openActivityLog(s)) {
      shell::ActivityRecord r =
          shell::activityNow(s, "CAMBIO DE HORA " + before + " POR " + shell::storedTime(s.t.clock()) +
                                    " PROXIMO TICKET : " + serial);
      r.hora = before;
      record(s, r);
    }
  }
  s.t.areas().closeAll();
}

void setClockDate(shell::Session& s) {
  const rt::Date before = s.t.clock().today();
  if (!windowForm(s, kDate)) return;
  if (!shell::openActivityLog(s)) return;
  const Outcome outcome = askAndSet(s, kDate);
  if (outcome == Outcome::Set || outcome == Outcome::Kept) {
    shell::ActivityRecord r =
        shell::activityNow(s, "CAMBIO DE FECHA " + before.dmy() + " POR " + s.t.clock().today().dmy());
    r.fecha = before;
    record(s, r);
  }
  s.t.areas().closeAll();
}

}  // namespace settings
