// The demo agency: what its tables hold, the refusal of a directory with tables, and the tool's
// --demo option.
#include "install/demo.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "dictionary/tables.h"
#include "tests/install/process.h"
#include "tests/install/testdir.h"

namespace install {
namespace {

using testsupport::readRecords;
using testsupport::Record;
using testsupport::TempDir;

// txt drops trailing blanks so that fixed-width text fields compare with plain strings, and num
// reads any field as a double.
std::string txt(const Record& r, const std::string& field) { return rt::trimRight(r.at(field).asText()); }
double num(const Record& r, const std::string& field) { return r.at(field).asNumber(); }

class Demo : public ::testing::Test {
 protected:
  // Each test gets a fresh demo directory in its own temporary directory, with today fixed. A
  // failed creation stops the test and shows its message.
  void SetUp() override {
    SetupOptions o;
    o.today = rt::Date::fromYmd(2026, 3, 4);
    result_ = createDemoDirectory(dir(), o);
    ASSERT_TRUE(result_.ok) << result_.message;
  }
  std::string dir() const { return tmp_ / "demo"; }
  std::vector<Record> records(const std::string& table) const { return readRecords(dir() + "/" + table); }

  TempDir tmp_;
  SetupResult result_;
};

// Each lottery opens at 00:00A, closes at an 11:..P time, is not marked closed, has no second
// closing time, sells on all seven days and has a positive sales percentage.
TEST_F(Demo, ThreeLotteriesDrawnEveryDayThatSellAllDay) {
  std::vector<Record> lots = records("LOTERIAS.DBF");
  ASSERT_EQ(lots.size(), 3u);
  std::set<std::string> codes;
  for (const Record& r : lots) {
    codes.insert(txt(r, "LOTERIA"));
    EXPECT_EQ(txt(r, "HORA_APERT"), "00:00A");
    EXPECT_EQ(txt(r, "HORA_CIERR").substr(0, 3), "11:");
    EXPECT_EQ(txt(r, "HORA_CIERR").back(), 'P');
    EXPECT_EQ(txt(r, "CERRADA"), "N");
    EXPECT_EQ(txt(r, "HORA_CIER1"), "");
    // This reads the raw NOMBRE text, not the trimmed one, so that byte 14 can be checked.
    EXPECT_EQ(r.at("NOMBRE").asText()[14], '\xb3');
    for (const char* day : {"LUNES", "MARTES", "MIERCOLES", "JUEVES", "VIERNES", "SABADO", "DOMINGO"})
      EXPECT_EQ(txt(r, day), "S") << day;
    EXPECT_GT(num(r, "PORC_VENTA"), 0);
  }
  EXPECT_EQ(codes, (std::set<std::string>{"AUR", "OCA", "ZOD"}));
}

TEST_F(Demo, GameModesForTriplesAndTerminalsAndTheirLimits) {
  std::map<std::string, Record> modes;
  // The key is the lottery code followed by the type digit, for example "AUR3" and "AUR2". Six
  // keys for three lotteries means exactly one triple mode and one terminal mode each.
  for (const Record& r : records("TIPOLOTE.DBF")) modes[txt(r, "LOTERIA") + txt(r, "TIPO")] = r;
  ASSERT_EQ(modes.size(), 6u);
  for (const DemoLottery& l : demoLotteries()) {
    const Record& triple = modes.at(l.code + "3");
    const Record& terminal = modes.at(l.code + "2");
    EXPECT_EQ(num(triple, "NO_DIGITOS"), 3);
    EXPECT_EQ(num(triple, "RANGO_MAX"), 999);
    EXPECT_EQ(num(terminal, "NO_DIGITOS"), 2);
    EXPECT_EQ(num(terminal, "RANGO_MAX"), 99);
    for (const Record* m : {&triple, &terminal}) {
      EXPECT_EQ(num(*m, "NO_LUGARES"), 1);
      EXPECT_GT(num(*m, "POR_CADA1"), 0);
      EXPECT_GT(num(*m, "PAGAN_BS1"), 0);
      EXPECT_GT(num(*m, "CADUCA_DIA"), 0);
      // DESC_X_NUM must match the signs flag that demoLotteries() gives the lottery.
      EXPECT_EQ(m->at("DESC_X_NUM").asLogical(), l.signs);
    }
  }
  // There are six limit rows, as many as there are modes. Each has a blank sign, a positive
  // BOLIVARES2 and a zero BOLIVARES1.
  std::vector<Record> limits = records("TODO_POR.DBF");
  ASSERT_EQ(limits.size(), 6u);
  for (const Record& r : limits) {
    EXPECT_EQ(r.at("SIGNO").asText(), " ");
    EXPECT_GT(num(r, "BOLIVARES2"), 0);
    EXPECT_EQ(num(r, "BOLIVARES1"), 0);
  }
}

TEST_F(Demo, TheZodiacLotteryHasItsSignNamesAndSignRowsAsTheGameParametersSeedThem) {
  std::vector<Record> names = records("DESC_NUM.DBF");
  // 1100 rows are 1000 triple names (000 to 999) plus 100 terminal names (00 to 99). Index 1000 is
  // therefore the first terminal row, and the last row is terminal 99.
  ASSERT_EQ(names.size(), 1100u);
  EXPECT_EQ(txt(names.front(), "LOTERIA"), "ZOD");
  EXPECT_EQ(txt(names.front(), "TIPO"), "3");
  EXPECT_EQ(txt(names[1000], "TIPO"), "2");
  EXPECT_EQ(num(names.back(), "NUMERO"), 99);
  EXPECT_EQ(txt(names.front(), "NOMB01"), "ARIES");
  EXPECT_EQ(txt(names.front(), "NOMB10"), "CAPRICORN");
  EXPECT_EQ(txt(names.front(), "NOMB13"), "TODOS");
  EXPECT_EQ(txt(names.front(), "NOMBRE"), "TRIPLE 000");
  EXPECT_EQ(txt(names.back(), "NOMBRE"), "TERMINAL 99");

  std::map<std::string, int> perSign;
  std::vector<Record> exceptions;
  for (const Record& r : records("BS_NUMER.DBF")) {
    if (txt(r, "LOTERIA") == "ZOD") {
      // The key is the raw sign followed by the type. The check below reads key[1] as the type
      // digit, which assumes a one-character sign.
      ++perSign[r.at("SIGNO").asText() + txt(r, "TIPO")];
    } else {
      exceptions.push_back(r);
    }
  }
  // 26 keys are 13 signs times 2 types. Each triple key must cover 1000 numbers and each terminal
  // key 100.
  EXPECT_EQ(perSign.size(), 26u);
  for (const auto& [key, count] : perSign) EXPECT_EQ(count, key[1] == '3' ? 1000 : 100) << key;
  // The rows that are not for ZOD must all have a blank sign, and at least one must have BOLIVARES
  // 0.
  ASSERT_GE(exceptions.size(), 2u);
  bool blocked = false;
  for (const Record& r : exceptions) {
    EXPECT_EQ(r.at("SIGNO").asText(), " ");
    blocked = blocked || num(r, "BOLIVARES") == 0;
  }
  EXPECT_TRUE(blocked);
}

// The sign menu shows NOMB01 … NOMB13 side by side, each in a slot as wide as its field: a text
// that fills its field would run into the next one ("CAPRICORNIACUARIO").
TEST_F(Demo, EverySignNameLeavesABlankInItsField) {
  // The widths come from the dictionary's layout for DESC_NUM.DBF, so a file written with other
  // widths fails the size check below.
  std::map<std::string, int> width;
  for (const dictionary::TableDef& t : dictionary::tables())
    if (t.file == "DESC_NUM.DBF")
      for (const rt::dbf::FieldDef& f : t.layout) width[f.name] = f.length;
  const std::vector<Record> names = records("DESC_NUM.DBF");
  ASSERT_FALSE(names.empty());
  std::set<std::string> seen;
  for (const Record& r : names) {
    for (int k = 1; k <= 13; ++k) {
      // k below 10 gets a leading zero, giving NOMB01 to NOMB13.
      const std::string field = std::string("NOMB") + (k < 10 ? "0" : "") + std::to_string(k);
      const std::string stored = r.at(field).asText();
      ASSERT_EQ(static_cast<int>(stored.size()), width.at(field)) << field;
      EXPECT_EQ(stored.back(), ' ') << field << " \"" << stored << "\"";
      // Once trimmed, the field must equal the k-th entry of demoSignNames(), and the thirteen
      // fields together must hold thirteen different names.
      EXPECT_EQ(txt(r, field), demoSignNames()[k - 1]) << field;
      seen.insert(txt(r, field));
    }
  }
  EXPECT_EQ(seen.size(), 13u) << "thirteen different names";
}

TEST_F(Demo, AgencyTextsGroupAndNoPasswords) {
  std::vector<Record> agency = records("AGENCIA.DBF");
  ASSERT_EQ(agency.size(), 1u);
  EXPECT_NE(txt(agency[0], "NOMBRE1"), "");
  EXPECT_NE(txt(agency[0], "VENDEDOR"), "");
  EXPECT_NE(txt(agency[0], "MENSAJE_B1"), "");
  EXPECT_FALSE(agency[0].at("ACCESO").asLogical());
  std::vector<Record> groups = records("GRUPOS.DBF");
  ASSERT_EQ(groups.size(), 3u);
  // Group priorities must run 1, 2, 3 in file order.
  for (size_t i = 0; i < groups.size(); ++i) EXPECT_EQ(num(groups[i], "PRIORIDAD"), static_cast<double>(i + 1));
  for (const auto& entry : std::filesystem::directory_iterator(dir())) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(name.find(".PAS"), std::string::npos) << name;
    EXPECT_EQ(name.find(".NTX"), std::string::npos) << name;  // built by the program at start-up
  }
  // The users of the installation are there as usual.
  EXPECT_EQ(records("USUARIOS.DBF").size(), 4u);
}

TEST_F(Demo, TwoCashLineItemsOneInOneOut) {
  std::vector<Record> items = records("TAB_RENG.DBF");
  ASSERT_EQ(items.size(), 2u);
  std::map<std::string, std::string> types;
  for (const Record& r : items) {
    EXPECT_NE(txt(r, "DESCRIPCIO"), "");
    types[txt(r, "CODIGO")] = txt(r, "TIPO_MOVIM");
  }
  EXPECT_EQ(types, (std::map<std::string, std::string>{{"FON", "I"}, {"GAS", "G"}}));
}

TEST(DemoRefusal, ADirectoryWithTablesIsLeftAlone) {
  TempDir tmp;
  std::filesystem::create_directories(tmp / "d");
  { std::FILE* f = std::fopen((tmp / "d/LOTERIAS.DBF").c_str(), "w"); std::fputs("x", f); std::fclose(f); }
  SetupResult r = createDemoDirectory(tmp / "d", SetupOptions{});
  EXPECT_FALSE(r.ok);
  // The refused run must keep that file at one byte and must not write AGENCIA.DBF.
  EXPECT_EQ(std::filesystem::file_size(tmp / "d/LOTERIAS.DBF"), 1u);
  EXPECT_FALSE(std::filesystem::exists(tmp / "d/AGENCIA.DBF"));
}

// The tool beside this test binary's build tree.
std::string toolPath() {
  std::filesystem::path build;
  // QB_TEST_BIN_DIR, when it is set, wins. Otherwise the build tree is taken as two levels above
  // this test binary's own directory, read from /proc/self/exe.
  if (const char* env = std::getenv("QB_TEST_BIN_DIR")) {
    build = env;
  } else {
    char self[PATH_MAX] = {};
    // readlink does not end the text with a null, so the string is built from exactly n bytes. If
    // the call fails, build stays empty and the path returned is relative.
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) build = std::filesystem::path(std::string(self, static_cast<size_t>(n))).parent_path() / "../..";
  }
  return (build / "install/quimbara-setup").string();
}

TEST(DemoTool, TheDemoOptionFillsTheAgency) {
  // The test is skipped, not failed, when the tool has not been built.
  if (!std::filesystem::exists(toolPath())) GTEST_SKIP() << "quimbara-setup not built";
  TempDir tmp;
  testsupport::ProcessResult r = testsupport::runProgram({toolPath(), tmp / "demo", "--demo"}, tmp.path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("agencia de demostraci\u00f3n"), std::string::npos) << r.out;
  EXPECT_EQ(readRecords(tmp / "demo/LOTERIAS.DBF").size(), 3u);
  // Run without --demo, the same tool leaves LOTERIAS.DBF with no records.
  testsupport::ProcessResult plain = testsupport::runProgram({toolPath(), tmp / "plain"}, tmp.path());
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_EQ(readRecords(tmp / "plain/LOTERIAS.DBF").size(), 0u);
}

}  // namespace
}  // namespace install
