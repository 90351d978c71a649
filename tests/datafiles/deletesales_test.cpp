// "Eliminar listas": tickets, lines, sold amounts and cancellations dated up to the date typed are
// deleted and the sales indexes built again; serials are never given twice; nothing changes after a
// wrong password, Esc, No, or while another terminal holds one of the tables.
#include <gtest/gtest.h>

#include "datafiles/compact.h"
#include "datafiles/deletesales.h"
#include "datafiles/indices.h"
#include "fixture.h"
#include "inodes.h"
#include "runtime/keys/keys.h"

namespace {

using datafilestest::D;
using datafilestest::Fixture;
using datafilestest::N;
using datafilestest::T;

// Tickets 1 to 4 sold on the 1st to the 4th of March, two lines each and their sold amounts;
// ticket 2 cancelled on the 2nd, ticket 3 cancelled on the 5th; a prize on ticket 4.
void sell(Fixture& f) {
  for (int serial = 1; serial <= 4; ++serial) {
    const rt::Value day = D(2026, 3, serial);
    f.add("SERIALES", {{"SERIAL", N(serial)}, {"FECHA", day}, {"HORA", T("10:00:00AM")}});
    for (int line = 0; line < 2; ++line) {
      f.add("DETASERI", {{"FECHA", day}, {"SERIAL", N(serial)}, {"NO_LISTA", T("2")}, {"NUMERO", T("12" + std::to_string(line))},
                         {"LOTERIA", T("ZUL")}, {"TIPO", T("3")}, {"VENDEDOR", T("1")}});
      f.add("NUM_JUGA", {{"FECHA", day}, {"NO_LISTA", T("2")}, {"LOTERIA", T("ZUL")}, {"TIPO", T("3")},
                         {"NUMERO", N(120 + line)}, {"BOLIVARES", N(1)}});
    }
  }
  for (int serial : {2, 3}) {
    const rt::Value cancelled = D(2026, 3, serial == 2 ? 2 : 5);
    f.add("TICKELIM", {{"SERIAL", N(serial)}, {"FECHA_ELIM", cancelled}, {"VENDEDOR", T("1")}});
    f.add("NUM_ELIM", {{"FECHA", cancelled}, {"SERIAL", N(serial)}, {"LOTERIA", T("ZUL")}, {"NUMERO", T("120")}});
  }
  f.add("GANADORE", {{"FECHA", D(2026, 3, 4)}, {"SERIAL", N(4)}, {"LOTERIA", T("ZUL")}, {"TIPO", T("3")}});
  datafiles::checkIndexesAtStartup(f.s);
}

std::vector<double> numbers(const std::vector<rt::Value>& values) {
  std::vector<double> out;
  for (const rt::Value& v : values) out.push_back(v.asNumber());
  return out;
}

std::vector<int> days(const std::vector<rt::Value>& values) {
  std::vector<int> out;
  for (const rt::Value& v : values) out.push_back(v.asDate().day());
  return out;
}

// The serial a new ticket takes: the last of SERIALES.NTX plus one.
double nextSerial(Fixture& f) {
  rt::WorkArea a(f.names);
  a.open("SERIALES", rt::OpenMode::Shared);
  a.addOrder(rt::indexorder::NtxOrder::open(a, f.names, "SERIALES", rt::expr::Functions::standard()));
  a.setOrder(1);
  a.goBottom();
  const double next = a.field("SERIAL").asNumber() + 1;
  a.close();
  return next;
}

TEST(DeleteSales, DeletesWhatIsDatedUpToTheDayAndKeepsTheRest) {
  Fixture f;
  sell(f);
  ASSERT_TRUE(datafiles::deleteSalesUpTo(f.s, rt::Date::fromYmd(2026, 3, 3)));
  EXPECT_EQ(numbers(f.column("SERIALES", "SERIAL")), (std::vector<double>{4}));
  EXPECT_EQ(numbers(f.column("DETASERI", "SERIAL")), (std::vector<double>{4, 4}));
  EXPECT_EQ(days(f.column("NUM_JUGA", "FECHA")), (std::vector<int>{4, 4}));
  // Ticket 3 was sold before the day and cancelled after it: its cancellation stays.
  EXPECT_EQ(numbers(f.column("TICKELIM", "SERIAL")), (std::vector<double>{3}));
  EXPECT_EQ(numbers(f.column("NUM_ELIM", "SERIAL")), (std::vector<double>{3}));
  EXPECT_EQ(f.count("GANADORE", true), 1u);  // prizes are not touched
  EXPECT_EQ(f.count("SERIALES"), 4u);        // only marked: compaction removes them
  EXPECT_EQ(f.checkAllIndexes(), 41);
  for (int n = 1; n <= 20; ++n) EXPECT_FALSE(f.s.t.areas().area(n).isOpen()) << n;

  datafiles::compactTables(f.s);
  EXPECT_EQ(f.count("SERIALES"), 1u);
  EXPECT_EQ(f.count("DETASERI"), 2u);
  EXPECT_EQ(f.count("TICKELIM"), 1u);
  EXPECT_EQ(f.checkAllIndexes(), 41);
}

TEST(DeleteSales, TheHighestSerialStaysSoThatNoSerialIsGivenTwice) {
  Fixture f;
  sell(f);
  ASSERT_TRUE(datafiles::deleteSalesUpTo(f.s, rt::Date::fromYmd(2026, 3, 31)));
  // Every line, amount and cancellation went; the record of ticket 4 stays, without lines.
  EXPECT_EQ(numbers(f.column("SERIALES", "SERIAL")), (std::vector<double>{4}));
  EXPECT_EQ(f.count("DETASERI", true), 0u);
  EXPECT_EQ(f.count("NUM_JUGA", true), 0u);
  EXPECT_EQ(f.count("TICKELIM", true), 0u);
  // The prize of ticket 4 still refers to it; the next ticket gets 5.
  EXPECT_EQ(nextSerial(f), 5);
  datafiles::compactTables(f.s);
  EXPECT_EQ(nextSerial(f), 5);
  // A second deletion keeps it again.
  ASSERT_TRUE(datafiles::deleteSalesUpTo(f.s, rt::Date::fromYmd(2026, 12, 31)));
  EXPECT_EQ(nextSerial(f), 5);
}

TEST(DeleteSales, ADateBeforeEveryRecordDeletesNothingAndRebuildsTheSalesIndexes) {
  Fixture f;
  sell(f);
  // Foreign keys in the files that must be built again; the cancellations' files are kept.
  for (const char* table : {"SERIALES", "DETASERI", "NUM_JUGA"}) {
    rt::WorkArea a(f.names);
    ASSERT_TRUE(a.open(table, rt::OpenMode::Exclusive));
    for (const dictionary::IndexEntry* e : dictionary::indexesOf(table))
      rt::indexorder::NtxOrder::create(a, f.names, e->index, "'X'", rt::expr::Functions::standard());
  }
  const auto kept = datafilestest::inodes(f.names, "TICKELIM.NTX");
  for (const rt::Date upTo : {rt::Date::fromYmd(2026, 2, 28), rt::Date()}) {
    ASSERT_TRUE(datafiles::deleteSalesUpTo(f.s, upTo));
    EXPECT_EQ(f.count("SERIALES", true), 4u);
    EXPECT_EQ(f.count("NUM_JUGA", true), 8u);
    EXPECT_EQ(f.count("NUM_ELIM", true), 2u);
    EXPECT_EQ(f.checkAllIndexes(), 41);
    EXPECT_EQ(datafilestest::inodes(f.names, "TICKELIM.NTX"), kept);
  }
}

TEST(DeleteSales, ChangesNothingWhileAnotherTerminalHoldsATable) {
  for (const char* table : {"SERIALES", "NUM_ELIM"}) {
    SCOPED_TRACE(table);
    Fixture f;
    sell(f);
    auto other = rt::testing::Harness::sharing(f.h);
    ASSERT_TRUE(other->terminal().areas().use(table, rt::OpenMode::Shared));
    const auto before = datafilestest::contents(f.names);
    EXPECT_FALSE(datafiles::deleteSalesUpTo(f.s, rt::Date::fromYmd(2026, 3, 31)));
    EXPECT_EQ(datafilestest::contents(f.names), before);
    EXPECT_NE(f.h.shownRowText(12).find(std::string("El archivo ") + table + ".DBF est\xa0 en uso en otra caja"),
              std::string::npos)
        << f.h.dump();
  }
}

TEST(DeleteSales, AMissingCancellationIndexIsBuiltFirst) {
  Fixture f;
  sell(f);
  f.erase("NUM_ELIM.NTX");
  ASSERT_TRUE(datafiles::deleteSalesUpTo(f.s, rt::Date::fromYmd(2026, 3, 3)));
  EXPECT_EQ(numbers(f.column("NUM_ELIM", "SERIAL")), (std::vector<double>{3}));
  EXPECT_EQ(f.checkAllIndexes(), 41);
}

// --- the screen

TEST(DeleteSalesScreen, AsksTheDateAndConfirmationWithoutAPassword) {
  Fixture f;
  sell(f);
  f.h.type("03032026");
  f.h.press(rt::key::Enter);  // " Sí "
  datafiles::deleteOldSales(f.s);
  EXPECT_EQ(numbers(f.column("SERIALES", "SERIAL")), (std::vector<double>{4}));
  EXPECT_NE(f.h.rowText(8).find("Eliminar listas"), std::string::npos) << f.h.dump();
  EXPECT_EQ(f.h.text(12, 25, 16), "Hasta la fecha :");
  EXPECT_EQ(f.h.text(14, 32, 20), "Espere por favor ...");
  EXPECT_EQ(f.h.text(12, 42, 10), "03/03/2026");
  EXPECT_EQ(f.s.t.areas().selected(), 1);
}

// What the user does, and whether the sales are then deleted.
struct ScreenCase {
  const char* name;
  const char* stored;     // the stored password ("" none)
  const char* typed;      // the keys typed, in order ("\r" Enter, "\x1b" Esc, ">" Right)
  bool deleted;
};

TEST(DeleteSalesScreen, PasswordDateAndConfirmationDecide) {
  const ScreenCase cases[] = {
      {"right password", "SECRETO", "secreto\r03032026\r", true},
      {"wrong password", "SECRETO", "otra\r", false},
      {"Esc at the date", "", "\x1b", false},
      {"No at the confirmation", "", "03032026>\r", false},
  };
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    sell(f);
    if (*c.stored) {
      ASSERT_TRUE(
          shell::savePassword(f.s.t.names(), shell::PasswordFile::Loteria, shell::StoredPassword::fromTyped(c.stored)).ok);
    }
    for (const char* k = c.typed; *k; ++k) f.h.press(*k == '>' ? rt::key::Right : static_cast<unsigned char>(*k));
    const auto before = datafilestest::contents(f.names);
    datafiles::deleteOldSales(f.s);
    EXPECT_EQ(f.count("SERIALES", true), c.deleted ? 1u : 4u);
    if (!c.deleted) {
      EXPECT_EQ(datafilestest::contents(f.names), before);
    }
    EXPECT_EQ(f.h.text(12, 27, 7) == "Clave :", *c.stored && !c.deleted) << f.h.dump();
  }
}

}  // namespace
