// The printer set-up: the first visit writing the settings file with its defaults, a model
// copied into the globals, the set-up strings, the port, the feed and the margin, saving into the
// model record and the file, Esc reading the file back, and the printer code language enforced
// on typed strings and on the model table.
#include "settings/printersetup.h"

#include <gtest/gtest.h>

#include "runtime/fs/fs.h"
#include "runtime/keys/keys.h"
#include "runtime/memfile/memfile.h"
#include "shell/printervalues.h"
#include "tests/settings/fixture.h"

namespace {

namespace key = rt::key;
using settingstest::Fixture;

rt::Value txt(const std::string& s) { return rt::Value::text(s); }

// Table of inputs for shell::isPrinterCode. Blank text passes, as do CHR(n) with n up to 255 and
// quoted literals in either quote, joined by "+" with free case and spacing. A dangling "+", any
// other operator, a name, a function call or an expression inside CHR fails.
TEST(PrinterCodes, OnlyLiteralsChrAndPlus) {
  const std::pair<const char*, bool> cases[] = {
      {"", true},
      {"     ", true},
      {"CHR(27)+'@'", true},
      {"CHR(18)", true},
      {"chr( 27 ) + \"E\"", true},
      {"'A'+CHR(0)+'B'", true},
      {"CHR(255)", true},
      {"CHR(256)", false},
      {"CHR(27)+", false},
      {"+CHR(27)", false},
      {"CHR(27)-'@'", false},
      {"CHR(X)", false},
      {"'abc", false},
      {"UPPER('a')", false},
      {"RUN('rm -rf /')", false},
      {"CHR(27)+GETENV('HOME')", false},
      {"INIT_L01", false},
      {"CHR(2*3)", false},
  };
  for (const auto& [text, ok] : cases) EXPECT_EQ(shell::isPrinterCode(text), ok) << text;
}

// Each test starts with the settings file named IMPRESOR.1 and two IMPRESOR records. Record 1 is
// EPSON on COM1 with tickets; record 2 is STAR on LPT2 without tickets and with an empty first
// init line.
class PrinterSetup : public ::testing::Test {
 protected:
  PrinterSetup() {
    f.s.g.impresor = "IMPRESOR.1";
    model("EPSON TM-U200", "CHR(27)+'@'", "CHR(18)", "COM1", true, "CHR(27)+'F'", "CHR(27)+'E'");
    model("STAR SP200", "", "CHR(15)", "LPT2", false, "", "");
  }
  // Appends one IMPRESOR record. LET_GRANDE is always CHR(14), so choosing any model must leave
  // init_gra holding CHR(14).
  void model(const std::string& name, const std::string& l1, const std::string& l2, const std::string& port,
             bool tickets, const std::string& nor, const std::string& neg) {
    f.add("IMPRESOR", {},
          {{"IMPRESORA", txt(name)}, {"INIT_LIN01", txt(l1)}, {"INIT_LIN02", txt(l2)}, {"PUERTO", txt(port)},
           {"TICKETS", rt::Value::logical(tickets)}, {"LET_NORMAL", txt(nor)}, {"LET_NEGRA", txt(neg)},
           {"LET_GRANDE", txt("CHR(14)")}, {"LET_XGRAND", txt("")}});
  }
  // Reads IMPRESOR.1 into a fresh variable set. It uses EXPECT rather than ASSERT because the
  // helper returns a value.
  rt::Variables file() {
    rt::Variables vars;
    EXPECT_TRUE(rt::memfile::restore(f.s.t.names(), "IMPRESOR.1", vars).ok);
    return vars;
  }
  // Writes the current globals to the file, so a test can seed values such as feed 7 that the
  // screen later reads on entry.
  void savePrinter() { ASSERT_TRUE(settings::savePrinterSettings(f.s).ok); }
  // Stored texts are padded to their field width (INIT_IMP to 25 characters), so values are
  // trimmed before comparing.
  std::string fileText(const char* name) { return rt::trimRight(file().get(name).asText()); }

