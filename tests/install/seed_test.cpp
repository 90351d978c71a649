// The starting records: the four user types with the seller kept out of the manager's items, the
// agency record and the colour sets, read back from a new directory.
#include "install/seed.h"

#include <gtest/gtest.h>

#include <set>

#include "dictionary/tables.h"
#include "install/setup.h"
#include "runtime/dbf/codec.h"
#include "tests/install/testdir.h"

namespace install {
namespace {

using testsupport::readRecords;
using testsupport::Record;
using testsupport::TempDir;

// The codes a blocked list names, read as the menu reads it: pieces up to each comma, each from
// its leading digits after blanks; text after the last comma is not read.
std::set<int> codes(const std::string& list) {
  std::set<int> out;
  std::string rest = rt::trim(list);
  if (rest.empty() || rest.back() != ',') rest += ',';
  size_t start = 0, comma;
  while ((comma = rest.find(',', start)) != std::string::npos) {
    std::string piece = rt::trimLeft(rest.substr(start, comma - start));
    int n = 0;
    for (char c : piece) {
      if (c < '0' || c > '9') break;
      n = n * 10 + (c - '0');
    }
    out.insert(n);
    start = comma + 1;
  }
  out.erase(0);
  return out;
}

class SeededDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    SetupOptions o;
    o.today = rt::Date::fromYmd(2026, 1, 2);
    SetupResult r = createDataDirectory(tmp_.path(), o);
    ASSERT_TRUE(r.ok) << r.message;
    for (const Record& rec : readRecords(tmp_ / "USUARIOS.DBF")) {
      const std::string type = rt::trimRight(rec.at("NOMBRE").asText());
      bar_[type] = codes(rec.at("NO_ACCESO1").asText());
      items_[type] = codes(rec.at("NO_ACCESO2").asText());
      order_.push_back(type);
    }
  }
  TempDir tmp_;
  std::map<std::string, std::set<int>> bar_, items_;
  std::vector<std::string> order_;
};

TEST_F(SeededDirectory, HoldsTheFourUserTypes) {
  EXPECT_EQ(order_, (std::vector<std::string>{"GERENTE", "SUPERVISOR", "VENDEDOR", "DESCARGA"}));
}

TEST_F(SeededDirectory, TheManagerIsBlockedNowhere) {
  EXPECT_TRUE(bar_["GERENTE"].empty());
  EXPECT_TRUE(items_["GERENTE"].empty());
}

TEST_F(SeededDirectory, TheSellerCannotReachTheManagersItems) {
  // The configuration, maintenance and settings bar entries are closed...
  for (int entry : {1, 4, 5}) EXPECT_TRUE(bar_["VENDEDOR"].count(entry)) << entry;
  // ...and so is each of their items, with the manager's items of the other entries.
  for (int code : {11, 12, 14, 15, 17, 41, 42, 44, 51, 52, 54, 55, 58, 59, 510, 513, 515, 516, 517,
                   518, 520, 24, 210, 213, 214, 215, 37, 38, 39}) {
    EXPECT_TRUE(items_["VENDEDOR"].count(code)) << code;
  }
}

TEST_F(SeededDirectory, TheSellerKeepsSellingAndLeaving) {
  for (int entry : {2, 3, 6}) EXPECT_FALSE(bar_["VENDEDOR"].count(entry)) << entry;
  for (int code : {21, 22, 25, 27, 211, 31, 32, 34, 35, 311, 312, 315, 61, 63}) {
    EXPECT_FALSE(items_["VENDEDOR"].count(code)) << code;
  }
}

TEST_F(SeededDirectory, DescargaIsNoWiderThanTheSeller) {
  for (int entry : bar_["VENDEDOR"]) EXPECT_TRUE(bar_["DESCARGA"].count(entry)) << entry;
  for (int code : items_["VENDEDOR"]) EXPECT_TRUE(items_["DESCARGA"].count(code)) << code;
}

TEST_F(SeededDirectory, TheSupervisorIsKeptOutOfMaintenanceAndPasswords) {
  EXPECT_TRUE(bar_["SUPERVISOR"].count(4));
  for (int code : {54, 55, 58, 59, 510, 520}) EXPECT_TRUE(items_["SUPERVISOR"].count(code)) << code;
  EXPECT_FALSE(bar_["SUPERVISOR"].count(2));
}

