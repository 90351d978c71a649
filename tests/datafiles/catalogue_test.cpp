// The index catalogue: its rows, and every index file built over a fixture directory with the key
// text, key size, order and record count each must have.
#include <gtest/gtest.h>

#include "datafiles/indices.h"
#include "dictionary/catalogue.h"
#include "fixture.h"

namespace {

using dictionary::IndexEntry;
using datafilestest::Fixture;

TEST(Catalogue, HoldsFortyFourFilesOverTwentyEightTables) {
  EXPECT_EQ(dictionary::catalogue().size(), 44u);
  EXPECT_EQ(dictionary::cataloguedTables().size(), 28u);
  int always = 0;
  for (const IndexEntry& e : dictionary::catalogue()) always += e.always;
  EXPECT_EQ(always, 27);
  // Only the branch-reception totals have their own window title.
  for (const IndexEntry& e : dictionary::catalogue()) {
    const bool reception = std::string(e.index) == "MTOTALES" || std::string(e.index) == "MTOTALE2";
    EXPECT_STREQ(e.windowTitle(), reception ? "Creando archivos indice de RECEPCION de Suc." : "Creando archivos indice");
  }
}

TEST(Catalogue, FindsTheFilesOfATable) {
  std::vector<std::string> names;
  for (const IndexEntry* e : dictionary::indexesOf("nganador.dbf")) names.push_back(e->index);
  EXPECT_EQ(names, (std::vector<std::string>{"NGANADOR", "NGANADO2", "NGANADO3", "NGANADO4"}));
  EXPECT_TRUE(dictionary::indexesOf("CAJA_1").empty());
  EXPECT_TRUE(dictionary::indexesOf("TEMPORAL.DBF").empty());
}

// The key size every file gets over the installation's layouts (ARTICULO and VENT_ART as the
// fixture makes them).
struct KeyCase {
  const char* index;
  size_t keySize;
};

TEST(Catalogue, EveryFileBuiltWithItsKeyTextSizeOrderAndCount) {
  Fixture f;
  f.fillCatalogueTables();
  datafiles::checkIndexesAtStartup(f.s);
  const KeyCase cases[] = {
      {"LOTERIAS", 3},  {"HORA", 9},      {"TIPOLOTE", 4},  {"SERIALES", 8},  {"FECHA", 8},     {"DETASERI", 8},
      {"DETAVEND", 14}, {"NGANADOR", 14}, {"NGANADO2", 14}, {"NGANADO3", 7},  {"NGANADO4", 7},  {"GANADORE", 8},
      {"GANADOR2", 24}, {"GANADOR3", 15}, {"GANADOR4", 18}, {"FERIADOS", 8},  {"TODO_POR", 5},  {"BS_NUMER", 5},
      {"BS_NUME2", 8},  {"NUM_JUGA", 19}, {"DESC_NUM", 7},  {"TOTALES", 13},  {"MTOTALES", 14}, {"MTOTALE2", 14},
      {"USUARIOS", 10}, {"TICKELIM", 19}, {"NUM_ELIM", 11}, {"ACCIONES", 8},  {"ARTICULO", 6},  {"VENT_ART", 14},
      {"VENT_NTI", 8},  {"TCODIGO", 3},   {"TDESCRIP", 15}, {"IGFECHA", 11},  {"TAB_VEND", 3},  {"ILISTAS", 12},
      {"TICKDEVO", 19}, {"TICKDEV2", 11}, {"GRUPOS", 2},    {"PRIORIDA", 1},  {"ORD_TICK", 4},  {"TOTALCAJ", 14},
      {"GUIA_TE1", 40}, {"GUIA_TE2", 20},
  };
  ASSERT_EQ(std::size(cases), dictionary::catalogue().size());
  for (size_t i = 0; i < std::size(cases); ++i) {
    const IndexEntry& e = dictionary::catalogue()[i];
    ASSERT_STREQ(e.index, cases[i].index);
    ASSERT_TRUE(f.has(e.indexFile())) << e.index;
    EXPECT_EQ(f.checkIndex(e), cases[i].keySize) << e.index;
  }
  // Every table closed, the last window on the screen.
  EXPECT_FALSE(f.s.t.areas().current().isOpen());
  EXPECT_EQ(f.h.text(11, 7, 52), "Creando archivo indice de Guia telefonica por Nombre");
}

// The key forms the screens seek with.
TEST(Catalogue, KeysHoldTheValuesInTheirForms) {
  Fixture f;
  using datafilestest::D;
  using datafilestest::N;
  using datafilestest::T;
  f.add("LOTERIAS", {{"LOTERIA", T("PMT")}, {"HORA_CIERR", T("01:00P")}});
  f.add("LOTERIAS", {{"LOTERIA", T("MED")}, {"HORA_CIERR", T("12:30A")}});
  f.add("LOTERIAS", {{"LOTERIA", T("MAN")}, {"HORA_CIERR", T("11:59A")}});
  f.add("NGANADOR", {{"FECHA", D(2026, 12, 15)}, {"NO_LISTA", T("2")}, {"LOTERIA", T("ZUL")}, {"LUGAR", N(2)}, {"NUMERO", N(507)}});
  f.add("NGANADOR", {{"FECHA", D(2027, 1, 2)}, {"NO_LISTA", T("2")}, {"LOTERIA", T("ZUL")}, {"LUGAR", N(1)}, {"NUMERO", N(7)}});
  f.add("DESC_NUM", {{"LOTERIA", T("ZUL")}, {"TIPO", T("3")}, {"NUMERO", N(7)}});
  f.add("GANADORE", {{"FECHA", D(2026, 3, 4)}, {"NO_LISTA", T("2")}, {"SERIAL", N(123)}, {"LOTERIA", T("ZUL")},
                     {"TIPO", T("3")}, {"SIGNO", T(" ")}, {"FECHA_PAGO", D(2026, 3, 5)}});
  f.add("NUM_ELIM", {{"FECHA", D(2026, 3, 4)}, {"SERIAL", N(123)}, {"LOTERIA", T("ZUL")}});
  datafiles::checkIndexesAtStartup(f.s);

  using Keys = std::vector<std::pair<std::string, uint32_t>>;
  // Closing times: "A" before "P", noon written with "A" after 11:59 with "A".
  EXPECT_EQ(f.keys("HORA.NTX"), (Keys{{"A11:59MAN", 3}, {"A12:30MED", 2}, {"P01:00PMT", 1}}));
  // DTOC keys put the 2nd of January before the 15th of December of the year before.
  EXPECT_EQ(f.keys("NGANADOR.NTX"), (Keys{{"02/01/20272ZUL", 2}, {"15/12/20262ZUL", 1}}));
  // Place, last two digits, first digit, lottery.
  EXPECT_EQ(f.keys("NGANADO3.NTX"), (Keys{{"1070ZUL", 2}, {"2075ZUL", 1}}));
  EXPECT_EQ(f.keys("NGANADO4.NTX"), (Keys{{"1007ZUL", 2}, {"2507ZUL", 1}}));
  EXPECT_EQ(f.keys("DESC_NUM.NTX"), (Keys{{"ZUL3  7", 1}}));
  EXPECT_EQ(f.keys("GANADOR2.NTX"), (Keys{{"04/03/2026200000123ZUL3 ", 1}}));
  EXPECT_EQ(f.keys("GANADOR4.NTX"), (Keys{{"05/03/202600000123", 1}}));
  EXPECT_EQ(f.keys("NUM_ELIM.NTX"), (Keys{{"00000123ZUL", 1}}));
}

}  // namespace
