// The seek keys of the indexes the period reports read: each key text is made here and nowhere
// else.
#pragma once
#include <string>

#include "runtime/value/date.h"

namespace reports {

// NGANADO2 (DTOC(FECHA)+LOTERIA+STR(LUGAR,1)): the winning numbers of one date and lottery.
std::string winningDayKey(rt::Date date, const std::string& lottery);
// TOTALES (DTON(FECHA)+LOTERIA+TIPO+SIGNO), DETAVEND (DTON(FECHA)+VENDEDOR+LOTERIA) and TCAJA
// (DTON(FECHA)+LOTERIA): the records of one date.
std::string dayKey(rt::Date date);
// TCAJA: one date and lottery.
std::string dayLotteryKey(rt::Date date, const std::string& lottery);
// DETAVEN2 (VENDEDOR+DTON(FECHA)+LOTERIA): one seller's lines of one date.
std::string sellerDayKey(const std::string& seller, rt::Date date);
// DETAVEND (DTON(FECHA)+VENDEDOR+LOTERIA): one terminal's lines of one date (the id as stored),
// of one lottery when given.
std::string terminalLinesKey(rt::Date date, const std::string& terminal, const std::string& lottery = "");
// TICKELIM (DTON(FECHA_ELIM)+VENDEDOR+NTOS(SERIAL,8)): the cancellations of one date at one
// terminal (the id as stored).
std::string cancelledDayKey(rt::Date date, const std::string& terminal);
// NUM_ELIM (NTOS(SERIAL,8)+LOTERIA): the lines of one cancelled ticket.
std::string cancelledLinesKey(double serial);
// GANADOR4 (DTOC(FECHA_PAGO)+NTOS(SERIAL,8)): the prizes paid on one date.
std::string paidDayKey(rt::Date date);
// The key expression of DETAVEN2, built by the seller extract.
inline constexpr const char* kSellerOrderKey = "VENDEDOR+DTON(FECHA)+LOTERIA";
}  // namespace reports
