// The demo agency's records, written into a directory the installation has just created.
#include "install/demo.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "dictionary/codes.h"
#include "runtime/fs/filesystem.h"
#include "runtime/fs/fs.h"
#include "runtime/value/error.h"
#include "runtime/workarea/workarea.h"

namespace install {
namespace {

using rt::Value;
using Fields = std::vector<std::pair<std::string, Value>>;

Value T(std::string s) { return Value::text(std::move(s)); }
Value N(double n, int decimals = 0) { return Value::number(n, decimals); }

// The lotteries sell from midnight until a few minutes before the next one, every day.
std::vector<DemoLottery> buildLotteries() {
  return {
      {"AUR", "TRIPLE AURORA \xb3SORTEO DIARIO  ", "00:00A", "11:50P", false},
      {"OCA", "TRIPLE OCASO  \xb3SORTEO DIARIO  ", "00:00A", "11:55P", false},
      {"ZOD", "ZODIACAL      \xb3" "CON SIGNOS     ", "00:00A", "11:59P", true},
  };
}

// Limits per lottery and mode: the most of each number, and of each number and sign.
constexpr double kTripleLimit = 50.00;
constexpr double kTerminalLimit = 100.00;
constexpr double kSignLimit = 20.00;

// One table of the directory opened for exclusive use while its records are appended.
class Writer {
 public:
  Writer(const rt::fs::Names& names, const std::string& file, rt::Date today) : area_(names), file_(file) {
    area_.setToday(today);
    if (!area_.open(file, rt::OpenMode::Exclusive)) throw rt::Error("La tabla nueva est\xa0 en uso", file);
  }
  ~Writer() {
    try {
      area_.close();
    } catch (...) {
    }
  }
  void add(const Fields& fields) {
    if (!area_.append()) throw rt::Error("No se pudo agregar un registro", file_);
    set(fields);
  }
  // Sets fields of the current record (the first one after first()).
  void set(const Fields& fields) {
    for (const auto& [name, value] : fields) area_.setField(name, value);
  }
  bool first() {
    area_.goTop();
    return !area_.eof();
  }
  void done() {
    area_.commit();
    area_.close();
  }

