// The key of every index the program seeks or stores in: one function per key text of the index
// catalogue (dictionary/catalogue.cpp), and the key texts of the two orders the reports build for
// themselves. Every seek and every store of an index builds its key here. Given all its parts, a
// function returns the key the index holds for a record with those field values; a shorter key
// (the parts after a given one left out) seeks by prefix.
//
// Parts, as the fields hold them: a lottery code is padded to 3 and a game mode, a sign to 1 where
// the function says so; a terminal id is taken as given (its field's width, see terminalid.h).
#pragma once
#include <string>

#include "runtime/value/date.h"
#include "runtime/value/value.h"

namespace dictionary {

// --- Lotteries and game modes -------------------------------------------------------------------
// LOTERIAS: LOTERIA.
std::string lotteryKey(const std::string& lottery);
// TIPOLOTE, TODO_POR, BS_NUMER, BS_NUME2 and DESC_NUM (keys that begin with LOTERIA): the code
// alone, padded to 3, the first bytes of every key of one lottery.
std::string lotteryPrefix(const std::string& lottery);
// HORA: IHORA(HORA_CIERR)+LOTERIA; the closing time as "hh:mmA".
std::string closingKey(const std::string& closing, const std::string& lottery = "");
// TIPOLOTE and ORD_TICK: LOTERIA+TIPO; also the first bytes of the keys of one lottery and mode in
// TODO_POR, BS_NUMER, BS_NUME2 and DESC_NUM.
std::string modeKey(const std::string& lottery, const std::string& mode);
// TODO_POR and BS_NUMER: LOTERIA+TIPO+SIGNO (the sign left out when empty).
std::string modeLimitKey(const std::string& lottery, const std::string& mode, const std::string& sign = "");
// BS_NUME2: LOTERIA+TIPO+NTOS(NUMERO,3)+SIGNO (the sign left out when empty).
std::string numberLimitKey(const std::string& lottery, const std::string& mode, int number,
                           const std::string& sign = "");
// DESC_NUM: LOTERIA+TIPO+STR(NUMERO,3), the number padded with blanks.
std::string numberNamesKey(const std::string& lottery, const std::string& mode, int number);
// GRUPOS: GRUPO+STR(PRIORIDAD,1) (the priority left out below 0: the lotteries of one group).
std::string groupKey(const std::string& group, int priority = -1);
// PRIORIDA: PRIORIDAD (a number key).
rt::Value priorityKey(int priority);

// --- Sales --------------------------------------------------------------------------------------
// SERIALES, DETASERI and GANADORE: SERIAL (a number key).
rt::Value serialKey(double serial);
// FECHA, FERIADOS and ACCIONES: a date key (FECHA, FECHA_PROC).
rt::Value dateKey(rt::Date date);
// NUM_JUGA: DTOC(FECHA)+NO_LISTA+LOTERIA+TIPO+NTOS(NUMERO,3)+SIGNO, the key of a day's sold amount
// of one number: the date as dd/mm/yyyy, the list (see codes.h), the lottery (3), the mode (1), the
// number as three digits and the sign (1).
std::string soldAmountKey(rt::Date day, double list, const std::string& lottery, const std::string& mode,
                          int number, const std::string& sign);
// The leading part of that key: the date and list, then the lottery (3) and the mode (1) when they
// are given; a seek on it finds the first sold amount of the day, of the day and lottery, or of the
// day, lottery and mode.
std::string soldAmountPrefix(rt::Date day, double list, const std::string& lottery = "", const std::string& mode = "");
// soldAmountKey(day, list, …) for `dayAndList`, the prefix soldAmountPrefix(day, list) made once
// for the many keys of one day and list.
std::string soldAmountKeyAfter(const std::string& dayAndList, const std::string& lottery, const std::string& mode,
                               int number, const std::string& sign);
// DETAVEND, TOTALCAJ and MTOTALES: DTON(FECHA)+VENDEDOR+LOTERIA: one day, of one terminal (the id as
// stored), of one lottery.
std::string terminalDayKey(rt::Date date, const std::string& terminal = "", const std::string& lottery = "");
// ILISTAS: DTON(FECHA)+LOTERIA+TIPO: the lists issued on a day.
std::string issuedListKey(rt::Date date, const std::string& lottery = "", const std::string& mode = "");

// --- Draws and prizes ---------------------------------------------------------------------------
// NGANADOR: DTOC(FECHA)+NO_LISTA+LOTERIA: the winning numbers of a draw of the sales list.
std::string drawKey(rt::Date date, const std::string& lottery = "");
// NGANADO2: DTOC(FECHA)+LOTERIA+STR(LUGAR,1) (the place left out when 0).
std::string winningDayKey(rt::Date date, const std::string& lottery = "", int place = 0);
// NGANADO3: STR(LUGAR,1)+SUBS(NTOS(NUMERO,3),2,2)+SUBS(NTOS(NUMERO,3),1,1)+LOTERIA: a winning
// number's last two digits before its first.
std::string endingStatsKey(int place, int number, const std::string& lottery = "");
// NGANADO4: STR(LUGAR,1)+NTOS(NUMERO,3)+LOTERIA.
std::string tripleStatsKey(int place, int number, const std::string& lottery = "");
// NUM_JUGA, GANADOR2 and GANADOR3 (keys that begin with DTOC(FECHA)): the date alone, the first
// bytes of every key of one day.
std::string dayPrefix(rt::Date date);
// GANADOR2: DTOC(FECHA)+NO_LISTA+NTOS(SERIAL,8)+LOTERIA+TIPO+SIGNO. Without a serial (below 0) the
// date alone: the prizes of one draw date, in serial order.
std::string prizeDateKey(rt::Date date, double serial = -1, const std::string& lottery = "",
                         const std::string& mode = "", const std::string& sign = "");
// GANADOR3: DTOC(FECHA)+LOTERIA+TIPO+SIGNO.
std::string prizeDrawKey(rt::Date date, const std::string& lottery, const std::string& mode = "",
                         const std::string& sign = "");
// GANADOR4: DTOC(FECHA_PAGO)+NTOS(SERIAL,8) (the serial left out below 0): the prizes paid on a date.
std::string paidDayKey(rt::Date date, double serial = -1);
// TOTALES: DTON(FECHA)+LOTERIA+TIPO+SIGNO.
std::string dayTotalKey(rt::Date date, const std::string& lottery = "", const std::string& mode = "",
                        const std::string& sign = "");
// MTOTALE2: DTON(FECHA)+LOTERIA+VENDEDOR.
std::string receivedByLotteryKey(rt::Date date, const std::string& lottery, const std::string& seller = "");

// --- Cancelled and returned tickets -------------------------------------------------------------
// TICKELIM: DTON(FECHA_ELIM)+VENDEDOR+NTOS(SERIAL,8): the cancellations of one date at one terminal
// (the id as stored); the serial left out below 0.
std::string cancelledDayKey(rt::Date date, const std::string& terminal, double serial = -1);
// NUM_ELIM and TICKDEV2: NTOS(SERIAL,8)+LOTERIA: the lines of one ticket.
std::string ticketLinesKey(double serial, const std::string& lottery = "");
// TICKDEVO: DTON(FECHA_DEVO)+LOTERIA+NTOS(SERIAL,8) (the serial left out below 0).
std::string returnedDayKey(rt::Date date, const std::string& lottery = "", double serial = -1);

// --- Shell, phone guide, cash -------------------------------------------------------------------
// USUARIOS (NOMBRE), TAB_VEND (NUMERO), TCODIGO and ARTICULO (CODIGO), TDESCRIP (DESCRIPCIO),
// GUIA_TE1 (NOMBRE), GUIA_TE2 (TELEFONO): one text field, the key its value (a shorter text seeks
// by prefix).
std::string fieldKey(const std::string& value);
// IGFECHA: DTON(FECHA)+VENDEDOR (the seller as the field holds it).
std::string movementDayKey(rt::Date date, const std::string& seller = "");
// VENT_ART: FTON+CODIGO.
std::string itemSaleKey(const std::string& fton, const std::string& code = "");
// VENT_NTI: NO_TICKET (a number key).
rt::Value itemTicketKey(double ticket);

// --- Orders the reports build for themselves ----------------------------------------------------
// DETAVEN2, over DETASERI, built by the seller extract.
inline constexpr const char* kSellerDayOrderKey = "VENDEDOR+DTON(FECHA)+LOTERIA";
std::string sellerDayKey(const std::string& seller, rt::Date date);
// TCAJA, over the extract's sales table, built by the extract.
inline constexpr const char* kLotteryDayOrderKey = "DTON(FECHA)+LOTERIA";
std::string lotteryDayKey(rt::Date date, const std::string& lottery = "");

}  // namespace dictionary
