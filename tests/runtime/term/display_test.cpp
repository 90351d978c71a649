// The display over a backend that cannot show the frame (a terminal too small) and one that
// lost its picture: nothing is sent while it cannot show, everything once it can again.
#include "runtime/term/display.h"

#include <gtest/gtest.h>

namespace rt::term {
namespace {

class FakeBackend : public Backend {
 public:
  bool setSize(int rows, int) override {
    ++sizes;
    lastRows = rows;
    return fits;
  }
  void putCell(int, int, Cell) override { ++cells; }
  void setCursor(int, int, CursorShape) override { ++cursors; }
  void flush() override { ++flushes; }
  bool hasColour() const override { return false; }
  bool needsFullRedraw() override {
    bool r = lost;
    lost = false;
    return r;
  }
  int poll(double) override { return 0; }
  void tone(double, double) override {}
  void bell() override {}

  bool fits = true;
  bool lost = false;
  int sizes = 0, lastRows = 0, cells = 0, cursors = 0, flushes = 0;
};

TEST(Display, NothingIsSentWhileTheFrameDoesNotFit) {
  Screen screen;
  FakeBackend backend;
  backend.fits = false;
  Display display(screen, backend);
  EXPECT_FALSE(screen.isColour()) << "the display kind comes from the backend";
  screen.write(0, 0, "abc");
  EXPECT_EQ(display.refresh(), 0);
  EXPECT_EQ(backend.cells, 0);
  EXPECT_EQ(backend.cursors, 0);
  EXPECT_EQ(backend.flushes, 1) << "the backend's own message is flushed";
  // The terminal grew: the whole frame is sent, including what was drawn meanwhile.
  backend.fits = true;
  backend.lost = true;
  screen.write(1, 0, "d");
  EXPECT_EQ(display.refresh(), 25 * 80);
  EXPECT_EQ(backend.sizes, 2);
  EXPECT_EQ(display.refresh(), 0);
}

TEST(Display, ALostPictureAndANewHeightSendEveryCell) {
  Screen screen;
  FakeBackend backend;
  Display display(screen, backend);
  display.refresh();
  backend.lost = true;
  EXPECT_EQ(display.refresh(), 25 * 80);
  screen.setRows(50);
  EXPECT_EQ(display.refresh(), 50 * 80);
  EXPECT_EQ(backend.lastRows, 50);
  EXPECT_EQ(display.poll(0), 0);
}

}  // namespace
}  // namespace rt::term