// Every list is stored whole: nothing cut by the field's width.
TEST(SeedRecords, ListsFitTheirFields) {
  const dictionary::TableDef& users = *dictionary::findTable("USUARIOS.DBF");
  for (const UserBlocks& u : userTypes()) {
    EXPECT_LE(u.type.size(), static_cast<size_t>(users.layout[0].length));
    EXPECT_LE(u.bar.size(), static_cast<size_t>(users.layout[1].length)) << u.type;
    EXPECT_LE(u.items.size(), static_cast<size_t>(users.layout[2].length)) << u.type;
  }
  // A list of every item code of the menu fits as well.
  std::string all;
  const int items[] = {7, 15, 15, 4, 20, 3};
  for (int bar = 1; bar <= 6; ++bar) {
    for (int pos = 1; pos <= items[bar - 1]; ++pos) all += std::to_string(bar) + std::to_string(pos) + ",";
  }
  EXPECT_LE(all.size(), static_cast<size_t>(users.layout[2].length));
}

TEST(SeedRecords, EveryValueFitsItsFieldWhole) {
  for (const SeedRecord& rec : seedRecords()) {
    const dictionary::TableDef* t = dictionary::findTable(rec.file);
    ASSERT_NE(t, nullptr) << rec.file;
    for (const auto& [name, value] : rec.values) {
      const rt::dbf::FieldDef* f = nullptr;
      for (const auto& d : t->layout) if (d.name == name) f = &d;
      ASSERT_NE(f, nullptr) << rec.file << " " << name;
      if (value.isText()) {
        EXPECT_LE(value.asText().size(), static_cast<size_t>(f->length)) << name;
      }
      EXPECT_EQ(rt::dbf::valueTypeOf(*f), value.type()) << name;
    }
  }
}

TEST_F(SeededDirectory, TheAgencyRecordExistsWithTheBarCodeFlagOff) {
  auto agency = readRecords(tmp_ / "AGENCIA.DBF");
  ASSERT_EQ(agency.size(), 1u);
  EXPECT_EQ(rt::trimRight(agency[0].at("NOMBRE1").asText()), "AGENCIA DE LOTERIAS");
  EXPECT_TRUE(agency[0].at("ACCESO").isLogical());
  EXPECT_FALSE(agency[0].at("ACCESO").asLogical());
  EXPECT_EQ(agency[0].at("NOMBRE_L1").asText(), std::string(20, ' '));
  EXPECT_EQ(agency[0].at("NOMBRE_L2").asText(), std::string(20, ' '));
}

TEST_F(SeededDirectory, TheColourTableHoldsBothDisplayKinds) {
  auto sets = readRecords(tmp_ / "LOTERIA.CLR");
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0].at("MONITOR").asText(), "C");
  EXPECT_EQ(rt::trimRight(sets[0].at("COLOR_VENT").asText()), "W/B,W+/R");
  EXPECT_EQ(rt::trimRight(sets[0].at("COLOR_MENU").asText()), "N*/W,W+*/R");
  EXPECT_EQ(sets[1].at("MONITOR").asText(), "M");
  EXPECT_EQ(rt::trimRight(sets[1].at("COLOR_VENT").asText()), "N/W,W+/N");
  EXPECT_EQ(rt::trimRight(sets[0].at("BORDE_VENT").asText()), "\xDB\xDF\xDB\xDB\xDC\xDB\xDB");
  for (const Record& s : sets) {
    EXPECT_EQ(s.at("CHAR_FONDO").asNumber(), 176);
    for (const char* f : {"COLOR_VENT", "COLOR_TITL", "COLOR_MENU", "COLOR_FOND", "COLOR_PROM",
                          "COLOR_RVEN", "COLOR_TMEN", "COLOR_ESTA", "COLOR_VAUX", "COLOR_BVEN"}) {
      EXPECT_NE(rt::trim(s.at(f).asText()), "") << f;
    }
  }
}

// "Ayuda - Help" shows the help table: a new directory holds its lines, among them the keys of the
// sales screen and of the cash screens.
TEST_F(SeededDirectory, TheHelpTableSaysTheKeysOfTheScreens) {
  const auto lines = readRecords(tmp_ / "AYUDA.DBF");
  ASSERT_GE(lines.size(), 10u);
  std::set<std::string> topics;
  std::string all;
  for (const Record& r : lines) {
    topics.insert(rt::trimRight(r.at("TEMA").asText()));
    all += rt::trimRight(r.at("TEXTO").asText()) + "\n";
  }
  EXPECT_TRUE(topics.count("VENDER LOTERIA"));
  EXPECT_TRUE(topics.count("CUADRE DE CAJA"));
  EXPECT_NE(all.find("F2 graba e imprime"), std::string::npos) << all;
  EXPECT_NE(all.find("Ins agrega"), std::string::npos) << all;
}

}  // namespace
}  // namespace install
