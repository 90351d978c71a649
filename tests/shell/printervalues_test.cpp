// Printer values from a settings file: codes outside the code language and unknown ports are not
// taken, the refusal is said on the screen, and the keys typed ahead are kept for the menu.
#include "shell/printervalues.h"

#include <gtest/gtest.h>

#include "runtime/keys/keys.h"
#include "runtime/memfile/memfile.h"
#include "tests/support/harness.h"
#include "runtime/value/text.h"
#include "shell/namedvalues.h"

namespace {

using rt::Value;

TEST(PrinterPorts, OnlyThePortsTheProgramKnows) {
  for (const char* ok : {"LPT1", "LPT2", "COM1", "COM2", "lpt1", " COM2: ", "LPT1  "})
    EXPECT_TRUE(shell::isKnownPort(ok)) << ok;
  for (const char* bad : {"ZZ9", "", "LPT3", "PRN", "LISTA.TXT", "../LPT1", "CON", "COM1X"})
    EXPECT_FALSE(shell::isKnownPort(bad)) << bad;
}

void saveValues(rt::testing::Harness& h, const std::string& file, const std::vector<std::pair<std::string, Value>>& values) {
  rt::Variables vars;
  for (const auto& [name, value] : values) vars.set(name, value);
  ASSERT_TRUE(rt::memfile::save(rt::fs::Names(h.dataDir()), file, vars, "*").ok);
}

TEST(PrinterSettingsFile, ValuesOutsideTheRulesAreNotTakenAndSaid) {
  rt::testing::Harness h;
  shell::Session s{h.terminal(), {}};
  saveValues(h, "IMPRESOR.1",
             {{"INIT_L01", Value::text("'<'+STR(42)+'>'")},
              {"INIT_L02", Value::text("CHR(18)")},
              {"INIT_NOR", Value::text("CHR(27)+GETENV('HOME')")},
              {"INIT_NEG", Value::text("CHR(27)+'E'")},
              {"INIT_PTO", Value::text("ZZ9")},
              {"INIT_SAL", Value::number(4)}});
  s.g.init_l01 = "CHR(27)+'@'";
  s.g.init_nor = "CHR(27)+'F'";
  s.g.init_pto = "COM2";
  s.t.keyboard().stuff("1");  // the terminal id typed ahead at start-up
  ASSERT_TRUE(shell::restoreNamedValues(s, "IMPRESOR.1"));
  EXPECT_EQ(s.g.init_l01, "");  // refused: nothing is sent for it
  EXPECT_EQ(s.g.init_nor, "");
  EXPECT_EQ(s.g.init_pto, "COM2");  // refused: the port in use stays
  EXPECT_EQ(s.g.init_l02, "CHR(18)");
  EXPECT_EQ(s.g.init_neg, "CHR(27)+'E'");
  EXPECT_EQ(s.g.init_sal, 4);
  // What the screen showed while it waited; then everything is given back.
  EXPECT_EQ(h.shownRowText(10).find("Valores de impresora rechazados en IMPRESOR.1:"), 7u) << h.dump();
  EXPECT_NE(h.shownRowText(11).find("INIT_L01 INIT_NOR INIT_PTO"), std::string::npos) << h.dump();
  EXPECT_NE(h.shownRowText(13).find("s\xa2lo textos, CHR(n) y +"), std::string::npos) << h.dump();
  EXPECT_NE(h.shownRowText(14).find("se usa COM2."), std::string::npos) << h.dump();
  EXPECT_EQ(rt::trimRight(h.rowText(10)), "");
  ASSERT_EQ(s.t.keyboard().pending(), 1u);
  EXPECT_EQ(s.t.keyboard().inkey(), '1');
  ASSERT_GE(h.keys().sounds().size(), 2u);
  EXPECT_EQ(h.keys().sounds()[0].hertz, 700);
}

TEST(PrinterSettingsFile, ValuesWithinTheRulesAreTakenSilently) {
  rt::testing::Harness h;
  shell::Session s{h.terminal(), {}};
  saveValues(h, "IMPRESOR.1", {{"INIT_L01", Value::text("CHR(27)+'@'           ")}, {"INIT_PTO", Value::text("lpt2")}});
  ASSERT_TRUE(shell::restoreNamedValues(s, "IMPRESOR.1"));
  EXPECT_EQ(s.g.init_l01, "CHR(27)+'@'           ");
  EXPECT_EQ(s.g.init_pto, "lpt2");
  EXPECT_TRUE(h.keys().sounds().empty());
}

}  // namespace
