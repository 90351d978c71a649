// The empty sales frame drawn again from the cells kept of its last drawing: every cell, the colours
// and the cursor as a whole drawing leaves them, and a whole drawing again when what it is drawn
// from has changed.
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "limitfixture.h"
#include "runtime/screen/screen.h"
#include "sales/frame.h"

namespace salestest {
namespace {

// What one drawing leaves behind, compared field by field between a drawing from the kept frame
// and a whole one: every screen cell, the state's kept empty screen, the colours, the cursor and
// the state's page size and bottom row.
struct Drawn {
  std::string cells;
  std::string emptyScreen;
  rt::ColourSet colours;
  int cursorRow, cursorCol, betsPerPage, bottomRow;
};

// Takes the snapshot after a drawSalesFrame call; it reads `st` only, so it must be given the
// state that was just drawn with.
Drawn drawn(shell::Session& s, const sales::SalesState& st) {
  const rt::Screen& scr = s.t.screen();
  return {scr.saveAll(), st.emptyScreen, scr.colours(), scr.cursorRow(), scr.cursorCol(), st.betsPerPage, st.bottomRow};
}

// One alteration made between the first and second drawing; `what` also names the test case.
struct Change {
  const char* what;
  std::function<void(shell::Session&)> make;
};

class FrameDrawnAgain : public ::testing::TestWithParam<Change> {};

// Only `again` draws twice, so its second drawing is the one that can start from its kept cells;
// `whole` draws once, from nothing.
TEST_P(FrameDrawnAgain, IsTheFrameAWholeDrawingGives) {
  Window w;
  shell::Session& s = w.s;
  rt::Screen& scr = s.t.screen();
  sales::SalesState again;  // keeps the frame of its first drawing
  again.serial = 41;
  sales::drawSalesFrame(s, again, false);
  // 15 * 3600 + 7 seconds is 15:00:07, so the clock cell must be redrawn; the "another day" change
  // then overrides this.
  s.t.clock().set(s.t.clock().today(), 15 * 3600 + 7);
  GetParam().make(s);
  again.serial = 1234567;
  const rt::ColourSet before = scr.colours();
  sales::drawSalesFrame(s, again, false);
  const Drawn fromKept = drawn(s, again);

  sales::SalesState whole;  // draws it all
  whole.serial = 1234567;
  // A whole drawing that left any cell unwritten would show an 'x' here and differ from the kept
  // drawing.
  scr.fill(0, 0, scr.maxRow(), scr.maxCol(), 'x', 0x1e);
  // Both drawings start from the colours in force before the second drawing of `again`, so a
  // colour difference can only come from the drawing itself.
  scr.setColours(before);
  sales::drawSalesFrame(s, whole, false);
  const Drawn fromWhole = drawn(s, whole);

  EXPECT_EQ(fromKept.cells, fromWhole.cells);
  EXPECT_EQ(fromKept.emptyScreen, fromWhole.emptyScreen);
  EXPECT_TRUE(fromKept.colours == fromWhole.colours) << scr.colourText();
  EXPECT_EQ(fromKept.cursorRow, fromWhole.cursorRow);
  EXPECT_EQ(fromKept.cursorCol, fromWhole.cursorCol);
  EXPECT_EQ(fromKept.betsPerPage, fromWhole.betsPerPage);
  EXPECT_EQ(fromKept.bottomRow, fromWhole.bottomRow);
  // The serial 1234567 fills eight columns, zero-padded to "01234567".
  EXPECT_EQ(w.at(2, 67, 8), "01234567");
  EXPECT_EQ(w.at(2, 48, 8), s.t.clock().time());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FrameDrawnAgain,
    ::testing::Values(Change{"serial and time only", [](shell::Session&) {}},
                      Change{"another day", [](shell::Session& s) { s.t.clock().set(s.t.clock().today().plusDays(1), 9 * 3600); }},
                      Change{"desktop colour", [](shell::Session& s) { s.g.colfondo = "GR+/B"; }},
                      Change{"fill character", [](shell::Session& s) { s.g.nchr = 177; }},
                      Change{"window frame", [](shell::Session& s) { s.g.bordvent = "\xc9\xcd\xbb\xba\xbc\xcd\xc8\xba"; }},
                      Change{"colour in force before", [](shell::Session& s) { s.t.screen().setColour("N/W,W+/R,,,B/G"); }},
                      Change{"blank window colour", [](shell::Session& s) { s.g.colvent = ""; }},
                      Change{"monochrome display", [](shell::Session& s) { s.t.screen().setColourDisplay(false); }},
                      Change{"fifty rows", [](shell::Session& s) { s.t.screen().setRows(50); }}),
    [](const ::testing::TestParamInfo<Change>& info) {
      // Keeps only letters and digits, so "serial and time only" names its case
      // "serialandtimeonly".
      std::string name;
      for (const char* c = info.param.what; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
      return name;
    });

}  // namespace
}  // namespace salestest