  Fixture f;
};

// The file is absent, so the screen writes the defaults before drawing: a blank 25-character
// model, LPT1, feed and margin 5, no tickets, and blank 30-character strings. run returns false
// because the window is still waiting for a key.
TEST_F(PrinterSetup, FirstVisitWritesTheDefaultsBeforeTheWindowOpens) {
  ASSERT_FALSE(rt::fs::exists(f.s.t.names(), "IMPRESOR.1"));
  ASSERT_FALSE(f.run(settings::setUpPrinter));
  ASSERT_TRUE(rt::fs::exists(f.s.t.names(), "IMPRESOR.1"));
  rt::Variables v = file();
  EXPECT_EQ(v.get("INIT_IMP").asText(), std::string(25, ' '));
  EXPECT_EQ(v.get("INIT_PTO").asText(), "LPT1");
  EXPECT_EQ(v.get("INIT_SAL").asNumber(), 5);
  EXPECT_EQ(v.get("INIT_MAR").asNumber(), 5);
  EXPECT_FALSE(v.get("INIT_TIC").asLogical());
  EXPECT_EQ(v.get("INIT_L01").asText(), std::string(30, ' '));
  EXPECT_EQ(v.get("INIT_L02").asText(), std::string(30, ' '));
  EXPECT_TRUE(v.get("INIT_NOR").isText());
  EXPECT_NE(f.h.shownRowText(6).find("Instalar Impresora"), std::string::npos) << f.h.dump();
  EXPECT_EQ(f.shown(8, 12, 21), "          Impresora :");
  EXPECT_EQ(f.shown(14, 12, 21), "Salto de p\xa0g.ticket :");
  EXPECT_EQ(f.shown(17, 12, 21), "Guardar configuraci\xa2n");
  EXPECT_EQ(f.shown(12, 34, 4), "LPT1");
  EXPECT_EQ(f.shown(14, 34, 2), " 5");
  EXPECT_EQ(f.shown(15, 34, 2), " 5");
}

// Enter on item 1 opens the model list, Down and Enter pick record 2, and End and Enter reach the
// save item, which ends the screen. Feed 7 and margin 3 were saved first. They survive because a
// model supplies its name, strings, port and ticket flag but not feed or margin.
TEST_F(PrinterSetup, ChoosingAModelCopiesItsValuesAndSavingStoresThem) {
  f.s.g.init_sal = 7;
  f.s.g.init_mar = 3;
  savePrinter();
  f.h.press({key::Enter, key::Down, key::Enter});  // item 1, the second model
  f.h.press({key::End, key::Enter});              // "Guardar configuración"
  ASSERT_TRUE(f.run(settings::setUpPrinter));
  EXPECT_EQ(rt::trimRight(f.s.g.init_imp), "STAR SP200");
  EXPECT_EQ(rt::trimRight(f.s.g.init_l02), "CHR(15)");
  EXPECT_EQ(f.s.g.init_pto, "LPT2");
  EXPECT_FALSE(f.s.g.init_tic);
  EXPECT_EQ(rt::trimRight(f.s.g.init_gra), "CHR(14)");
  EXPECT_EQ(f.s.g.init_sal, 7);  // feed and margin stay
  EXPECT_EQ(f.s.g.init_mar, 3);
  EXPECT_EQ(fileText("INIT_IMP"), "STAR SP200");
  EXPECT_EQ(fileText("INIT_PTO"), "LPT2");
  EXPECT_EQ(file().get("INIT_SAL").asNumber(), 7);
  // The model list showed record numbers and names.
  EXPECT_EQ(f.records("IMPRESOR", {"PUERTO", "INIT_LIN02"})[1], (std::vector<std::string>{"LPT2", "CHR(15)"}));
}

// The list draws one row per record from row 10, with a two-digit record number at column 37 and
// the name at column 40.
TEST_F(PrinterSetup, ModelListShowsNumbersAndNames) {
  f.h.press(key::Enter);
  ASSERT_FALSE(f.run(settings::setUpPrinter));
  EXPECT_EQ(f.shown(10, 37, 2), "01");
  EXPECT_EQ(f.shown(10, 40, 13), "EPSON TM-U200");
  EXPECT_EQ(f.shown(11, 37, 2), "02");
  EXPECT_EQ(f.shown(11, 40, 10), "STAR SP200");
}

// EPSON becomes the current model. Item 2 is edited and item 4's port choice is moved to COM1, and
// saving writes both into record 1 (index 0 in records) and into the file.
TEST_F(PrinterSetup, StringsPortAndSaveWithACurrentModel) {
  f.h.press({key::Enter, key::Enter});                 // the first model
  f.h.press({key::Down, key::Enter});                  // item 2
  // Eleven deletions clear "CHR(27)+'@'", which is exactly eleven characters long.
  for (int i = 0; i < 11; ++i) f.h.press(key::Del);    // "CHR(27)+'@'" taken away
  f.h.type("CHR(7)");
  f.h.press(key::Enter);
  f.h.press({key::Down, key::Down, key::Enter, key::Down, key::Down, key::Enter});  // item 4, "COM1"
  f.h.press({key::End, key::Enter});
  ASSERT_TRUE(f.run(settings::setUpPrinter));
  EXPECT_EQ(rt::trimRight(f.s.g.init_l01), "CHR(7)");
  EXPECT_EQ(f.s.g.init_pto, "COM1");
  EXPECT_EQ(f.records("IMPRESOR", {"INIT_LIN01", "PUERTO"})[0], (std::vector<std::string>{"CHR(7)", "COM1"}));
  EXPECT_EQ(fileText("INIT_L01"), "CHR(7)");
}

// The typed string is refused with the 700 then 1200 tone pair. The global keeps the model's first
// line and the screen stays open.
TEST_F(PrinterSetup, TypedStringOutsideTheLanguageIsRefused) {
  f.h.press({key::Enter, key::Enter, key::Down, key::Enter});
  for (int i = 0; i < 11; ++i) f.h.press(key::Del);
  f.h.type("GETENV('PATH')");
  f.h.press(key::Enter);
  ASSERT_FALSE(f.run(settings::setUpPrinter));
  EXPECT_EQ(f.tones(), (std::vector<double>{700, 1200}));  // with the message under the window
  EXPECT_EQ(rt::trimRight(f.s.g.init_l01), "CHR(27)+'@'");
}

// A third model whose LET_NORMAL calls RUN is refused when chosen. Nothing is copied: init_nor is
// unchanged and the model name stays blank.
TEST_F(PrinterSetup, ModelWithACodeOutsideTheLanguageIsRefusedAtUse) {
  model("MALA", "CHR(27)", "", "LPT1", false, "CHR(27)+RUN('x')", "");
  const std::string before = f.s.g.init_nor;
  f.h.press({key::Enter, key::Down, key::Down, key::Enter});
  ASSERT_FALSE(f.run(settings::setUpPrinter));
  EXPECT_EQ(f.tones(), (std::vector<double>{700, 1200}));
  EXPECT_EQ(f.s.g.init_nor, before);
  EXPECT_EQ(f.s.g.init_imp, std::string(25, ' '));
}

// A port outside the known set is refused without creating a file named after it. The port stays
// at the default LPT1.
TEST_F(PrinterSetup, ModelWithAPortTheProgramDoesNotKnowIsRefused) {
  model("ARCHIVO", "CHR(27)", "", "ZZ9", false, "", "");
  f.h.press({key::Enter, key::Down, key::Down, key::Enter});
  ASSERT_FALSE(f.run(settings::setUpPrinter));
  EXPECT_EQ(f.tones(), (std::vector<double>{700, 1200}));
  EXPECT_EQ(f.s.g.init_pto, "LPT1");
  EXPECT_EQ(f.s.g.init_imp, std::string(25, ' '));
  EXPECT_FALSE(rt::fs::exists(f.s.t.names(), "ZZ9"));
}

// With no current model, items 2 and 7 do nothing. Item 5 changes only the global feed, so the
// file still holds 10.
TEST_F(PrinterSetup, WithoutAModelOnlyFeedAndMarginActAndEscUndoesThem) {
  savePrinter();                                             // feed 10 in the file
  f.h.press({key::Down, key::Enter});                        // item 2: nothing
  f.h.press({key::Down, key::Down, key::Down, key::Enter});  // item 5
  f.h.type("12");
  f.h.press({key::End, key::Enter});                         // item 7: nothing
  ASSERT_FALSE(f.run(settings::setUpPrinter));
  EXPECT_EQ(f.s.g.init_sal, 12);
  EXPECT_EQ(f.shown(14, 34, 2), "12");
  EXPECT_EQ(file().get("INIT_SAL").asNumber(), 10);
  f.h.press({key::Down, key::Down, key::Down, key::Down, key::Enter});
  f.h.type("12");
  f.h.press(key::Esc);
  // Esc leaves the screen and reads the file back, replacing the unsaved 12 with the stored 10.
  ASSERT_TRUE(f.run(settings::setUpPrinter));
  EXPECT_EQ(f.s.g.init_sal, 10);  // the file's value again
}

// The file names a model absent from IMPRESOR. The name is shown and kept, but there is no current
// model, so record 1 still holds COM1 after items 2 and 7.
TEST_F(PrinterSetup, FileNamingNoModelOpensWithoutACurrentModel) {
  f.s.g.init_imp = "NO EXISTE";
  savePrinter();
  f.h.press({key::Down, key::Enter, key::End, key::Enter});  // items 2 and 7 do nothing
  ASSERT_FALSE(f.run(settings::setUpPrinter));
  EXPECT_EQ(f.shown(8, 34, 9), "NO EXISTE");
  EXPECT_EQ(fileText("INIT_IMP"), "NO EXISTE");
  EXPECT_EQ(f.records("IMPRESOR", {"PUERTO"})[0], (std::vector<std::string>{"COM1"}));
}

}  // namespace
