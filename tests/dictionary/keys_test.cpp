// Every index of the catalogue against its key function: for a table of records, the key text
// stored in the index file, evaluated by the expression engine on the record, gives the bytes the
// key function builds from the record's values (or begins with them, for a shorter seek key).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <vector>

#include "dictionary/catalogue.h"
#include "dictionary/codes.h"
#include "dictionary/keys.h"
#include "dictionary/tables.h"
#include "runtime/expr/expression.h"
#include "runtime/expr/functions.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/value/text.h"

namespace dictionary {
namespace {

using rt::Value;

// One record's field values. A text of a table of the schema is stored padded to its field's width.
using Fields = std::map<std::string, Value>;

// Gives the expression engine a record's field values. Each text is padded to the width of the
// same-named field in the index's table, so a key expression sees fixed-width texts such as "Z  "
// for a lottery "Z" in a three-wide field. Non-text values pass through unchanged, as do fields
// the table does not have.
class RecordScope final : public rt::expr::Scope {
 public:
  // The table comes from the index entry's table file. If findTable returns null, no value is
  // padded and every field is stored exactly as the case gives it.
  RecordScope(const IndexEntry& e, const Fields& fields) {
    const TableDef* table = findTable(e.tableFile());
    for (const auto& [name, value] : fields) {
      Value v = value;
      if (table && v.type() == rt::Type::Text) {
        // Padding uses the layout's width for the matching name. For example, VENDEDOR "1" in a
        // three-wide field becomes "1  ", which is why cases pass "1  " to the key functions.
        for (const auto& f : table->layout)
          if (f.name == name) v = Value::text(rt::padRight(v.asText(), f.length));
      }
      fields_[name] = v;
    }
  }
  // The map is keyed by the names exactly as the case writes them. A lookup therefore finds a
  // field only when the upper-case name the engine asks for matches, and a name the record lacks
  // returns no value.
  std::optional<Value> lookup(std::string_view upperName) const override {
    auto it = fields_.find(std::string(upperName));
    if (it == fields_.end()) return std::nullopt;
    return it->second;
  }

