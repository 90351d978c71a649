// The printed tickets, 40 and 20 columns: the bytes of a known ticket in both layouts, and the
// rows of the bet cases, totals, pauses, texts, bar code and widened amounts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ticketfixture.h"

namespace {

using namespace tickettest;

TEST_F(TicketPrint, FortyColumnBytesOfTheKnownTicket) {
  example();
  const std::string time = "09:00:02AM";  // taken after the 2-second pause that follows the bets
  ASSERT_TRUE(print(true));
  const std::string expected =
      " \r\x1b@\r\x1b@\r\x12\r "                                     // opening
      "\r\nAGENCIA UNO"                                              // H1
      "\r\n" + sp(14) + "\x0e" "CAJA N\xa7 3\x14"                   // H4
      "\r\nSUERTE"                                                   // H5
      "\r\n" + NEG + "LOTO ORIENTE  " + NOR + "\r   "                // group header, 2 blanks at 1
      "\r\n \r45 x  1.50"                                            // terminal 45
      "\r\n" + GRA + "DEL 120 AL 129x  1.00" + NOR +                 // the run
      "\r\n \r123x  2.00    555x  1.00    777x  1.00"                // three cells
      "\r\n" + sp(6) + "Bs.=" + sp(7) + GRA + "   15.50" + NOR +     // F2
      "\r\n" + sp(12) + "Serial : 00001234"                          // F3
      "\r\n" + sp(9) + "02/01/2026 " + time +                        // F6
      "\r\n" + sp(12) + "CADUCA EN 3 DIAS"                           // F7
      "\r\n\r\n\r\n \r\x1b@";                                        // F12, F13
  EXPECT_EQ(printed(), expected);
  EXPECT_FALSE(w.s.t.printer().printerSelected());
}

TEST_F(TicketPrint, TwentyColumnBytesOfTheKnownTicket) {
  example();
  ASSERT_TRUE(print(false, 1234, "08:59:58AM"));
  const std::string expected =
      " \x12\r \r\x1b@\r\x1b@\r\x12\r "                              // opening
      "\r\nAGENCIA UNO"                                              // H1
      "\r\n\x0e" "CAJA N\xa7 3\x14"                                  // H4
      "\r\nSUERTE"                                                   // H5
      "\r\n\x0e\x0fLOTO ORIENTE  \x12\r   "                          // group header
      "\r\n \r45 x\r     1.50"                                       // 45: amount over the x
      "\r\nDEL 120 AL 129x\r" + sp(14) + "  1.00" +                  // the run
      "\r\n \r123x\r     2.00  555x\r" + sp(14) + "  1.00"            // two cells
      "\r\n \r777x\r     1.00"                                       // next row of cells
      "\r\nBs.=\x0e  " " 15.50\x14"                                  // F2
      "\r\n  Serial : 001234"                                        // F3
      "\r\n02/01/2026 08:59:58AM"                                    // F6: the stored time
      "\r\n CADUCA EN 3 DIAS"                                        // F7
      "\r\n\r\n\r\n \r\x1b@";                                        // F12, F13
  EXPECT_EQ(printed(), expected);
}

// The printer codes of the settings, edited between two tickets, reach the second ticket as
// edited; a code that names a variable takes the variable's value at each ticket.
TEST_F(TicketPrint, CodesEditedBetweenTicketsArePrintedAsEdited) {
  bet("AAA", "3", "123", 2.00);
  auto& g = w.s.g;
  rt::Variables& vars = w.s.t.variables();
  struct Edit {
    const char* what;
    const char* second;  // init_l02 before the edit
    std::function<void()> apply;
    std::string before, after;
  };
  const Edit edits[] = {
      {"init_l01", "CHR(27)+'P'", [&] { g.init_l01 = "CHR(27)+'@'+CHR(7)"; }, "\x1b@\r\x1bP", "\x1b@\a\r\x1bP"},
      {"init_l02", "CHR(27)+'P'", [&] { g.init_l02 = "CHR(27)+'M'"; }, "\x1bP", "\x1bM"},
      {"to a variable", "CHR(27)+'P'", [&] { g.init_l02 = "MODO"; }, "\x1bP", "\x1bx1"},
      {"the variable's value", "MODO", [&] { vars.set("MODO", rt::Value::text("\x1bx0")); }, "\x1bx1", "\x1bx0"},
  };
  for (const Edit& e : edits) {
    g.init_l01 = "CHR(27)+'@'";
    g.init_l02 = e.second;
    vars.set("MODO", rt::Value::text("\x1bx1"));
    w.harness().clearPrinted();
    ASSERT_TRUE(print(false)) << e.what;
    EXPECT_NE(printed().find(e.before), std::string::npos) << e.what;
    e.apply();
    w.harness().clearPrinted();
    ASSERT_TRUE(print(false)) << e.what;
    EXPECT_NE(printed().find(e.after), std::string::npos) << e.what;
    EXPECT_EQ(printed().find(e.before), std::string::npos) << e.what;
  }
}

// The header markup of the agency texts follows the bold code as edited.
TEST_F(TicketPrint, MarkupFollowsTheEditedCodes) {
  bet("AAA", "3", "123", 2.00);
  w.s.g.nom1 = "[AGENCIA] UNO";
  ASSERT_TRUE(print(false));
  EXPECT_NE(printed().find(NEG + "AGENCIA" + NOR + " UNO"), std::string::npos);
  w.s.g.init_neg = "CHR(27)+'G'";
  w.harness().clearPrinted();
  ASSERT_TRUE(print(false));
  EXPECT_NE(printed().find("\x1bGAGENCIA" + NOR + " UNO"), std::string::npos);
}

}  // namespace
