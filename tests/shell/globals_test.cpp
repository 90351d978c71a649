// The settings variables before start-up fills them in, the built-in colour sets and the field
// colour derived from the window colour.
#include "shell/globals.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/harness.h"
#include "shell/session.h"

namespace {

using shell::Globals;

// A default-constructed Globals holds the values used when the optional files are absent. These
// include printer control sequences kept as expression text, blank names 20 and 35 columns wide,
// blank passwords, and the column headings, column expressions and index names of the lottery and
// phone pick lists.
TEST(Globals, DefaultsAreThoseOfATerminalWithoutItsOptionalFiles) {
  Globals g;
  EXPECT_EQ(g.init_l01, "CHR(27)+'@'");
  EXPECT_EQ(g.init_l02, "CHR(18)");
  EXPECT_EQ(g.init_pto, "LPT1");
  EXPECT_EQ(g.init_sal, 10);
  EXPECT_EQ(g.init_mar, 2);
  EXPECT_FALSE(g.init_tic);
  EXPECT_EQ(g.init_nor, "");
  EXPECT_EQ(g.init_neg, "");
  EXPECT_EQ(g.init_gra, "");
  EXPECT_EQ(g.init_xgr, "");
  EXPECT_EQ(g.tiptic, 2);
  EXPECT_EQ(g.nolista, 2);
  EXPECT_EQ(g.opcion, 0);
  EXPECT_EQ(g.nomb_ven, std::string(20, ' '));
  EXPECT_EQ(g.dven, std::string(35, ' '));
  EXPECT_EQ(g.desc_list1, std::string(20, ' '));
  EXPECT_EQ(g.desc_list2, std::string(20, ' '));
  EXPECT_TRUE(g.clave_ger.isBlank());
  EXPECT_TRUE(g.clave_sup.isBlank());
  EXPECT_TRUE(g.clave_ext.isBlank());
  EXPECT_TRUE(g.password.isBlank());
  EXPECT_TRUE(g.passwordd.isBlank());
  EXPECT_EQ(g.arch_tem, "TEMPORAL");
  EXPECT_EQ(g.zorro, "CAJA_MON.MEM");
  EXPECT_EQ(g.impresor, "IMPRESOR.DAT");
  EXPECT_EQ(g.titulo, "Quimbara");
  EXPECT_EQ(g.nchr, 176);
  EXPECT_EQ(g.colget, "W+/R");
  // Each lottery heading in lot_des is paired by index with a column expression in lot_cam, so the
  // two vectors must stay the same length.
  EXPECT_EQ(g.lot_des.size(), g.lot_cam.size());
  EXPECT_EQ(g.lot_des[0], "Loter\xa1" "a");
  EXPECT_EQ(g.lot_des[1], "Descripci\xa2n");
  EXPECT_EQ(g.lot_cam[3], "IIF(LUNES='S','X',' ')");
  EXPECT_EQ(g.lot_ntx, (std::vector<std::string>{"HORA", "LOTERIAS"}));
  EXPECT_EQ(g.tel_cam, (std::vector<std::string>{"NOMBRE", "DIREC(TELEFONO)"}));
  EXPECT_EQ(g.tel_ntx, (std::vector<std::string>{"GUIA_TE1.NTX", "GUIA_TE2.NTX"}));
}

// Each call overwrites the colour settings checked here, so the second call fully replaces the
// first set. In both sets colget equals the window colour's second pair: "W+/N" for false, "W+/R"
// for true.
TEST(Globals, BuiltInColourSets) {
  Globals g;
  shell::setBuiltinColours(g, false);
  EXPECT_EQ(g.colvent, "N/W,W+/N");
  EXPECT_EQ(g.coltitle, "N*/W");
  EXPECT_EQ(g.colmenup, "N*/W,N/W");
  EXPECT_EQ(g.colfondo, "W+/N");
  EXPECT_EQ(g.colpromt, "W+/N");
  EXPECT_EQ(g.colrvent, "W/W");
  EXPECT_EQ(g.colget, "W+/N");
  EXPECT_EQ(g.bordvent, "\xda\xc4\xbf\xb3\xd9\xc4\xc0\xb3");
  EXPECT_FALSE(g.colbvent.empty());
  EXPECT_FALSE(g.colvauxi.empty());

  shell::setBuiltinColours(g, true);
  EXPECT_EQ(g.colvent, "W/B,W+/R");
  EXPECT_EQ(g.coltitle, "W+/BG");
  EXPECT_EQ(g.colmenup, "N*/W,W+*/R");
  EXPECT_EQ(g.colfondo, "W/N");
  EXPECT_EQ(g.colpromt, "W+/G");
  EXPECT_EQ(g.colrvent, "W+/B");
  EXPECT_EQ(g.coltmenu, "W*/BG");
  EXPECT_EQ(g.colestad, "W+/N");
  EXPECT_EQ(g.colvauxi, "BG+/R");
  EXPECT_EQ(g.colbvent, "BG+/B");
  EXPECT_EQ(g.bordvent, "\xdb\xdf\xdb\xdb\xdc\xdb\xdb");
  EXPECT_EQ(g.nchr, 176);
  EXPECT_EQ(g.colget, "W+/R");
}

TEST(Globals, FieldColourDerivedFromTheWindowColour) {
  struct Case {
    const char* colvent;
    const char* colget;
  };
  for (const Case& c : {Case{"W/B,W+/R", "W+/R"}, Case{"N/W,W+/N", "W+/N"}, Case{"GR+/BG*X", "GR+/BG*"},
                        Case{"W/B,BG+*/GR,N/N", "BG+*/GR"}, Case{"W/B,", ""}, Case{"", ""}})
    EXPECT_EQ(shell::derivedColget(c.colvent), c.colget) << c.colvent;
}

// Even when b is made from a through Harness::sharing, each Session owns its Globals, so writes
// through one leave the other at its defaults. A Session refers to the very terminal it was given,
// as the address comparison shows.
TEST(Globals, EachSessionHasItsOwnSettings) {
  rt::testing::Harness a;
  auto b = rt::testing::Harness::sharing(a);
  shell::Session one{a.terminal(), {}};
  shell::Session two{b->terminal(), {}};
  one.g.tipo_user = "GERENTE";
  one.g.opcion = 21;
  EXPECT_EQ(two.g.tipo_user, "");
  EXPECT_EQ(two.g.opcion, 0);
  EXPECT_EQ(&one.t, &a.terminal());
}

}  // namespace