 private:
  // The record after padding, owned by the scope; the cases' Fields maps are only read.
  std::map<std::string, Value> fields_;
};

// Short builders for the case table: T for a text value, N for a number with the second argument
// 0, and D for a date from year, month and day.
Value T(const char* s) { return Value::text(s); }
Value N(double n) { return Value::number(n, 0); }
Value D(int y, int m, int d) { return Value::date(rt::Date::fromYmd(y, m, d)); }
// A plain rt::Date for the key functions, which take dates rather than date values.
rt::Date day(int y, int m, int d) { return rt::Date::fromYmd(y, m, d); }
// Wraps a key function's string result as a text value, so it compares byte for byte with the
// evaluated key text. Number and date keys such as serialKey and dateKey are returned as values
// and skip this wrapper.
Value key(const std::string& text) { return Value::text(text); }

// One check: the index's name, a record for its table, the key function applied to the same
// values, and whether that function gives only a seek key.
struct Case {
  const char* index;
  Fields record;
  std::function<Value()> cxx;  // the key function over the record's values
  bool prefix = false;         // a seek key: the index key begins with it
};

// d1 and d2 are copied into the [=] lambdas, so they remain valid after cases() returns. The
// vector itself is built once, on the first call.
const std::vector<Case>& cases() {
  const rt::Date d1 = day(2026, 12, 14), d2 = day(1999, 1, 5);
  // Several indexes have more than one case. Whole-key cases vary widths and edge values such as
  // an empty HORA_CIERR, NUMERO 0, PRIORIDAD 0 or an empty date. Prefix cases check the shorter
  // seek keys that lookups build from the leading values alone.
  static const std::vector<Case> all = {
      {"LOTERIAS", {{"LOTERIA", T("AUR")}}, [] { return key(lotteryKey("AUR")); }},
      {"LOTERIAS", {{"LOTERIA", T("Z")}}, [] { return key(lotteryKey("Z")); }},
      {"HORA", {{"HORA_CIERR", T("11:50P")}, {"LOTERIA", T("AUR")}}, [] { return key(closingKey("11:50P", "AUR")); }},
      {"HORA", {{"HORA_CIERR", T("01:05A")}, {"LOTERIA", T("OC")}}, [] { return key(closingKey("01:05A", "OC")); }},
      {"HORA", {{"HORA_CIERR", T("")}, {"LOTERIA", T("OCA")}}, [] { return key(closingKey("      ")); }, true},
      {"TIPOLOTE", {{"LOTERIA", T("ZOD")}, {"TIPO", T("2")}}, [] { return key(modeKey("ZOD", "2")); }},
      {"TIPOLOTE", {{"LOTERIA", T("A")}, {"TIPO", T("3")}}, [] { return key(modeKey("A", "3")); }},
      {"ORD_TICK", {{"LOTERIA", T("OCA")}, {"TIPO", T("3")}}, [] { return key(modeKey("OCA", "3")); }},
      {"TIPOLOTE", {{"LOTERIA", T("ZOD")}, {"TIPO", T("2")}}, [] { return key(lotteryPrefix("ZOD")); }, true},
      {"TIPOLOTE", {{"LOTERIA", T("A")}, {"TIPO", T("3")}}, [] { return key(lotteryPrefix("A")); }, true},
      {"SERIALES", {{"SERIAL", N(1234)}}, [] { return serialKey(1234); }},
      {"FECHA", {{"SERIAL", N(1)}, {"FECHA", D(2026, 12, 14)}}, [=] { return dateKey(d1); }},
      {"DETASERI", {{"SERIAL", N(99999999)}}, [] { return serialKey(99999999); }},
      {"DETAVEND", {{"FECHA", D(2026, 12, 14)}, {"VENDEDOR", T("1")}, {"LOTERIA", T("AUR")}},
       [=] { return key(terminalDayKey(d1, "1  ", "AUR")); }},
      {"DETAVEND", {{"FECHA", D(2026, 12, 14)}, {"VENDEDOR", T("A12")}, {"LOTERIA", T("OCA")}},
       [=] { return key(terminalDayKey(d1, "A12")); }, true},
      {"NGANADOR", {{"FECHA", D(2026, 12, 14)}, {"NO_LISTA", T("2")}, {"LOTERIA", T("ZOD")}},
       [=] { return key(drawKey(d1, "ZOD")); }},
      {"NGANADOR", {{"FECHA", D(1999, 1, 5)}, {"NO_LISTA", T("2")}, {"LOTERIA", T("A")}},
       [=] { return key(drawKey(d2, "A")); }},
      {"NGANADOR", {{"FECHA", D(1999, 1, 5)}, {"NO_LISTA", T("2")}, {"LOTERIA", T("AUR")}},
       [=] { return key(drawKey(d2)); }, true},
      {"NGANADO2", {{"FECHA", D(2026, 12, 14)}, {"LOTERIA", T("AUR")}, {"LUGAR", N(2)}},
       [=] { return key(winningDayKey(d1, "AUR", 2)); }},
      {"NGANADO2", {{"FECHA", D(2026, 12, 14)}, {"LOTERIA", T("AUR")}, {"LUGAR", N(1)}},
       [=] { return key(winningDayKey(d1, "AUR")); }, true},
      {"NGANADO3", {{"LUGAR", N(1)}, {"NUMERO", N(123)}, {"LOTERIA", T("AUR")}},
       [] { return key(endingStatsKey(1, 123, "AUR")); }},
      {"NGANADO3", {{"LUGAR", N(3)}, {"NUMERO", N(7)}, {"LOTERIA", T("Z")}},
       [] { return key(endingStatsKey(3, 7, "Z")); }},
      {"NGANADO4", {{"LUGAR", N(1)}, {"NUMERO", N(45)}, {"LOTERIA", T("OCA")}},
       [] { return key(tripleStatsKey(1, 45, "OCA")); }},
      {"GANADORE", {{"SERIAL", N(42)}}, [] { return serialKey(42); }},
      {"GANADOR2",
       {{"FECHA", D(2026, 12, 14)}, {"NO_LISTA", T("2")}, {"SERIAL", N(42)}, {"LOTERIA", T("ZOD")},
        {"TIPO", T("3")}, {"SIGNO", T("A")}},
       [=] { return key(prizeDateKey(d1, 42, "ZOD", "3", "A")); }},
      {"GANADOR2",
       {{"FECHA", D(2026, 12, 14)}, {"NO_LISTA", T("2")}, {"SERIAL", N(7)}, {"LOTERIA", T("AUR")},
        {"TIPO", T("2")}, {"SIGNO", T(" ")}},
       [=] { return key(prizeDateKey(d1)); }, true},
      {"GANADOR3", {{"FECHA", D(2026, 12, 14)}, {"LOTERIA", T("ZOD")}, {"TIPO", T("3")}, {"SIGNO", T("C")}},
       [=] { return key(prizeDrawKey(d1, "ZOD", "3", "C")); }},
      {"GANADOR3", {{"FECHA", D(2026, 12, 14)}, {"LOTERIA", T("A")}, {"TIPO", T("3")}, {"SIGNO", T(" ")}},
       [=] { return key(prizeDrawKey(d1, "A")); }, true},
      {"GANADOR4", {{"FECHA_PAGO", D(1999, 1, 5)}, {"SERIAL", N(123)}}, [=] { return key(paidDayKey(d2, 123)); }},
      {"GANADOR4", {{"FECHA_PAGO", Value::date(rt::Date())}, {"SERIAL", N(5)}},
       [] { return key(paidDayKey(rt::Date(), 5)); }},
      {"GANADOR4", {{"FECHA_PAGO", D(1999, 1, 5)}, {"SERIAL", N(8)}}, [=] { return key(paidDayKey(d2)); }, true},
      {"FERIADOS", {{"FECHA", D(1999, 1, 5)}}, [=] { return dateKey(d2); }},
      {"TODO_POR", {{"LOTERIA", T("AUR")}, {"TIPO", T("3")}, {"SIGNO", T(" ")}},
       [] { return key(modeLimitKey("AUR", "3", " ")); }},
      {"TODO_POR", {{"LOTERIA", T("ZOD")}, {"TIPO", T("2")}, {"SIGNO", T("D")}},
       [] { return key(modeLimitKey("ZOD", "2")); }, true},
      {"BS_NUMER", {{"LOTERIA", T("ZOD")}, {"TIPO", T("3")}, {"SIGNO", T("B")}},
       [] { return key(modeLimitKey("ZOD", "3", "B")); }},
      {"BS_NUMER", {{"LOTERIA", T("ZOD")}, {"TIPO", T("3")}, {"SIGNO", T("B")}}, [] { return key(lotteryPrefix("ZOD")); }, true},
      {"BS_NUME2", {{"LOTERIA", T("ZOD")}, {"TIPO", T("3")}, {"NUMERO", N(5)}, {"SIGNO", T("9")}},
       [] { return key(numberLimitKey("ZOD", "3", 5, "9")); }},
      {"BS_NUME2", {{"LOTERIA", T("A")}, {"TIPO", T("2")}, {"NUMERO", N(99)}, {"SIGNO", T(" ")}},
       [] { return key(numberLimitKey("A", "2", 99, " ")); }},
      {"BS_NUME2", {{"LOTERIA", T("AUR")}, {"TIPO", T("3")}, {"NUMERO", N(777)}, {"SIGNO", T(" ")}},
       [] { return key(numberLimitKey("AUR", "3", 777)); }, true},
      {"BS_NUME2", {{"LOTERIA", T("AUR")}, {"TIPO", T("3")}, {"NUMERO", N(777)}, {"SIGNO", T(" ")}},
       [] { return key(modeKey("AUR", "3")); }, true},
      {"BS_NUME2", {{"LOTERIA", T("OC")}, {"TIPO", T("2")}, {"NUMERO", N(5)}, {"SIGNO", T("1")}},
       [] { return key(lotteryPrefix("OC")); }, true},
      {"NUM_JUGA",
       {{"FECHA", D(2026, 12, 14)}, {"NO_LISTA", T("2")}, {"LOTERIA", T("AUR")}, {"TIPO", T("3")},
        {"NUMERO", N(7)}, {"SIGNO", T(" ")}},
       [=] { return key(soldAmountKey(d1, kSalesListNumber, "AUR", "3", 7, " ")); }},
      {"NUM_JUGA",
       {{"FECHA", D(1999, 1, 5)}, {"NO_LISTA", T("2")}, {"LOTERIA", T("Z")}, {"TIPO", T("2")},
        {"NUMERO", N(99)}, {"SIGNO", T("C")}},
       [=] { return key(soldAmountKey(d2, kSalesListNumber, "Z", "2", 99, "C")); }},
      {"NUM_JUGA",
       {{"FECHA", D(1999, 1, 5)}, {"NO_LISTA", T("2")}, {"LOTERIA", T("ZOD")}, {"TIPO", T("2")},
        {"NUMERO", N(1)}, {"SIGNO", T("1")}},
       [=] { return key(soldAmountPrefix(d2, kSalesListNumber, "ZOD", "2")); }, true},
      {"DESC_NUM", {{"LOTERIA", T("ZOD")}, {"TIPO", T("3")}, {"NUMERO", N(7)}},
       [] { return key(numberNamesKey("ZOD", "3", 7)); }},
      {"DESC_NUM", {{"LOTERIA", T("ZOD")}, {"TIPO", T("2")}, {"NUMERO", N(0)}},
       [] { return key(numberNamesKey("ZOD", "2", 0)); }},
      {"DESC_NUM", {{"LOTERIA", T("ZOD")}, {"TIPO", T("3")}, {"NUMERO", N(7)}}, [] { return key(modeKey("ZOD", "3")); }, true},
      {"DESC_NUM", {{"LOTERIA", T("Z")}, {"TIPO", T("3")}, {"NUMERO", N(7)}}, [] { return key(lotteryPrefix("Z")); }, true},
      {"TOTALES", {{"FECHA", D(2026, 12, 14)}, {"LOTERIA", T("AUR")}, {"TIPO", T("3")}, {"SIGNO", T(" ")}},
       [=] { return key(dayTotalKey(d1, "AUR", "3", " ")); }},
      {"TOTALES", {{"FECHA", D(2026, 12, 14)}, {"LOTERIA", T("AUR")}, {"TIPO", T("3")}, {"SIGNO", T(" ")}},
       [=] { return key(dayTotalKey(d1)); }, true},
      {"MTOTALES", {{"FECHA", D(2026, 12, 14)}, {"VENDEDOR", T("007")}, {"LOTERIA", T("OCA")}},
       [=] { return key(terminalDayKey(d1, "007", "OCA")); }},
      {"MTOTALE2", {{"FECHA", D(2026, 12, 14)}, {"LOTERIA", T("OCA")}, {"VENDEDOR", T("007")}},
       [=] { return key(receivedByLotteryKey(d1, "OCA", "007")); }},
      {"TOTALCAJ", {{"FECHA", D(1999, 1, 5)}, {"VENDEDOR", T("2")}, {"LOTERIA", T("ZOD")}},
       [=] { return key(terminalDayKey(d2, "2  ", "ZOD")); }},
      {"USUARIOS", {{"NOMBRE", T("SUPERVISOR")}}, [] { return key(fieldKey("SUPERVISOR")); }},
      {"USUARIOS", {{"NOMBRE", T("CAJERO")}}, [] { return key(fieldKey("CAJERO")); }, true},
      {"TICKELIM", {{"FECHA_ELIM", D(2026, 12, 14)}, {"VENDEDOR", T("1")}, {"SERIAL", N(55)}},
       [=] { return key(cancelledDayKey(d1, "1  ", 55)); }},
      {"TICKELIM", {{"FECHA_ELIM", D(2026, 12, 14)}, {"VENDEDOR", T("1")}, {"SERIAL", N(55)}},
       [=] { return key(cancelledDayKey(d1, "1  ")); }, true},
      {"NUM_ELIM", {{"SERIAL", N(55)}, {"LOTERIA", T("AUR")}}, [] { return key(ticketLinesKey(55, "AUR")); }},
      {"NUM_ELIM", {{"SERIAL", N(12345678)}, {"LOTERIA", T("Z")}}, [] { return key(ticketLinesKey(12345678)); }, true},
      {"ACCIONES", {{"FECHA_PROC", D(2026, 12, 14)}}, [=] { return dateKey(d1); }},
      {"ARTICULO", {{"CODIGO", T("A1    ")}}, [] { return key(fieldKey("A1    ")); }},
      {"VENT_ART", {{"FTON", T("20261214")}, {"CODIGO", T("A1    ")}}, [] { return key(itemSaleKey("20261214", "A1    ")); }},
      {"VENT_NTI", {{"NO_TICKET", N(31)}}, [] { return itemTicketKey(31); }},
      {"TCODIGO", {{"CODIGO", T("01")}}, [] { return key(fieldKey("01 ")); }},
      {"TDESCRIP", {{"DESCRIPCIO", T("LUZ")}}, [] { return key(fieldKey("LUZ            ")); }},
      {"IGFECHA", {{"FECHA", D(2026, 12, 14)}, {"VENDEDOR", T("3")}}, [=] { return key(movementDayKey(d1, "3  ")); }},
      {"TAB_VEND", {{"NUMERO", T("12")}}, [] { return key(fieldKey("12 ")); }},
      {"ILISTAS", {{"FECHA", D(2026, 12, 14)}, {"LOTERIA", T("AUR")}, {"TIPO", T("2")}},
       [=] { return key(issuedListKey(d1, "AUR", "2")); }},
      {"ILISTAS", {{"FECHA", D(2026, 12, 14)}, {"LOTERIA", T("AUR")}, {"TIPO", T("2")}},
       [=] { return key(issuedListKey(d1, "AUR")); }, true},
      {"TICKDEVO", {{"FECHA_DEVO", D(2026, 12, 14)}, {"LOTERIA", T("OCA")}, {"SERIAL", N(9)}},
       [=] { return key(returnedDayKey(d1, "OCA", 9)); }},
      {"TICKDEV2", {{"SERIAL", N(9)}, {"LOTERIA", T("OCA")}}, [] { return key(ticketLinesKey(9, "OCA")); }},
      {"GRUPOS", {{"GRUPO", T("A")}, {"PRIORIDAD", N(3)}}, [] { return key(groupKey("A", 3)); }},
      {"GRUPOS", {{"GRUPO", T("B")}, {"PRIORIDAD", N(0)}}, [] { return key(groupKey("B", 0)); }},
      {"GRUPOS", {{"GRUPO", T("A")}, {"PRIORIDAD", N(3)}}, [] { return key(groupKey("A")); }, true},
      {"PRIORIDA", {{"PRIORIDAD", N(3)}}, [] { return priorityKey(3); }},
      {"GUIA_TE1", {{"NOMBRE", T("PEDRO")}}, [] { return key(fieldKey(rt::padRight("PEDRO", 40))); }},
      {"GUIA_TE1", {{"NOMBRE", T("PEDRO")}}, [] { return key(fieldKey("PEDRO")); }, true},
      {"GUIA_TE2", {{"TELEFONO", T("0212")}}, [] { return key(fieldKey(rt::padRight("0212", 20))); }},
      {"GUIA_TE2", {{"TELEFONO", T("0212-5551234")}}, [] { return key(fieldKey("0212-5551234")); }, true},
  };
  // Returns the static vector, so the reference outlives every caller.
  return all;
}

// Text keys by their bytes; number and date keys by value.
void expectKey(const Value& stored, const Value& cxx, bool prefix) {
  // Inside a void helper, an ASSERT failure returns from expectKey only. A type mismatch therefore
  // skips the value checks for that case, and the loop moves on to the next case.
  ASSERT_EQ(stored.type(), cxx.type());
  switch (stored.type()) {
    case rt::Type::Text:
      // A seek key must be the start of the stored key and strictly shorter. A "prefix" case that
      // builds the whole key fails here. For example, closingKey("      ") must begin the HORA key
      // of a record with an empty HORA_CIERR and lottery "OCA", which also holds that lottery
      // code.
      if (prefix) {
        EXPECT_EQ(stored.asText().substr(0, cxx.asText().size()), cxx.asText());
        EXPECT_LT(cxx.asText().size(), stored.asText().size());
      } else {
        EXPECT_EQ(stored.asText(), cxx.asText());
      }
      break;
    // Number keys must be exactly equal; no tolerance is allowed.
    case rt::Type::Number: EXPECT_EQ(stored.asNumber(), cxx.asNumber()); break;
    // Dates compare by their julian day number.
    case rt::Type::Date: EXPECT_EQ(stored.asDate().julian(), cxx.asDate().julian()); break;
    // Any key of another type, such as a logical one, fails the case.
    default: ADD_FAILURE() << "a logical key";
  }
}

// For each case, the index entry's key text is compiled and evaluated on the padded record, and
// the result is compared with the key function's. Indexes that get at least one whole-key case are
// collected, so that every catalogue index can then be required to have one.
TEST(IndexKeys, EveryCatalogueKeyTextAgreesWithItsKeyFunction) {
  const rt::expr::Functions functions = rt::expr::Functions::standard();
  std::set<std::string> covered;
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.index);
    // indexEntry throws std::logic_error for a name outside the catalogue, so a misspelt case
    // stops the test.
    const IndexEntry& e = indexEntry(c.index);
    const RecordScope record(e, c.record);
    // The record serves both as the compile scope and as the scope the compiled expression is
    // evaluated against.
    const Value stored = rt::expr::Expression::compile(e.key, functions, record).eval(record);
    expectKey(stored, c.cxx(), c.prefix);
    // Prefix cases do not count as coverage: each index needs a whole key checked.
    if (!c.prefix) covered.insert(c.index);
  }
  // Catches a catalogue entry that was added without a matching whole-key case.
  for (const IndexEntry& e : catalogue()) EXPECT_TRUE(covered.count(e.index)) << e.index << " has no whole-key case";
}

