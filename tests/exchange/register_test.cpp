// The exchange screens reached by their option codes, and the crossed-diskette picture.
#include <gtest/gtest.h>

#include "exchange/crosseddiskette.h"
#include "exchange/register.h"
#include "fixture.h"

namespace exchangetest {
namespace {

TEST(ExchangeRegistry, SendScreenAndPhoneTableByTheirCodes) {
  Fixture f;
  exchange::registerExchange(f.s.reg);
  EXPECT_EQ(f.s.reg.screens.count(213), 1u);
  EXPECT_EQ(f.s.reg.screens.count(515), 1u);
  f.buildIndexes();
  f.h.press(rt::key::Esc);  // no file: the builder's prompt, left at once
  EXPECT_TRUE(f.s.reg.runScreen(f.s, 213));
  EXPECT_NE(f.at(4, 20, 40).find("ENVIAR VENTAS POR MODEM/DISCO"), std::string::npos);
  f.h.press(rt::key::Esc);
  EXPECT_TRUE(f.s.reg.runScreen(f.s, 515));
  EXPECT_NE(f.at(3, 4, 68).find("Tabla de Vendedores"), std::string::npos);
  EXPECT_EQ(f.s.reg.screens.count(215), 1u);
  f.h.press(rt::key::Esc);  // the receiving screen left at its first wait
  EXPECT_TRUE(f.s.reg.runScreen(f.s, 215));
  EXPECT_NE(f.at(3, 12, 56).find("Recibir ventas por disco"), std::string::npos);
}

TEST(CrossedDiskette, SixLinesAtColumnFourteenInTheFieldColour) {
  Fixture f;
  exchange::drawCrossedDiskette(f.s);
  const char* lines[] = {"\xda\xc2\xc4\xc2\xc4\xc4\xc4\xc4\xc2\xc4\xbf", "\xb3\xb3 \xb3  \xdb \xb3 \xb3",
                         "\xb3\xc0\xc4\xdc\xc4\xc4\xc4\xdc\xd9 \xb3",     "\xb3\xda\xc4\xc4\xdf\xdc\xdf\xc4\xc4\xbf\xb3",
                         "\xb3\xb3 \xdc\xdf \xdf\xdc \xb3\xb3",           "\xc0\xc1\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc1\xd9"};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(f.at(5 + k, 14, 11), lines[k]);
    EXPECT_EQ(f.h.attr(5 + k, 14), rt::firstPairAttr(f.s.g.colget));
  }
}

}  // namespace
}  // namespace exchangetest