 private:
  rt::WorkArea area_;
  std::string file_;
};

void writeAgency(const rt::fs::Names& names, rt::Date today) {
  Writer w(names, "AGENCIA.DBF", today);
  const Fields texts = {
      {"NOMBRE1", T("{LA QUIMBARA}")},
      {"NOMBRE2", T("AGENCIA DE LOTERIAS")},
      {"VENDEDOR", T("TAQUILLA PRINCIPAL")},
      {"MENSAJE_A1", T("[TICKET DE APUESTA]")},
      {"DIRECCION1", T("Av. Principal, Local 12")},
      {"DIRECCION2", T("Telf. (0212) 555-0100")},
      {"MENSAJE_A5", T("--------------------")},
      {"MENSAJE_B3", T("--------------------")},
      {"MENSAJE_B1", T("REVISE SU TICKET AL RECIBIRLO")},
      {"MENSAJE_B2", T("SIN TICKET NO SE PAGA")},
      {"MENSAJE_B4", T("[GRACIAS POR SU COMPRA]")},
  };
  if (!w.first()) w.add({{"ACCESO", Value::logical(false)}});
  w.set(texts);
  w.done();
}

void writeLotteries(const rt::fs::Names& names, rt::Date today) {
  Writer w(names, "LOTERIAS.DBF", today);
  for (const DemoLottery& l : demoLotteries()) {
    w.add({{"LOTERIA", T(l.code)}, {"NOMBRE", T(l.name)}, {"PORC_VENTA", N(15)}, {"PORC_DESCA", N(10)},
           {"HORA_APERT", T(l.opens)}, {"HORA_CIERR", T(l.closes)}, {"BLOQUEADO", Value::logical(false)},
           {"LIMITA_CUP", Value::logical(false)}, {"LUNES", T("S")}, {"MARTES", T("S")},
           {"MIERCOLES", T("S")}, {"JUEVES", T("S")}, {"VIERNES", T("S")}, {"SABADO", T("S")},
           {"DOMINGO", T("S")}, {"CERRADA", T("N")}});
  }
  w.done();
}

// Only the first place pays, without approximations: the other payouts are 0.
void addUnusedPayouts(Writer& w) {
  w.set({{"POR_CADA2", N(0, 2)}, {"POR_CADA3", N(0, 2)}, {"PAGAN_BS2", N(0, 2)}, {"PAGAN_BS3", N(0, 2)},
         {"PAGAN_APR1", N(0, 2)}, {"PAGAN_APR2", N(0, 2)}, {"PAGAN_APR3", N(0, 2)}});
}

// Triples pay 600 per unit on the first place, terminals 60; with a sign, ten times as much.
void writeGameModes(const rt::fs::Names& names, rt::Date today) {
  Writer w(names, "TIPOLOTE.DBF", today);
  for (const DemoLottery& l : demoLotteries()) {
    const bool s = l.signs;
    w.add({{"LOTERIA", T(l.code)}, {"TIPO", T("3")}, {"NOMBRE", T(s ? "TRIPLES CON SIGNO" : "TRIPLES")},
           {"NO_DIGITOS", N(3)}, {"CADUCA_DIA", N(3)}, {"NO_LUGARES", N(1)},
           {"POR_CADA1", N(s ? 0.10 : 1.00, 2)}, {"PAGAN_BS1", N(600.00, 2)},
           {"MAYOR_1", Value::logical(false)}, {"MENOR_1", Value::logical(false)}, {"RANGO_MIN", N(0)},
           {"RANGO_MAX", N(999)}, {"DESC_X_NUM", Value::logical(s)}});
    addUnusedPayouts(w);
    w.add({{"LOTERIA", T(l.code)}, {"TIPO", T("2")}, {"NOMBRE", T(s ? "TERMINALES CON SIGNO" : "TERMINALES")},
           {"NO_DIGITOS", N(2)}, {"CADUCA_DIA", N(3)}, {"NO_LUGARES", N(1)}, {"POR_CADA1", N(1.00, 2)},
           {"PAGAN_BS1", N(s ? 600.00 : 60.00, 2)}, {"MAYOR_1", Value::logical(false)},
           {"MENOR_1", Value::logical(false)}, {"RANGO_MIN", N(0)}, {"RANGO_MAX", N(99)},
           {"DESC_X_NUM", Value::logical(s)}});
    addUnusedPayouts(w);
  }
  w.done();
}

void writeModeLimits(const rt::fs::Names& names, rt::Date today) {
  Writer w(names, "TODO_POR.DBF", today);
  for (const DemoLottery& l : demoLotteries()) {
    for (const char* mode : {"3", "2"}) {
      const double normal = l.signs ? kSignLimit : (mode[0] == '3' ? kTripleLimit : kTerminalLimit);
      w.add({{"LOTERIA", T(l.code)}, {"TIPO", T(mode)}, {"SIGNO", T(" ")},
             {"BOLIVARES2", N(normal, 2)}, {"BOLIVARES1", N(0, 2)}});
    }
  }
  w.done();
}

// A few exception numbers of the lotteries without signs (one of them blocked), then the rows of
// every number and sign of the zodiac lottery, in the order the game parameters seed them.
void writeNumberLimits(const rt::fs::Names& names, rt::Date today) {
  Writer w(names, "BS_NUMER.DBF", today);
  auto row = [&w](const std::string& lot, const char* mode, int number, char sign, double amount) {
    w.add({{"LOTERIA", T(lot)}, {"TIPO", T(mode)}, {"NUMERO", N(number)}, {"SIGNO", T(std::string(1, sign))},
           {"BOLIVARES", N(amount, 2)}});
  };
  row("AUR", "3", 123, ' ', 10.00);
  row("AUR", "3", 777, ' ', 5.00);
  row("OCA", "3", 0, ' ', 0.00);
  row("OCA", "2", 0, ' ', 10.00);
  for (const DemoLottery& l : demoLotteries()) {
    if (!l.signs) continue;
    for (const char sign : dictionary::kSignCodes) {
      for (int n = 0; n <= 999; ++n) row(l.code, "3", n, sign, kSignLimit);
      for (int n = 0; n <= 99; ++n) row(l.code, "2", n, sign, kSignLimit);
    }
  }
  w.done();
}

void writeNumberNames(const rt::fs::Names& names, rt::Date today) {
  Writer w(names, "DESC_NUM.DBF", today);
  for (const DemoLottery& l : demoLotteries()) {
    if (!l.signs) continue;
    for (const auto& [mode, last] : {std::pair<const char*, int>{"3", 999}, {"2", 99}}) {
      for (int n = 0; n <= last; ++n) {
        // The number's own name, which the printed ticket shows beside a bet with a sign.
        char own[12];
        std::snprintf(own, sizeof own, mode[0] == '3' ? "TRIPLE %03d" : "TERMINAL %02d", n);
        Fields f = {{"LOTERIA", T(l.code)}, {"TIPO", T(mode)}, {"NUMERO", N(n)}, {"NOMBRE", T(own)}};
        for (int k = 1; k <= dictionary::kSignOptions; ++k)
          f.emplace_back(dictionary::signNameField(k), T(demoSignNames()[static_cast<size_t>(k - 1)]));
        w.add(f);
      }
    }
  }
  w.done();
}

// One group puts the lotteries in the order of their draws for the sales screen.
void writeGroups(const rt::fs::Names& names, rt::Date today) {
  Writer w(names, "GRUPOS.DBF", today);
  int priority = 1;
  for (const DemoLottery& l : demoLotteries())
    w.add({{"GRUPO", T("A")}, {"LOTERIA", T(l.code)}, {"PRIORIDAD", N(priority++)}});
  w.done();
}

// Two cash line items, one that brings money in and one that takes it out, so that the cash
// movements can be tried at once.
void writeLineItems(const rt::fs::Names& names, rt::Date today) {
  Writer w(names, "TAB_RENG.DBF", today);
  w.add({{"CODIGO", T("FON")}, {"DESCRIPCIO", T("FONDO DE CAJA")}, {"TIPO_MOVIM", T("I")}});
  w.add({{"CODIGO", T("GAS")}, {"DESCRIPCIO", T("GASTOS VARIOS")}, {"TIPO_MOVIM", T("G")}});
  w.done();
}

}  // namespace

const std::vector<DemoLottery>& demoLotteries() {
  static const std::vector<DemoLottery> all = buildLotteries();
  return all;
}

const std::array<std::string, 13>& demoSignNames() {
  static const std::array<std::string, 13> all = {"ARIES", "TAURO",   "GEMINIS",   "CANCEL",    "LEO",
                                                   "VIRGO", "LIBRA",   "ESCORPIO",  "SAGITARIO", "CAPRICORN",
                                                   "ACUARIO", "PICIS", "TODOS"};
  return all;
}

SetupResult createDemoDirectory(const std::string& dir, const SetupOptions& options) {
  SetupResult r = createDataDirectory(dir, options);
  if (!r.ok) return r;
  try {
    const rt::fs::Names names(dir);
    writeAgency(names, options.today);
    writeLotteries(names, options.today);
    writeGameModes(names, options.today);
    writeModeLimits(names, options.today);
    writeNumberLimits(names, options.today);
    writeNumberNames(names, options.today);
    writeGroups(names, options.today);
    writeLineItems(names, options.today);
  } catch (const std::exception& e) {
    for (const std::string& file : r.files) rt::fs::localDisk().unlinkFile((std::filesystem::path(dir) / file).string());
    SetupResult failed;
    failed.message = std::string("no se pudo llenar la agencia de demostraci\xa2n: ") + e.what() + "; no se instal\xa2 nada";
    return failed;
  }
  r.message += ", con la agencia de demostraci\xa2n";
  return r;
}

}  // namespace install