// The orders the reports build for themselves, likewise.
TEST(IndexKeys, ReportOrderKeyTextsAgreeWithTheirKeyFunctions) {
  // The key texts kSellerDayOrderKey and kLotteryDayOrderKey are evaluated on a DETASERI record.
  // Its entry is used only so that RecordScope pads VENDEDOR "7" to the width of that table's
  // field.
  const rt::expr::Functions functions = rt::expr::Functions::standard();
  const rt::Date d = rt::Date::fromYmd(2026, 12, 14);
  const IndexEntry lines = indexEntry("DETASERI");
  const RecordScope record(lines, {{"VENDEDOR", T("7")}, {"FECHA", D(2026, 12, 14)}, {"LOTERIA", T("AUR")}});
  expectKey(rt::expr::Expression::compile(kSellerDayOrderKey, functions, record).eval(record),
            key(sellerDayKey("7  ", d)), true);
  expectKey(rt::expr::Expression::compile(kLotteryDayOrderKey, functions, record).eval(record),
            key(lotteryDayKey(d, "AUR")), false);
}

// A number's three places in the keys of a number, for every number a key may be given: as
// NTOS(number, 3) writes it, the codes around it cut or padded to their widths.
TEST(IndexKeys, ANumberTakesItsThreePlacesAsNtosWritesIt) {
  // Each key function must place NTOS(n, 3) at the number's position, whatever that text is for
  // negatives or values over three digits. The codes around it are fixed to their widths.
  const rt::Date d = rt::Date::fromYmd(2026, 12, 14);
  for (const int n : {-12, -1, 0, 5, 99, 100, 999, 1000, 12345}) {
    SCOPED_TRACE(n);
    const std::string digits = rt::expr::NTOS(n, 3);
    // "ZO" is padded to "ZO ", while the mode "3" and the sign "9" take one place each.
    EXPECT_EQ(numberLimitKey("ZO", "3", n, "9"), "ZO 3" + digits + "9");
    // "ZODIACO" is cut to "ZOD", an empty mode becomes one space, and with no sign the key ends at
    // the digits.
    EXPECT_EQ(numberLimitKey("ZODIACO", "", n), "ZOD " + digits);
    // "AURORA" is cut to "AUR", "32" to "3", and the empty sign becomes " ". The part before the
    // lottery must equal soldAmountPrefix for the same day and list.
    EXPECT_EQ(soldAmountKey(d, kSalesListNumber, "AURORA", "32", n, ""),
              soldAmountPrefix(d, kSalesListNumber) + "AUR3" + digits + " ");
  }
}

// An index name the catalogue lacks throws std::logic_error rather than returning an entry.
TEST(IndexKeys, UnknownIndexIsAFault) { EXPECT_THROW(indexEntry("NOSUCH"), std::logic_error); }

}  // namespace
}  // namespace dictionary
