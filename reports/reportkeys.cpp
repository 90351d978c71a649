// The seek keys of the period reports' indexes.
#include "reports/reportkeys.h"

#include "runtime/expr/keyfuncs.h"

namespace reports {

// NGANADO2 is keyed on DTOC(FECHA), so the date goes in as day-month-year text rather than DTON.
// The place digit is left off, so a seek lands on the first place of that date and lottery.
std::string winningDayKey(rt::Date date, const std::string& lottery) { return date.dmy() + lottery; }

std::string dayKey(rt::Date date) { return rt::expr::DTON(date); }

std::string dayLotteryKey(rt::Date date, const std::string& lottery) { return rt::expr::DTON(date) + lottery; }

std::string sellerDayKey(const std::string& seller, rt::Date date) { return seller + rt::expr::DTON(date); }

std::string terminalLinesKey(rt::Date date, const std::string& terminal, const std::string& lottery) {
  return rt::expr::DTON(date) + terminal + lottery;
}

std::string cancelledDayKey(rt::Date date, const std::string& terminal) { return rt::expr::DTON(date) + terminal; }

// The serial is written at a fixed width of eight, as in the NTOS(SERIAL,8) part of the index
// expression.
std::string cancelledLinesKey(double serial) { return rt::expr::NTOS(serial, 8); }

// GANADOR4 starts with DTOC(FECHA_PAGO), so this key is the date text alone.
std::string paidDayKey(rt::Date date) { return date.dmy(); }

}  // namespace reports
