// Windows with their title bar, bottom mark and shadow, shadows alone, filled areas and
// separator lines, read back cell by cell from a headless screen.
#include "shell/windows.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/harness.h"

namespace {

using rt::testing::Harness;
using rt::testing::HarnessOptions;
using shell::Session;

constexpr uint8_t kShadow = 0x08;
constexpr uint8_t kWN = 0x07;      // W/N
constexpr uint8_t kTitle = 0x3F;   // W+/BG (coltitle)
constexpr uint8_t kAux = 0x4B;     // BG+/R (colvauxi)
constexpr uint8_t kBorder = 0x1B;  // BG+/B (colbvent)
constexpr uint8_t kEsc = 0x1F;     // W+/B (colrvent)
constexpr uint8_t kVent = 0x17;    // W/B (colvent)

std::string rep(char c, int n) { return std::string(static_cast<size_t>(n), c); }

HarnessOptions withRows(int rows, bool colour = true) {
  HarnessOptions o;
  o.rows = rows;
  o.colour = colour;
  return o;
}

void expectAttrs(Harness& h, int row, int first, int last, uint8_t attr) {
  for (int c = first; c <= last; ++c) EXPECT_EQ(h.attr(row, c), attr) << "row " << row << " col " << c;
}

TEST(Window, ErrorBoxOnTwentyFiveRows) {
  Harness h;
  Session s{h.terminal(), {}};
  shell::openWindow(s, 10, 20, 15, 60, "E r r o r", {}, s.g.colvauxi, s.g.coltitle, s.g.colvauxi);

  // Title bar of "░" in the title colour with the title centred.
  EXPECT_EQ(h.text(10, 20, 41), rep('\xb0', 16) + "E r r o r" + rep('\xb0', 16));
  expectAttrs(h, 10, 20, 60, kTitle);
  // The frame from the next row, in the frame colour; the left side of the seven-character
  // colour frame is blank.
  EXPECT_EQ(h.text(11, 20, 41), "\xdb" + rep('\xdf', 39) + "\xdb");
  for (int r = 12; r <= 14; ++r) {
    EXPECT_EQ(h.text(r, 20, 41), rep(' ', 40) + "\xdb");
    expectAttrs(h, r, 20, 60, kAux);
  }
  // Bottom line with the mark "┤Esc├" ending two cells before the right edge.
  EXPECT_EQ(h.text(15, 20, 41), "\xdb" + rep('\xdb', 33) + "\xb4" "Esc\xc3" "\xdb\xdc");
  expectAttrs(h, 15, 20, 53, kAux);
  EXPECT_EQ(h.attr(15, 54), kBorder);
  expectAttrs(h, 15, 55, 57, kEsc);
  EXPECT_EQ(h.attr(15, 58), kBorder);
  expectAttrs(h, 15, 59, 60, kAux);
  // Shadow two columns wide: columns 61 and 62 of rows 11 to 15, row 16 from 22 to 62.
  for (int r = 11; r <= 15; ++r) expectAttrs(h, r, 61, 62, kShadow);
  expectAttrs(h, 16, 22, 62, kShadow);
  EXPECT_EQ(h.attr(10, 61), kWN);
  EXPECT_EQ(h.attr(16, 21), kWN);
  EXPECT_EQ(h.attr(16, 63), kWN);
  EXPECT_EQ(h.attr(11, 63), kWN);
  EXPECT_EQ(h.attr(17, 30), kWN);
  EXPECT_EQ(h.rowText(9), rep(' ', 80));
  // The window colour stays current.
  EXPECT_EQ(h.terminal().screen().standardAttr(), kAux);
}

TEST(Window, ShadowIsOneColumnOnFortyThreeRows) {
  Harness h(withRows(43));
  Session s{h.terminal(), {}};
  shell::openWindow(s, 8, 20, 16, 60, "Acceso", {}, s.g.colvent, s.g.coltitle);
  EXPECT_EQ(h.text(8, 38, 6), "Acceso");
  EXPECT_EQ(h.text(8, 37, 1), "\xb0");
  EXPECT_EQ(h.text(8, 44, 1), "\xb0");
  for (int r = 9; r <= 16; ++r) EXPECT_EQ(h.attr(r, 61), kShadow) << r;
  for (int r = 8; r <= 17; ++r) EXPECT_EQ(h.attr(r, 62), kWN) << r;
  EXPECT_EQ(h.attr(8, 61), kWN);
  expectAttrs(h, 17, 22, 61, kShadow);
  EXPECT_EQ(h.attr(17, 21), kWN);
  // Frame colour omitted: colbvent; the inside in the window colour.
  EXPECT_EQ(h.attr(9, 20), kBorder);
  EXPECT_EQ(h.attr(12, 30), kVent);
  EXPECT_EQ(h.text(16, 54, 5), "\xb4" "Esc\xc3");
}

TEST(Window, EverythingOmittedFramesTheWholeScreen) {
  Harness h;
  Session s{h.terminal(), {}};
  shell::openWindow(s);
  EXPECT_EQ(h.rowText(0), "\xdb" + rep('\xdf', 78) + "\xdb");
  EXPECT_EQ(h.rowText(24), "\xdb" + rep('\xdb', 78) + "\xdc");
  EXPECT_EQ(h.text(12, 79, 1), "\xdb");
  // No title bar and so no mark; the shadow falls on the window's own bottom line from column 2
  // and on its own right side from row 1.
  EXPECT_EQ(h.attr(24, 1), kBorder);
  expectAttrs(h, 24, 2, 79, kShadow);
  EXPECT_EQ(h.attr(0, 79), kBorder);
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(h.attr(r, 79), kShadow) << r;
  // The current colour (W/N) was the window colour.
  EXPECT_EQ(h.attr(5, 5), kWN);
}

TEST(Window, SmallAndOversizedWindowsAreClamped) {
  Harness h;
  Session s{h.terminal(), {}};
  shell::openWindow(s, 5, 10, 6, 11, {}, {}, s.g.colvent);
  EXPECT_EQ(h.text(5, 10, 4), "\xdb\xdf\xdf\xdb");
  EXPECT_EQ(h.text(6, 10, 4), "  \x20\xdb");
  EXPECT_EQ(h.text(7, 10, 4), "\xdb\xdb\xdb\xdc");
  EXPECT_EQ(h.attr(8, 11), kWN);
  EXPECT_EQ(h.attr(8, 12), kShadow);  // shadow row below row 7, from left + 2
  EXPECT_EQ(h.attr(6, 14), kShadow);  // shadow column right of column 13

  shell::openWindow(s, 20, 30, 30, 50, {}, {}, s.g.colvent);
  EXPECT_EQ(h.text(24, 30, 21), rep('\xdb', 20) + "\xdc");
}

TEST(Window, OwnFrameUntitledHasNoMarkAndLeavesItsColourCurrent) {
  Harness h;
  Session s{h.terminal(), {}};
  shell::openWindow(s, 3, 52, 10, 75, {}, "\xdb\xdf\xdb\xdb\xdb\xdc\xdb\xdb", s.g.colvent, s.g.coltitle);
  EXPECT_EQ(h.text(3, 52, 24), "\xdb" + rep('\xdf', 22) + "\xdb");
  EXPECT_EQ(h.text(10, 52, 24), "\xdb" + rep('\xdc', 22) + "\xdb");
  EXPECT_EQ(h.text(5, 52, 1), "\xdb");
  const rt::Screen& scr = h.terminal().screen();
  EXPECT_EQ(scr.standardAttr(), kVent);
  EXPECT_EQ(scr.enhancedAttr(), 0x4F);  // W+/R
}

TEST(Window, VentWindowIsTheWindowInTheSessionsWindowColours) {
  // Both the titled and the untitled form, with colours changed from their defaults: the helper
  // reads them from the session and draws exactly what openWindow draws when given them.
  for (const char* title : {"Acceso", ""}) {
    Harness plain, helper;
    Session a{plain.terminal(), {}};
    Session b{helper.terminal(), {}};
    for (Session* s : {&a, &b}) {
      s->g.colvent = "GR+/B";
      s->g.coltitle = "N/W";
      s->g.colbvent = "W+/R";
    }
    shell::openWindow(a, 8, 20, 16, 60, title, {}, a.g.colvent, a.g.coltitle);
    shell::ventWindow(b, 8, 20, 16, 60, title);
    for (int r = 0; r <= 24; ++r) {
      EXPECT_EQ(helper.rowText(r), plain.rowText(r)) << title << " row " << r;
      for (int c = 0; c <= 79; ++c) EXPECT_EQ(helper.attr(r, c), plain.attr(r, c)) << title << " " << r << "," << c;
    }
    EXPECT_EQ(helper.attr(12, 30), 0x1E);  // GR+/B inside
    EXPECT_EQ(helper.attr(9, 20), 0x4F);   // W+/R frame
    if (*title) {
      EXPECT_EQ(helper.attr(8, 38), 0x70);  // N/W title bar
    }
    EXPECT_EQ(helper.terminal().screen().standardAttr(), 0x1E);
  }
}

TEST(Window, MonochromeDisplayUsesTheSingleLineFrame) {
  Harness h(withRows(25, false));
  Session s{h.terminal(), {}};
  shell::openWindow(s, 2, 2, 5, 8);
  EXPECT_EQ(h.text(2, 2, 7), "\xda\xc4\xc4\xc4\xc4\xc4\xbf");
  EXPECT_EQ(h.text(3, 2, 7), "\xb3     \xb3");
  EXPECT_EQ(h.text(5, 2, 7), "\xc0\xc4\xc4\xc4\xc4\xc4\xd9");
}

TEST(Window, OmittedTitleColourDrawsTheBarInTheWindowColour) {
  Harness h;
  Session s{h.terminal(), {}};
  shell::openWindow(s, 2, 2, 8, 30, "T", {}, "W/B");
  expectAttrs(h, 2, 2, 30, kVent);
  EXPECT_EQ(h.text(2, 16, 1), "T");  // 2 + INT((30 - 2 - 1) / 2) + 1
}

TEST(BoxShadow, KeepsCharactersAndClampsToTheScreen) {
  Harness h;
  Session s{h.terminal(), {}};
  rt::Screen& scr = h.terminal().screen();
  scr.write(24, 0, rep('x', 80), 0x1E);
  scr.write(22, 31, "y", 0x1E);
  shell::shadeBox(s, 20, 10, 24, 30);
  EXPECT_EQ(h.rowText(24), rep('x', 80));
  EXPECT_EQ(h.attr(24, 10), 0x1E);
  expectAttrs(h, 24, 11, 31, kShadow);
  EXPECT_EQ(h.attr(24, 32), 0x1E);
  EXPECT_EQ(h.text(22, 31, 1), "y");
  for (int r = 21; r <= 24; ++r) EXPECT_EQ(h.attr(r, 31), kShadow) << r;
  EXPECT_EQ(h.attr(20, 31), kWN);
}

TEST(Clear, FillsEdgesIncludedAndLeavesTheColourCurrent) {
  Harness h;
  Session s{h.terminal(), {}};
  shell::fillBox(s, 0, 0, 24, 79, s.g.colfondo, 176);
  for (int r = 0; r <= 24; ++r) {
    EXPECT_EQ(h.rowText(r), rep('\xb0', 80));
    expectAttrs(h, r, 0, 79, kWN);
  }
  shell::fillBox(s, 3, 4, 5, 6, "W+/B", 'Z');
  EXPECT_EQ(h.text(2, 4, 3), rep('\xb0', 3));
  for (int r = 3; r <= 5; ++r) {
    EXPECT_EQ(h.text(r, 3, 5), "\xb0ZZZ\xb0");
    expectAttrs(h, r, 4, 6, kEsc);
  }
  EXPECT_EQ(h.terminal().screen().standardAttr(), kEsc);
}

TEST(Hraya, DrawsADoubleSidedSeparator) {
  Harness h;
  Session s{h.terminal(), {}};
  EXPECT_TRUE(shell::drawFrameSeparator(s, 5, 10, 20));
  EXPECT_EQ(h.text(5, 9, 13), " \xc7" + rep('\xc4', 9) + "\xb6 ");
}

}  // namespace
