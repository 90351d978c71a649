// What the two printed-ticket layouts share: positioned output, codes, texts, numbers, table reads.
#include "shell/ticketprinter.h"

#include <cmath>
#include <exception>
#include <utility>

#include "dictionary/keys.h"
#include "runtime/expr/printer_code.h"
#include "runtime/expr/variable_scope.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "shell/markup.h"
#include "shell/reportmarkup.h"
#include "shell/numbertexts.h"
#include "shell/printcodes.h"
#include "shell/salesareas.h"
#include "shell/session.h"

namespace shell::ticket {

namespace {

namespace area = shell::salesarea;
using rt::expr::VariableScope;

rt::WorkArea* openArea(shell::Session& s, int n) {
  rt::WorkArea& a = s.t.areas().area(n);
  return a.isOpen() ? &a : nullptr;
}

// Seeks `key` in area `n`; false (and nothing read) when the area is not open or has no match.
bool seekIn(shell::Session& s, int n, const std::string& key) {
  rt::WorkArea* a = openArea(s, n);
  return a && a->seek(rt::Value::text(key));
}

}  // namespace

Output::Output(shell::Session& s)
    : s_(s), functions_(rt::expr::Functions::standard()),
      scope_(std::make_unique<VariableScope>(s.t.variables())) {}

Output::~Output() {
  if (!holding_) return;
  try {  // left early: what is held still goes out (or stays for the printer's next send)
    s_.t.printer().release();
  } catch (...) {
  }
}

int Output::row() const { return s_.t.printer().row(); }

void Output::start(int mar) {
  const shell::Globals& g = s_.g;
  same(0, " ");
  same(0, shell::printcodes::kReset);
  if (!blank(g.init_l01)) same(0, code(g.init_l01));
  if (!blank(g.init_l02)) same(0, code(g.init_l02));
  same(mar, " ");
}

void Output::end(int mar) {
  at(row() + static_cast<int>(s_.g.init_sal) + 1, mar, " ");
  same(mar, shell::printcodes::kReset);
}

void Output::run(const std::function<void()>& op) {
  if (s_.t.errors().run(op)) return;
  s_.t.printer().dropHeld();
  ok_ = false;
}

void Output::at(int row, int col, std::string_view text) {
  rt::Printer& p = s_.t.printer();
  // Tried at once: a say that fails goes through run() as if run() had made that first try, its
  // failure met there first (the error box may then try it again).
  std::exception_ptr failed;
  try {
    p.say(row, col, text);
    return;
  } catch (...) {
    failed = std::current_exception();
  }
  // One reference taken by the operation, which the operation's holder keeps without allocating.
  struct Say {
    rt::Printer& p;
    int row, col;
    std::string_view text;
    std::exception_ptr failed;
  } say{p, row, col, text, std::move(failed)};
  run([&say] {
    if (say.failed) std::rethrow_exception(std::exchange(say.failed, nullptr));
    say.p.say(say.row, say.col, say.text);
  });
}

void Output::device(bool printer) {
  rt::Printer& p = s_.t.printer();
  p.selectPrinter(printer);
  if (!holding_) return;
  if (printer) {
    p.hold();
  } else {
    run([&] { p.release(); });
  }
}

void Output::hold() {
  holding_ = true;
  if (s_.t.printer().printerSelected()) s_.t.printer().hold();
}

void Output::pause() {
  device(false);
  s_.t.keyboard().wait(2);
  device(true);
}

void Output::close() {
  rt::Printer& p = s_.t.printer();
  run([&] { p.close(); });
}

void Output::evaluate(const std::function<void()>& op) {
  s_.t.errors().run([&] {
    try {
      op();
    } catch (const rt::Error&) {
      // The error box waits for a key: what is held goes to the printer before it.
      if (holding_ && s_.t.printer().printerSelected()) {
        rt::Printer& p = s_.t.printer();
        try {
          p.release();  // a failure keeps the bytes for the next send
        } catch (const rt::Error&) {
        }
        p.hold();
      }
      throw;
    }
  });
}

std::string Output::code(const std::string& codeText) {
  std::string bytes;
  evaluate([&] { bytes = rt::expr::printerCodeBytes(codeText, functions_, *scope_); });
  return bytes;
}

std::string Output::convert(const std::string& text) {
  if (!shell::hasOpeningMark(text)) return text;  // no mark: nothing to evaluate
  std::string out = text;
  evaluate([&] { out = shell::applyPrinterMarkup(text, shell::settingsCodes(s_.g), functions_, *scope_); });
  return out;
}

bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

std::string numberIn(double number, int width, int decimals) { return shell::widenedNumber(number, width, decimals); }

std::string amountIn(rt::Money amount, int width, int decimals) { return shell::widenedAmount(amount, width, decimals); }

std::string amount6(rt::Money amount) { return amountIn(amount, 6, 2); }

std::string terminalNumber(const std::string& nven) {
  return rt::trimLeft(numberIn(rt::textToNumber(nven), 2, 0));
}

ModeFacts readMode(shell::Session& s, const std::string& lottery, const std::string& mode) {
  ModeFacts f;
  if (!seekIn(s, area::TIPOLOTE, dictionary::modeKey(lottery, mode))) return f;
  rt::WorkArea& a = s.t.areas().area(area::TIPOLOTE);
  f.digits = static_cast<int>(a.field("NO_DIGITOS").asNumber());
  f.signs = a.field("DESC_X_NUM").asLogical();
  f.expiry = a.field("CADUCA_DIA").asNumber();
  return f;
}

const ModeFacts& ModeOfBets::of(shell::Session& s, const std::string& lottery, const std::string& mode) {
  if (!read_ || lottery != lottery_ || mode != mode_) {
    facts_ = readMode(s, lottery, mode);
    lottery_ = lottery;
    mode_ = mode;
    read_ = true;
  }
  return facts_;
}

std::string lotteryName(shell::Session& s, const std::string& lottery) {
  std::string name;
  if (seekIn(s, area::LOTERIAS, dictionary::lotteryKey(lottery))) name = s.t.areas().area(area::LOTERIAS).field("NOMBRE").asText();
  return rt::padRight(name, 30);
}

bool seekNumberNames(shell::Session& s, const std::string& lottery, const std::string& mode,
                     const std::string& number) {
  return seekIn(s, area::DESC_NUM,
                dictionary::numberNamesKey(lottery, mode, static_cast<int>(rt::textToNumber(number))));
}

std::string numberNamesField(shell::Session& s, const std::string& field) {
  rt::WorkArea* a = openArea(s, area::DESC_NUM);
  if (!a || a->fieldIndex(field) == 0) return "";
  return a->field(field).asText();
}

std::string daysText(double days) { return rt::trimLeft(numberIn(days, 10, 0)); }

}  // namespace shell::ticket
