// The printer-ready check: ready at once, abandoned with Esc, retried until the printer is ready;
// the screen and the colour are given back every time.
#include "shell/printercheck.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "runtime/keys/keys.h"
#include "tests/shell/hookedbackend.h"
#include "tests/shell/tempdir.h"
#include "tests/support/harness.h"
#include "tests/support/captureddevices.h"

namespace {

using rt::testing::Harness;
using rt::testing::HarnessOptions;
using shell::Session;
using shell::testsupport::HookedBackend;
namespace key = rt::key;

// windowShown() compares these two prompt lines in full, from column 27 of rows 12 and 13, so any
// change to the window's wording or its leading blanks must be copied here too.
const std::string kLine1 = "          La Impresora esta desactivada";
const std::string kLine2 = "pulse  Esc  para abandonar o ENTER para reintentar";

// A terminal whose printer is not ready, on an empty data directory.
struct HookedTerminal {
  shell::testsupport::TempDir dir;
  rt::VirtualClock clock;
  // Points into the backend that terminal owns. It is taken before the unique_ptr is moved into
  // the Terminal, so tests can still push keys and hook polls afterwards; it is valid only while
  // terminal lives.
  HookedBackend* keys = nullptr;
  std::unique_ptr<rt::Terminal> terminal;

  HookedTerminal() {
    auto backend = std::make_unique<HookedBackend>(clock);
    keys = backend.get();
    terminal = std::make_unique<rt::Terminal>(clock, dir.path(), std::move(backend), rt::printer::DeviceMap{});
    // The false leaves the captured printer not ready. A test makes it ready by setting
    // printerReady on the captured device.
    qbtest::captureDevices(terminal->printer(), false);
  }
  rt::Screen& screen() { return terminal->screen(); }
  // True only when the title row and both prompt lines are all in place, so a window drawn only in
  // part counts as not shown.
  bool windowShown() {
    return screen().text(10, 25, 54).find("E R R O R") != std::string::npos &&
           screen().text(12, 27, static_cast<int>(kLine1.size())) == kLine1 &&
           screen().text(13, 27, static_cast<int>(kLine2.size())) == kLine2;
  }
};

// Each row gets its own letter and attribute (row r is written with attribute r + 1), and a colour
// pair is set, so saveAll() and colourText() comparisons catch any cell or colour the check fails
// to give back.
void paintPattern(rt::Screen& scr) {
  for (int r = 0; r <= scr.maxRow(); ++r)
    scr.write(r, 0, std::string(80, static_cast<char>('A' + r % 26)), static_cast<uint8_t>(r + 1));
  scr.setColour("GR+/G,W/R");
}

// No keys are pushed, so waitForPrinter must return true from the first test alone, without
// drawing anything.
TEST(Impres, ReadyAtOnceShowsNothing) {
  Harness h;
  Session s{h.terminal(), {}};
  rt::Screen& scr = h.terminal().screen();
  paintPattern(scr);
  const std::string before = scr.saveAll();
  EXPECT_TRUE(shell::waitForPrinter(s));
  EXPECT_EQ(scr.saveAll(), before);
  EXPECT_EQ(scr.colourText(), "GR+/G,W/R");
}

TEST(Impres, EscAbandonsAndGivesTheScreenBack) {
  HookedTerminal ht;
  Session s{*ht.terminal, {}};
  paintPattern(ht.screen());
  const std::string before = ht.screen().saveAll();
  bool seen = false;
  // beforePoll runs before each key read. With one key left, Esc is about to be read, so the
  // window must already be on screen.
  ht.keys->beforePoll = [&] {
    if (ht.keys->scriptLeft() == 1) {
      seen = ht.windowShown();
      EXPECT_EQ(ht.screen().cell(12, 30).attr, 0x4B);  // colvauxi
    }
  };
  ht.keys->pushKey(key::Esc);
  EXPECT_FALSE(shell::waitForPrinter(s));
  EXPECT_TRUE(seen);
  EXPECT_EQ(ht.screen().saveAll(), before);
  EXPECT_EQ(ht.screen().colourText(), "GR+/G,W/R");
  EXPECT_TRUE(ht.keys->sounds().empty());
}

TEST(Impres, AnyOtherKeyTestsAgainUntilThePrinterIsReady) {
  HookedTerminal ht;
  Session s{*ht.terminal, {}};
  paintPattern(ht.screen());
  const std::string before = ht.screen().saveAll();
  bool firstShown = false;
  bool redrawn = false;
  ht.keys->beforePoll = [&] {
    // With two keys left, Enter is next. Scribbling over row 12 makes the later check prove that
    // the window was drawn again after Enter, not left over from the first draw.
    if (ht.keys->scriptLeft() == 2 && !firstShown) {
      firstShown = ht.windowShown();
      ht.screen().write(12, 27, "scribbled over");
    } else if (ht.keys->scriptLeft() == 1 && !redrawn) {
      // Enter while the printer is still not ready: the window is there again. Now it is ready.
      redrawn = ht.windowShown();
      qbtest::captured(ht.terminal->printer()).printerReady = true;
    }
  };
  ht.keys->pushKeys({key::Enter, 'x'});
  EXPECT_TRUE(shell::waitForPrinter(s));
  EXPECT_TRUE(firstShown);
  EXPECT_TRUE(redrawn);
  // Both keys were read: the printer became ready while the redrawn window waited, and the check
  // only tests again after a key, here 'x'.
  EXPECT_EQ(ht.keys->scriptLeft(), 0u);
  EXPECT_EQ(ht.screen().saveAll(), before);
  EXPECT_EQ(ht.screen().colourText(), "GR+/G,W/R");
}

}  // namespace
