// What the two printed-ticket layouts share: the positioned output of one ticket to the ticket
// printer, the printer codes and header texts of the settings, and the number and table reads.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/expr/functions.h"
#include "runtime/expr/scope.h"
#include "runtime/value/money.h"

namespace shell {
struct Session;
}

namespace shell::ticket {

// The output of one ticket. Positions are the printer's rows and columns (the head's counters,
// which count every byte sent, codes included). A printer failure goes to the error box; when the
// user ignores it, the output goes on and the ticket counts as not printed.
class Output {
 public:
  explicit Output(shell::Session& s);
  ~Output();

  // The row the print head is on.
  int row() const;
  // Sends `text` (codes included) at (row, col): a later row is reached by new lines, a column
  // the head has passed on its own row by going back over the row.
  void at(int row, int col, std::string_view text);
  void next(int col, std::string_view text) { at(row() + 1, col, text); }
  void same(int col, std::string_view text) { at(row(), col, text); }
  // True while every byte reached the printer.
  bool ok() const { return ok_; }
  // Makes the printer (true) or the screen (false) the output device.
  void device(bool printer);
  // Holds what is printed while the printer is the output device, so that it reaches the printer
  // in one write: when the screen becomes the output device again (device(false), pause()), at
  // close(), or when the printer's bound for held bytes is reached.
  void hold();
  // The print pause: the screen becomes the output device, a key is awaited for up to 2 seconds
  // (a key pressed ends the wait and is taken), then the printer is the output device again.
  void pause();
  // Closes the printer target (the next printing opens it again).
  void close();
  // The opening both layouts send: a blank, the printer reset (ESC @), the settings' two opening
  // codes (init_l01, init_l02), then the head to the left margin `mar`.
  void start(int mar);
  // The closing both layouts send: init_sal blank rows after the last one, then the printer reset
  // at the left margin `mar`.
  void end(int mar);

  // The bytes of a printer code text of the settings (empty or blank text: none). A text that
  // cannot be evaluated is shown in the error box; ignored, it gives no bytes.
  std::string code(const std::string& codeText);
  // An agency text through the header markup (applyPrinterMarkup) with the settings' codes. A text whose
  // codes cannot be evaluated is shown in the error box; ignored, the text is printed as written.
  std::string convert(const std::string& text);

  shell::Session& session() { return s_; }

 private:
  shell::Session& s_;
  const rt::expr::Functions& functions_;
  std::unique_ptr<rt::expr::Scope> scope_;
  bool ok_ = true;
  bool holding_ = false;
  // Runs a printer operation through the error box; ignored, the bytes held are given up.
  void run(const std::function<void()>& op);
  // Runs an evaluation through the error box, the held bytes sent before the box shows.
  void evaluate(const std::function<void()>& op);
};

// True when the text holds nothing but blanks.
bool blank(std::string_view text);

// The amount under the picture "999.99"; an amount too wide for it is written in full with two
// decimals (1234.5 gives "1234.50"), never as asterisks.
std::string amount6(rt::Money amount);
// The amount right-aligned in `width` positions with `decimals` places (rounded, halves away from
// zero); an amount too wide is written in full.
std::string amountIn(rt::Money amount, int width, int decimals);
// The same of a number that is no amount (a count, the days).
std::string numberIn(double number, int width, int decimals);

// The terminal number of the "CAJA" row: the numeric value of the id without leading blanks
// (an id of 07 gives "7"; an id of 100 or more is written in full).
std::string terminalNumber(const std::string& nven);

// The game mode record of a lottery and mode, as the layouts read it (all zero/false when the
// record is missing).
struct ModeFacts {
  int digits = 0;      // NO_DIGITOS
  bool signs = false;  // DESC_X_NUM
  double expiry = 0;   // CADUCA_DIA
};
ModeFacts readMode(shell::Session& s, const std::string& lottery, const std::string& mode);

// The mode of each bet of a print as readMode() gives it, sought again only when a bet's lottery or
// mode differs from the bet before it (a sorted ticket's bets come in runs of one mode), and after
// forget() (a pause of the print, while which the table may change).
class ModeOfBets {
 public:
  const ModeFacts& of(shell::Session& s, const std::string& lottery, const std::string& mode);
  void forget() { read_ = false; }

 private:
  bool read_ = false;
  std::string lottery_, mode_;  // of the facts held
  ModeFacts facts_;
};

// NOMBRE of the lottery, 30 characters (blanks when the lottery has no record).
std::string lotteryName(shell::Session& s, const std::string& lottery);

// Seeks the number names record of the bet (lottery, mode, numeric value of the number text
// right-aligned in 3); the record is current in its area afterwards. False when none.
bool seekNumberNames(shell::Session& s, const std::string& lottery, const std::string& mode,
                     const std::string& number);
// A field of the current number names record (blanks when the seek found nothing).
std::string numberNamesField(shell::Session& s, const std::string& field);

// The expiry days without leading blanks.
std::string daysText(double days);

}  // namespace shell::ticket
