// The printed tickets, 40 and 20 columns: the bytes of a known ticket in both layouts, and the
// rows of the bet cases, totals, pauses, texts, bar code and widened amounts.
#include <gtest/gtest.h>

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

}  // namespace
