// Building one lottery's transfer file from the day's sold amounts.
#include "exchange/transferbuild.h"

#include <algorithm>
#include <cstdint>

#include "dictionary/codes.h"
#include "dictionary/keys.h"
#include "dictionary/lotterycode.h"
#include "exchange/alert.h"
#include "exchange/transferfile.h"
#include "runtime/forms/field.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"

namespace exchange {
namespace {

using rt::Value;

// The form read is run under this procedure name.
constexpr const char* kProcedure = "AT_AADD";

// Reads the sold amounts of the lottery from the current NUM_JUGA record on and writes one
// record per mode and number. False when the writer failed.
bool writeNumbers(shell::Session& s, const SendState& st, const std::string& code, TransferWriter& w,
                  double agency, rt::Money& total, double& count) {
  rt::Screen& scr = s.t.screen();
  rt::WorkArea& sold = s.t.areas().area(area::NUM_JUGA);
  // The seek is followed by sameLottery checking date, list and lottery on each record, so the
  // loop stops at the first record of another day, list or lottery.
  sold.seek(Value::text(soldKeyPrefix(st.fechax, code)));
  auto sameLottery = [&] {
    return !sold.eof() && sold.field("FECHA").asDate() == st.fechax &&
           sold.field("NO_LISTA").asText() == dictionary::kSalesList && sold.field("LOTERIA").asText() == code;
  };
  // Equal mode and number are summed because the index keeps them adjacent. For example, three
  // mode "2" records for number 15 of 10, 5 and 20 become one record of 35. count ends as the
  // number of records written.
  while (sameLottery()) {
    const std::string mode = sold.field("TIPO").asText();
    const double number = sold.field("NUMERO").asNumber();
    rt::Money amount;
    while (sameLottery() && sold.field("TIPO").asText() == mode && sold.field("NUMERO").asNumber() == number) {
      amount += sold.amount("BOLIVARES");
      sold.skip();
    }
    total += amount;
    scr.write(16, 42, total.picture("999,999.99"));
    // The mode is kept as text in NUM_JUGA but written as a number into TIP_JUG.
    if (!w.add({st.fechax, agency, code, rt::textToNumber(mode), number, amount})) return false;
    ++count;
  }
  return true;
}

}  // namespace

std::string soldKeyPrefix(rt::Date day, const std::string& lottery) {
  return dictionary::soldAmountPrefix(day, dictionary::kSalesListNumber, lottery);
}

bool buildTransferFile(shell::Session& s, SendState& st) {
  rt::Screen& scr = s.t.screen();
  rt::WorkAreas& areas = s.t.areas();
  // The saved screen is restored on every way out: Esc, a bad agency, failure and success.
  const std::string saved = scr.saveAll();
  scr.write(21, 22, std::string(37, ' '));
  scr.write(16, 27, std::string(25, ' '));
  scr.write(16, 27, "Loteria :");

  // Three blanks match the three-character "!!!" picture of the field.
  Value code = Value::text("   ");
  for (;;) {
    rt::forms::FormInput& f = s.t.forms();
    f.add(rt::forms::Field::over(16, 37, "XLOT", code, "!!!"));
    f.read(kProcedure);
    if (f.lastExit() == rt::forms::Exit::Escape) {
      scr.restoreAll(saved);
      return false;
    }
    // An unknown lottery code brings the field back with no message.
    if (!areas.area(area::LOTERIAS).seek(Value::text(dictionary::lotteryKey(code.asText())))) continue;
    if (!areas.area(area::NUM_JUGA).seek(Value::text(soldKeyPrefix(st.fechax, code.asText())))) {
      scr.write(16, 41, "NO HAY JUGADA");
      continue;
    }
    break;
  }
  const std::string lottery = dictionary::lotteryCode(code.asText());
  scr.write(16, 27, std::string(25, ' '));
  scr.write(16, 27, rt::padRight(areas.area(area::LOTERIAS).field("NOMBRE").asText(), 14));

  // There is no name when the agency is not three digits or the lottery code is not three
  // characters.
  const std::optional<std::string> name = transferFileName(s.g.no_agencia, lottery);
  if (!name) {
    scr.restoreAll(saved);
    badAgencyAlert(s, "No se env\xa1" "a nada.");
    return false;
  }
  const double agency = rt::textToNumber(s.g.no_agencia);
  TransferWriter writer(areas.area(area::TRANSFER), s.t.names());
  rt::Money total;
  double count = 0;
  // The steps short-circuit. begin appends record 1 as a placeholder, the numbers follow it, and
  // finish fills record 1 with the final count and total.
  bool built = writer.begin(areas.area(area::TEMPLATE)) &&
               writeNumbers(s, st, lottery, writer, agency, total, count) &&
               writer.finish({st.fechax, agency, lottery, 0, count, total}, *name);
  scr.restoreAll(saved);
  if (!built) {
    // Abandoning erases the temporary file, so a failed build leaves no transfer file behind.
    writer.abandon();
    alert(s, "No se pudo crear el archivo " + *name, "Pulse una tecla para continuar");
    return false;
  }
  st.listas.push_back(*name);
  return true;
}

}  // namespace exchange
