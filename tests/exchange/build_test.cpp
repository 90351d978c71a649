// Building transfer files from the send screen: the example file record by record and field by
// field, the prompt's refusals, building the same lottery again, and a build across midnight.
#include <gtest/gtest.h>

#include "dictionary/tables.h"
#include "exchange/sendscreen.h"
#include "fixture.h"

namespace exchangetest {
namespace {

using rt::key::Enter;
using rt::key::Esc;
using rt::key::Ins;

// Lottery "V  " with sales that exercise every rule of the file; ABC and another day are left out.
void exampleSales(Fixture& f) {
  f.buildIndexes();
  f.lottery("V  ", "VALENCIA      \xb3TRIPLE");
  f.lottery("ABC", "ABECEDARIO    \xb3");
  f.sold("V  ", "3", 123, "1", 1.00);
  f.sold("V  ", "2", 5, " ", 1.00);
  f.sold("V  ", "3", 5, " ", 2.00);    // the triple 005 apart from the terminal 05
  f.sold("V  ", "3", 123, "2", 2.00);  // one record for 123, every sign added
  f.sold("V  ", "2", 99, " ", 0.50);
  f.sold("V  ", "3", 99, " ", 3.00);
  f.sold("V  ", "3", 777, " ", 0.00);  // every ticket cancelled: still written
  f.sold("V  ", "3", 123, "A", 0.25);
  f.sold("ABC", "3", 1, " ", 5.00);
  f.sold("V  ", "3", 123, " ", 9.00, kDay.plusDays(-1));
}

struct Expected {
  double mode, number, amount;
};

void expectFile(Fixture& f, const std::string& file, const std::string& code, const std::vector<Expected>& numbers,
                rt::Date day = kDay) {
  const std::vector<Record> recs = f.records(file);
  ASSERT_EQ(recs.size(), numbers.size() + 1);
  double total = 0;
  for (const Expected& e : numbers) total += e.amount;
  const Record& sum = recs[0];
  EXPECT_EQ(sum.at("FECHA").asDate(), day);
  EXPECT_EQ(num(sum, "NRO_AGE"), 1);
  EXPECT_EQ(text(sum, "COD_LOT"), code);
  EXPECT_EQ(num(sum, "TIP_JUG"), 0);
  EXPECT_EQ(num(sum, "NRO_JUG"), static_cast<double>(numbers.size()));
  EXPECT_NEAR(num(sum, "MON_JUG"), total, 1e-9);
  for (size_t k = 0; k < numbers.size(); ++k) {
    const Record& r = recs[k + 1];
    SCOPED_TRACE("record " + std::to_string(k + 2));
    EXPECT_EQ(r.at("FECHA").asDate(), day);
    EXPECT_EQ(num(r, "NRO_AGE"), 1);
    EXPECT_EQ(text(r, "COD_LOT"), code);
    EXPECT_EQ(num(r, "TIP_JUG"), numbers[k].mode);
    EXPECT_EQ(num(r, "NRO_JUG"), numbers[k].number);
    EXPECT_NEAR(num(r, "MON_JUG"), numbers[k].amount, 1e-9);
  }
}

TEST(BuildTransferFile, TheExampleFileHasTheSummaryFirstAndOneRecordPerModeAndNumber) {
  Fixture f;
  exampleSales(f);
  f.h.press({'v', Enter, Esc});  // the list is empty: the builder's prompt shows at once
  exchange::sendSalesFiles(f.s);

  EXPECT_EQ(f.transferFiles(), std::vector<std::string>{"AT001V__.DBF"});
  expectFile(f, "AT001V__.DBF", "V  ",
             {{2, 5, 1.00}, {2, 99, 0.50}, {3, 5, 2.00}, {3, 99, 3.00}, {3, 123, 3.25}, {3, 777, 0.00}});

  // The template's field list, exactly.
  rt::WorkArea file(f.s.t.names());
  ASSERT_TRUE(file.open("AT001V__.DBF", rt::OpenMode::Shared));
  const rt::dbf::Layout& templ = dictionary::findTable("ENGLOBE.AT")->layout;
  ASSERT_EQ(file.fieldCount(), static_cast<int>(templ.size()));
  for (int k = 1; k <= file.fieldCount(); ++k) {
    EXPECT_EQ(file.fieldDef(k).name, templ[k - 1].name);
    EXPECT_EQ(file.fieldDef(k).type, templ[k - 1].type);
    EXPECT_EQ(file.fieldDef(k).length, templ[k - 1].length);
    EXPECT_EQ(file.fieldDef(k).decimals, templ[k - 1].decimals);
  }
  file.close();

  // The list row: the short name and the total; the heading, the separator and the key labels.
  EXPECT_EQ(f.at(8, 27, 25), std::string("VALENCIA     ") + "        9.75");
  EXPECT_EQ(f.at(7, 27, 25), "    Sorteo    \xb3  Monto   ");
  EXPECT_EQ(f.at(15, 26, 27), "\xc3" + std::string(25, '\xc4') + "\xb4");
  EXPECT_EQ(f.at(21, 22, 36), "[Ins] A\xa4" "adir [Sup] Elim. [F2] Enviar");
  EXPECT_NE(f.at(4, 20, 40).find("ENVIAR VENTAS POR MODEM/DISCO"), std::string::npos);
  EXPECT_TRUE(rt::fs::list(f.s.t.names(), "ENVIO*.*").empty());
}

TEST(BuildTransferFile, UnknownCodesAreAskedAgainAndALotteryWithoutSalesSaysSo) {
  Fixture f;
  exampleSales(f);
  f.lottery("NOS", "SIN VENTAS    \xb3");
  f.h.type("ZZZ");  // not a lottery: asked again without a message
  f.h.press(Enter);
  f.h.type("NOS");
  f.h.press(Enter);
  EXPECT_TRUE(f.runUntilWait([&] { exchange::sendSalesFiles(f.s); }));
  EXPECT_EQ(f.at(16, 27, 9), "Loteria :");
  EXPECT_EQ(f.at(16, 41, 13), "NO HAY JUGADA");
  EXPECT_TRUE(f.transferFiles().empty());

  // Esc at the prompt of the first build leaves the screen with nothing built.
  f.h.press(Esc);
  EXPECT_FALSE(f.runUntilWait([&] { exchange::sendSalesFiles(f.s); }));
  EXPECT_TRUE(f.transferFiles().empty());
}

TEST(BuildTransferFile, BuildingTheSameLotteryAgainReplacesTheFile) {
  Fixture f;
  exampleSales(f);
  f.h.press({'V', Enter, Esc});
  exchange::sendSalesFiles(f.s);
  f.sold("V  ", "2", 7, " ", 4.00);
  f.h.press({Ins, 'V', Enter, Esc});
  exchange::sendSalesFiles(f.s);
  EXPECT_EQ(f.transferFiles(), std::vector<std::string>{"AT001V__.DBF"});
  expectFile(f, "AT001V__.DBF", "V  ",
             {{2, 5, 1.00}, {2, 7, 4.00}, {2, 99, 0.50}, {3, 5, 2.00}, {3, 99, 3.00}, {3, 123, 3.25}, {3, 777, 0.00}});
}

TEST(BuildTransferFile, AScreenLeftOpenAcrossMidnightBuildsTheDayItOpenedOn) {
  rt::testing::HarnessOptions o;
  o.secondsOfDay = 86400 - 5;
  Fixture f(o);
  exampleSales(f);
  f.sold("V  ", "3", 500, " ", 8.00, kDay.plusDays(1));  // a sale of the new day
  f.h.keys().pushPause(20);  // midnight passes at the prompt
  f.h.press({'V', Enter, Esc});
  exchange::sendSalesFiles(f.s);
  ASSERT_EQ(f.s.t.clock().today(), kDay.plusDays(1));
  expectFile(f, "AT001V__.DBF", "V  ",
             {{2, 5, 1.00}, {2, 99, 0.50}, {3, 5, 2.00}, {3, 99, 3.00}, {3, 123, 3.25}, {3, 777, 0.00}});
}

TEST(BuildTransferFile, OnlyTriplesGiveNoTerminalRecords) {
  Fixture f;
  f.buildIndexes();
  f.lottery("ABC", "ABECEDARIO    \xb3");
  f.sold("ABC", "3", 0, " ", 1.00);
  f.sold("ABC", "3", 999, " ", 2.00);
  f.h.type("ABC");
  f.h.press({Enter, Esc});
  exchange::sendSalesFiles(f.s);
  expectFile(f, "AT001ABC.DBF", "ABC", {{3, 0, 1.00}, {3, 999, 2.00}});
}

}  // namespace
}  // namespace exchangetest
