// The index keys.
#include "dictionary/keys.h"

#include "dictionary/codes.h"
#include "dictionary/lotterycode.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"

namespace dictionary {

namespace {

// A code as its field holds it: padded to the field's width; empty stays empty (a shorter key).
std::string code(const std::string& text, int width) { return text.empty() ? text : rt::padRight(text, width); }

// A negative serial yields nothing, so a caller that leaves the serial at -1 gets a key that ends
// before it, which makes a prefix seek.
std::string serial8(double serial) { return serial < 0 ? std::string() : rt::expr::NTOS(serial, 8); }

// STR(n, width): the number right-aligned in `width` columns.
std::string str(int n, int width) { return rt::numberText(n, width, 0); }

// `text` cut or padded with blanks to `width` (rt::padRight), added to `key`.
void appendPadded(std::string& key, std::string_view text, size_t width) {
  // The text is cut to width or padded: "ZULIA" at width 3 gives "ZUL", and "Z" gives "Z" plus two
  // blanks. It is written straight into key with no temporary string.
  const size_t n = text.size() < width ? text.size() : width;
  key.append(text.data(), n);
  key.append(width - n, ' ');
}

// NTOS(number, 3) added to `key`: a number of 0 to 999 as its three digits.
void appendNumber3(std::string& key, int number) {
  // Outside 0 to 999 the general NTOS text is used, whatever its length. Inside that range the
  // three digits are written directly, so 7 becomes "007" and 245 stays "245".
  if (number < 0 || number > 999) {
    key += rt::expr::NTOS(number, 3);
    return;
  }
  const char digits[3] = {static_cast<char>('0' + number / 100), static_cast<char>('0' + number / 10 % 10),
                          static_cast<char>('0' + number % 10)};
  key.append(digits, 3);
}

}  // namespace

std::string lotteryKey(const std::string& lottery) { return lotteryCode(lottery); }

std::string lotteryPrefix(const std::string& lottery) { return lotteryCode(lottery); }

std::string closingKey(const std::string& closing, const std::string& lottery) {
  // With no lottery, code() leaves the key as the closing time alone, which is a prefix for every
  // lottery closing at that time.
  return rt::expr::IHORA(closing) + code(lottery, 3);
}

std::string modeKey(const std::string& lottery, const std::string& mode) {
  return lotteryCode(lottery) + rt::padRight(mode, 1);
}

std::string modeLimitKey(const std::string& lottery, const std::string& mode, const std::string& sign) {
  return modeKey(lottery, mode) + code(sign, 1);
}

std::string numberLimitKey(const std::string& lottery, const std::string& mode, int number, const std::string& sign) {
  std::string key;
  // The reserve makes room for the 3-character lottery, 1 mode, 3 digits and 1 sign:
  // kLotteryCodeWidth + 5 = 8.
  key.reserve(kLotteryCodeWidth + 5);
  appendPadded(key, lottery, static_cast<size_t>(kLotteryCodeWidth));
  appendPadded(key, mode, 1);
  appendNumber3(key, number);
  // Unlike in soldAmountKeyAfter, an empty sign is left out here, giving a 7-byte prefix that
  // covers every sign of that number.
  if (!sign.empty()) appendPadded(key, sign, 1);
  return key;
}

std::string numberNamesKey(const std::string& lottery, const std::string& mode, int number) {
  // STR pads with blanks, so 7 gives two blanks and then "7" here, while the BS_NUME2 key holds
  // "007".
  return modeKey(lottery, mode) + str(number, 3);
}

std::string groupKey(const std::string& group, int priority) {
  return rt::padRight(group, 1) + (priority < 0 ? std::string() : str(priority, 1));
}

rt::Value priorityKey(int priority) { return rt::Value::number(priority, 0); }

rt::Value serialKey(double serial) { return rt::Value::number(serial, 0); }

rt::Value dateKey(rt::Date date) { return rt::Value::date(date); }

std::string soldAmountKey(rt::Date day, double list, const std::string& lottery, const std::string& mode, int number,
                          const std::string& sign) {
  // The key is built through the same prefix as the batched form, so single keys and keys built in
  // a loop agree byte for byte.
  return soldAmountKeyAfter(soldAmountPrefix(day, list), lottery, mode, number, sign);
}

std::string soldAmountKeyAfter(const std::string& dayAndList, const std::string& lottery, const std::string& mode,
                               int number, const std::string& sign) {
  std::string key;
  key.reserve(dayAndList.size() + kLotteryCodeWidth + 5);
  key += dayAndList;
  appendPadded(key, lottery, static_cast<size_t>(kLotteryCodeWidth));
  appendPadded(key, mode, 1);
  appendNumber3(key, number);
  // The sign is always padded, so an empty sign still adds one blank and the key keeps its full
  // length.
  appendPadded(key, sign, 1);
  return key;
}

std::string soldAmountPrefix(rt::Date day, double list, const std::string& lottery, const std::string& mode) {
  // The list number is right-aligned in 10 columns and then trimmed, so list 2 adds just "2" after
  // the date.
  std::string key = day.dmy() + rt::trim(rt::numberText(list, 10, 0));
  // An empty lottery stops the key at date and list. An empty mode drops the last part, since
  // code() keeps empty as empty.
  if (lottery.empty()) return key;
  return key + lotteryCode(lottery) + code(mode, 1);
}

std::string terminalDayKey(rt::Date date, const std::string& terminal, const std::string& lottery) {
  // Terminal and lottery are appended unchanged, so they must already be at their stored width; an
  // empty one ends the key at that point.
  return rt::expr::DTON(date) + terminal + lottery;
}

std::string issuedListKey(rt::Date date, const std::string& lottery, const std::string& mode) {
  return rt::expr::DTON(date) + code(lottery, 3) + code(mode, 1);
}

std::string drawKey(rt::Date date, const std::string& lottery) {
  return date.dmy() + std::string(kSalesList) + code(lottery, 3);
}

std::string winningDayKey(rt::Date date, const std::string& lottery, int place) {
  return date.dmy() + code(lottery, 3) + (place > 0 ? str(place, 1) : std::string());
}

std::string endingStatsKey(int place, int number, const std::string& lottery) {
  const std::string n = rt::expr::NTOS(number, 3);
  // The three digits are reordered: place 1 and number 245 give NTOS "245", then "45" and "2", so
  // "1452" comes before the lottery.
  return str(place, 1) + n.substr(1, 2) + n.substr(0, 1) + code(lottery, 3);
}

std::string tripleStatsKey(int place, int number, const std::string& lottery) {
  return str(place, 1) + rt::expr::NTOS(number, 3) + code(lottery, 3);
}

std::string dayPrefix(rt::Date date) { return date.dmy(); }

std::string prizeDateKey(rt::Date date, double serial, const std::string& lottery, const std::string& mode,
                         const std::string& sign) {
  // Without a serial, the remaining parts are ignored and the date alone is returned, whatever
  // lottery, mode or sign were passed.
  if (serial < 0) return date.dmy();
  return date.dmy() + std::string(kSalesList) + serial8(serial) + code(lottery, 3) + code(mode, 1) + code(sign, 1);
}

std::string prizeDrawKey(rt::Date date, const std::string& lottery, const std::string& mode, const std::string& sign) {
  // Mode and sign go in as given, not padded, so callers pass them at their field width or empty;
  // only the lottery is forced to 3 characters.
  return date.dmy() + lotteryCode(lottery) + mode + sign;
}

std::string paidDayKey(rt::Date date, double serial) { return date.dmy() + serial8(serial); }

std::string dayTotalKey(rt::Date date, const std::string& lottery, const std::string& mode, const std::string& sign) {
  return rt::expr::DTON(date) + code(lottery, 3) + mode + sign;
}

std::string receivedByLotteryKey(rt::Date date, const std::string& lottery, const std::string& seller) {
  return rt::expr::DTON(date) + lotteryCode(lottery) + seller;
}

std::string cancelledDayKey(rt::Date date, const std::string& terminal, double serial) {
  return rt::expr::DTON(date) + terminal + serial8(serial);
}

std::string ticketLinesKey(double serial, const std::string& lottery) {
  // This uses NTOS directly rather than serial8, so a negative serial is not dropped here.
  return rt::expr::NTOS(serial, 8) + code(lottery, 3);
}

std::string returnedDayKey(rt::Date date, const std::string& lottery, double serial) {
  return rt::expr::DTON(date) + code(lottery, 3) + serial8(serial);
}

std::string fieldKey(const std::string& value) { return value; }

std::string movementDayKey(rt::Date date, const std::string& seller) { return rt::expr::DTON(date) + seller; }

std::string itemSaleKey(const std::string& fton, const std::string& code) { return fton + code; }

rt::Value itemTicketKey(double ticket) { return rt::Value::number(ticket, 0); }

std::string sellerDayKey(const std::string& seller, rt::Date date) { return seller + rt::expr::DTON(date); }

std::string lotteryDayKey(rt::Date date, const std::string& lottery) { return rt::expr::DTON(date) + lottery; }

}  // namespace dictionary
