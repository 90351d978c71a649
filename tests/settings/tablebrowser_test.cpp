// The table browser: bare names only, a manager only, each use in the activity log, blanks around
// the names ignored, record or index order, and every changed record written, committed and
// released while the browser is still open.
#include "settings/tablebrowser.h"

#include <gtest/gtest.h>

#include "runtime/keys/keys.h"
#include "store/drawlock.h"
#include "tests/settings/fixture.h"

namespace {

namespace key = rt::key;
using settingstest::Fixture;
using Rows = std::vector<std::vector<std::string>>;

rt::Value txt(const std::string& s) { return rt::Value::text(s); }

Rows log(Fixture& f) { return f.records("ACCIONES", {"DESCRIPCIO", "VENDEDOR", "TIPO_USUAR"}); }

void names(Fixture& f, const std::string& table, const std::string& index) {
  f.h.type(table);
  f.h.press(key::Enter);
  f.h.type(index);
  f.h.press(key::Enter);
}

TEST(TableNames, OnlyBareNamesOfTheDataDirectory) {
  for (const char* ok : {"AGENCIA", "LOTERIA.CLR", "CAJA_1", "IMPRESOR.DBF", "A"})
    EXPECT_TRUE(settings::isBareTableName(ok)) << ok;
  for (const char* bad : {"", "C:AGENCIA", "..\\AGENCIA", "../etc/passwd", "/etc/passwd", "A B", "SUB/TABLA",
                          "TABLA.", ".DBF", "NOMBRELARGO", "A.B.C", "A.DBFX", "~/X"})
    EXPECT_FALSE(settings::isBareTableName(bad)) << bad;
}

TEST(TableBrowser, BrowsesByNameLogsTheUseAndReleasesEveryChangedRecord) {
  Fixture f{{}, true};
  names(f, "  loteria.clr  ", "");
  f.h.press({key::Down, key::Enter});  // the second record's first cell (MONITOR)
  f.h.type("X");
  f.h.press(key::Enter);
  ASSERT_FALSE(f.run(settings::browseTable, /*close=*/false));
  EXPECT_EQ(f.shown(0, 0, 15), "Base de datos :");
  EXPECT_NE(f.h.shownRowText(1).find("MONITOR"), std::string::npos) << f.h.dump();
  auto other = rt::testing::Harness::sharing(f.h);
  rt::WorkArea a(other->terminal().names());
  ASSERT_TRUE(a.open("LOTERIA.CLR", rt::OpenMode::Shared));
  a.goTo(2);
  EXPECT_EQ(rt::trimRight(a.field("MONITOR").asText()), "X");  // written and committed
  EXPECT_TRUE(a.lock());                                      // and released
  a.close();
  f.s.t.areas().closeAll();
  EXPECT_EQ(log(f), (Rows{{"BROWSE LOTERIA.CLR", "1", "GERENTE"}}));
}

TEST(TableBrowser, RecordOrderOrIndexOrder) {
  for (const bool indexed : {false, true}) {
    Fixture f{{}, true};
    for (const char* code : {"BBB", "AAA"}) f.add("LOTERIAS", {"LOTERIAS", "HORA"}, {{"LOTERIA", txt(code)}});
    names(f, "loterias", indexed ? " loterias " : "");
    ASSERT_FALSE(f.run(settings::browseTable));
    EXPECT_EQ(f.h.shownRowText(3).substr(1, 3), indexed ? "AAA" : "BBB") << f.h.dump();
    EXPECT_EQ(log(f)[0][0], indexed ? "BROWSE LOTERIAS INDICE LOTERIAS" : "BROWSE LOTERIAS");
  }
}

TEST(TableBrowser, PathsAreRefusedWithNothingOpenedOrLogged) {
  for (const auto& [table, index] : std::vector<std::pair<std::string, std::string>>{
           {"../AGENCIA", ""}, {"C:AGENCIA", ""}, {"/etc/passwd", ""}, {"AGENCIA", "../LOTERIAS"}}) {
    Fixture f;
    names(f, table, index);
    f.h.press(key::Enter);  // the refusal waits for it
    ASSERT_TRUE(f.run(settings::browseTable)) << table;
    EXPECT_EQ(f.text(4, 0, 20), "Nombre no permitido:") << table;
    EXPECT_EQ(f.tones(), (std::vector<double>{700, 1200}));
    EXPECT_TRUE(log(f).empty());
  }
}

TEST(TableBrowser, AMissingTableOrIndexIsSaidAndTheNamesAskedAgain) {
  struct Case {
    const char* table;
    const char* index;
    const char* said;
    const char* retyped;  // typed over the first field's start (Enter alone keeps a field)
    const char* retypedIndex;
    const char* logged;
  };
  for (const Case& c : std::vector<Case>{
           {"NOEXISTE", "", "La tabla NOEXISTE no existe: escriba otro nombre", "LOTERIA.CLR", nullptr,
            "BROWSE LOTERIA.CLR"},
           {"LOTERIAS", "NOEXISTE", "El \xa1ndice NOEXISTE no existe: escriba otro nombre", nullptr, "LOTERIAS",
            "BROWSE LOTERIAS INDICE LOTERIAS"}}) {
    Fixture f{{}, true};
    names(f, c.table, c.index);
    if (c.retyped) f.h.type(c.retyped);
    f.h.press(key::Enter);
    if (c.retypedIndex) f.h.type(c.retypedIndex);
    f.h.press(key::Enter);
    ASSERT_FALSE(f.run(settings::browseTable)) << c.table;  // the browser waits for a key
    EXPECT_EQ(f.tones(), (std::vector<double>{700, 1200})) << c.table;
    EXPECT_EQ(log(f), (Rows{{c.logged, "1", "GERENTE"}})) << c.table;  // the missing name was never used
    EXPECT_NE(f.h.shownRowText(1).find(c.retyped ? "MONITOR" : "LOTERIA"), std::string::npos) << f.h.dump();
  }
  // Esc at the second asking leaves the screen, with the mistake said and nothing opened or logged.
  Fixture f{{}, true};
  names(f, "NOEXISTE", "");
  f.h.press(key::Esc);
  ASSERT_TRUE(f.run(settings::browseTable));
  EXPECT_EQ(rt::trimRight(f.h.shownRowText(4)), "La tabla NOEXISTE no existe: escriba otro nombre");
  EXPECT_EQ(f.h.shownRowText(0).substr(16, 8), "NOEXISTE");  // the names are kept to be corrected
  EXPECT_TRUE(log(f).empty());
}

TEST(TableBrowser, OnlyForAManager) {
  for (const char* type : {"SUPERVISOR", "VENDEDOR", "DESCARGA", ""}) {
    Fixture f;
    f.s.g.tipo_user = type;
    f.h.press(key::Enter);  // the refusal waits for it
    ASSERT_TRUE(f.run(settings::browseTable)) << type;
    EXPECT_EQ(f.text(4, 0, 33), "S\xa2lo el gerente puede usar Browse");
    EXPECT_TRUE(log(f).empty());
  }
}

TEST(TableBrowser, EscInEitherFieldOpensNothing) {
  for (const bool second : {false, true}) {
    Fixture f;
    f.h.type("AGENCIA");
    if (second) f.h.press(key::Enter);
    f.h.press(key::Esc);
    ASSERT_TRUE(f.run(settings::browseTable));
    EXPECT_TRUE(log(f).empty());
    EXPECT_EQ(f.h.shownRowText(1).find("NOMBRE1"), std::string::npos);
  }
}

// A refusal stays until a key, saying so, and the screen then goes back to the menu.
TEST(TableBrowser, ARefusalStaysUntilAKey) {
  for (const bool manager : {false, true}) {
    Fixture f;
    if (!manager) f.s.g.tipo_user = "VENDEDOR";
    else names(f, "../AGENCIA", "");
    ASSERT_FALSE(f.run(settings::browseTable)) << manager;  // it waits for the key
    EXPECT_EQ(f.text(4, 0, 19), manager ? "Nombre no permitido" : "S\xa2lo el gerente pue") << f.h.dump();
    EXPECT_EQ(f.text(6, 0, 16), "Pulse una tecla.") << f.h.dump();
    EXPECT_EQ(rt::trimRight(f.h.rowText(24)), " Pulse una tecla para volver al men\xa3");
  }
}

// The last row says the browser's keys; the table's rows end above it.
TEST(TableBrowser, SaysItsKeysOnTheLastRow) {
  Fixture f{{}, true};
  for (int i = 0; i < 30; ++i) f.add("TAB_RENG", {"TCODIGO", "TDESCRIP"}, {{"CODIGO", txt("R" + std::to_string(i))}});
  names(f, "TAB_RENG", "");
  ASSERT_FALSE(f.run(settings::browseTable));
  EXPECT_EQ(rt::trimRight(f.h.shownRowText(24)),
            " [\x18\x19\x1b\x1a PgUp PgDn] Mover  [Enter] Modifica  [Del] Borra o recupera  [Esc] Sale");
  EXPECT_EQ(f.h.shownRowText(23).substr(1, 3), "R20") << f.h.dump();  // records on rows 3 to 23
}

// A change of a draw that another terminal is processing is refused in a window that stays until
// a key, saying that nothing was written; the key gives the table back with its keys.
TEST(TableBrowser, ADrawInUseIsSaidUntilAKey) {
  for (const bool pressed : {false, true}) {
    Fixture f{{}, true};
    f.add("NGANADOR", {"NGANADOR", "NGANADO2", "NGANADO3", "NGANADO4"},
          {{"FECHA", rt::Value::date(f.today())}, {"LOTERIA", txt("AUR")}, {"LUGAR", rt::Value::number(1, 0)},
           {"NUMERO", rt::Value::number(456, 0)}});
    store::DrawLock other(f.h.path("NGANADOR.DBF"), f.today(), "AUR", rt::fs::LockKind::Read);
    ASSERT_TRUE(other.held());
    names(f, "NGANADOR", "");
    f.h.press({key::End, key::Enter});
    f.h.type("457");  // the cell full: its edit ends
    if (pressed) f.h.press(key::Esc);
    ASSERT_FALSE(f.run(settings::browseTable, false)) << pressed;
    if (!pressed) {
      EXPECT_EQ(f.text(12, 23, 35), "Este sorteo se procesa en otra caja") << f.h.dump();
      EXPECT_EQ(f.text(13, 32, 16), "Pulse una tecla.") << f.h.dump();
      EXPECT_EQ(rt::trimRight(f.h.rowText(24)),
                " El cambio no se grab\xa2.  Pulse una tecla para volver a la tabla");
    } else {
      EXPECT_EQ(f.text(12, 23, 35).find("sorteo"), std::string::npos) << f.h.dump();
      EXPECT_NE(f.h.rowText(24).find("[Esc] Sale"), std::string::npos) << f.h.dump();
    }
    f.s.t.areas().closeAll();
    EXPECT_EQ(f.records("NGANADOR", {"NUMERO"}), (Rows{{"456"}}));
  }
}

}  // namespace
