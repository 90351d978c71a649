// The reports fixture with what the terminal's day reports read besides: the index files of the
// terminal totals, the cancellations and the paid prizes, the agency record, cancellations and
// prize rows put in through their index files.
#pragma once
#include <string>

#include "runtime/expr/keyfuncs.h"
#include "tests/reports/reportsfixture.h"

namespace reportstest {

class DayReports : public Fixture {
 public:
  explicit DayReports(rt::testing::HarnessOptions options = {}) : Fixture(std::move(options)) {
    buildIndexFiles({"TIPOLOTE", "TICKDEVO", "TOTALCAJ", "TICKELIM", "NUM_ELIM", "GANADOR4"});
  }

  void agency(const std::string& name1, const std::string& name2, const std::string& booth) {
    rt::WorkArea a(s.t.names());
    ASSERT_TRUE(a.open("AGENCIA", rt::OpenMode::Shared));
    a.goTop();
    if (a.eof()) ASSERT_TRUE(a.append());
    else a.waitLock();
    a.setField("NOMBRE1", T(name1));
    a.setField("NOMBRE2", T(name2));
    a.setField("VENDEDOR", T(booth));
    a.commit();
  }
  void terminalTotal(rt::Date date, const std::string& seller, const std::string& lottery, double gross,
                     double prizes) {
    add("TOTALCAJ", {"TOTALCAJ"},
        {{"FECHA", D(date)}, {"VENDEDOR", T(seller)}, {"LOTERIA", T(lottery)}, {"VENTA_BRUT", N(gross)},
         {"PREMIOS", N(prizes)}});
  }
  void cancelled(double serial, rt::Date date, const std::string& time, double amount, const std::string& terminal) {
    add("TICKELIM", {"TICKELIM"},
        {{"SERIAL", N(serial, 0)}, {"FECHA_ELIM", D(date)}, {"HORA_ELIM", T(time)}, {"MONTO", N(amount)},
         {"VENDEDOR", T(terminal)}});
  }
  void cancelledLine(double serial, rt::Date date, const std::string& lottery, const std::string& number,
                     double amount) {
    add("NUM_ELIM", {"NUM_ELIM"},
        {{"FECHA", D(date)}, {"SERIAL", N(serial, 0)}, {"LOTERIA", T(lottery)}, {"NUMERO", T(number)},
         {"MONTO", N(amount)}});
  }
  // A prize row; an empty payment date leaves it unpaid, `time` "CADUCO" with no date closes it
  // expired.
  void prize(double serial, rt::Date drawn, double amount, rt::Date paid, const std::string& time,
             const std::string& lottery = "TRI", const std::string& payer = "2") {
    add("GANADORE", {"GANADOR4"},
        {{"FECHA", D(drawn)}, {"NO_LISTA", T("2")}, {"SERIAL", N(serial, 0)}, {"LOTERIA", T(lottery)},
         {"TIPO", T("3")}, {"PAGADO", rt::Value::logical(!paid.empty() || time == "CADUCO")},
         {"MONTO_PAGA", N(amount)}, {"FECHA_PAGO", D(paid)}, {"HORA_PAGO", T(time)}, {"PAGADO_POR", T(payer)}});
  }
  // Marks deleted the ticket lines of a serial (as a cancellation leaves them).
  void dropLines(double serial) {
    rt::WorkArea a(s.t.names());
    ASSERT_TRUE(a.open("DETASERI", rt::OpenMode::Shared));
    for (a.goTop(); !a.eof(); a.skip())
      if (a.field("SERIAL").asNumber() == serial) {
        a.waitLock();
        a.markDeleted();
        a.unlock();
      }
  }
};

}  // namespace reportstest
