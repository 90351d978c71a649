// Positioned output to a captured device: bytes sent and the head's counters.
#include <gtest/gtest.h>

#include <functional>

#include "runtime/printer/printer.h"
#include "tests/runtime/printer/temp_dir.h"
#include "tests/support/captureddevices.h"

namespace {

using Steps = std::function<void(rt::Printer&)>;

// One parameterised case: the steps run on a printer whose devices are captured, then the exact
// bytes the capture must hold and the head's row and column afterwards.
struct Case {
  const char* name;
  Steps steps;
  std::string bytes;
  int row;
  int col;
};

class PrinterCounters : public ::testing::TestWithParam<Case> {};

// Each case gets its own directory and a printer with no device mappings. captureDevices runs
// before the steps so that every byte the steps send reaches the capture.
TEST_P(PrinterCounters, SendsBytesAndCounts) {
  qbtest::TempDir dir;
  rt::fs::Names names(dir.path());
  rt::Printer p(names, rt::printer::DeviceMap{});
  qbtest::captureDevices(p);
  GetParam().steps(p);
  EXPECT_EQ(qbtest::captured(p).bytes, GetParam().bytes);
  EXPECT_EQ(p.row(), GetParam().row);
  EXPECT_EQ(p.col(), GetParam().col);
}

// Worked traces: in LaterRowSendsCrLfPerRow, after "A" the head is at row 0, column 1; row 2 takes
// two CR LF back to column 0, then one blank reaches column 1, so column 2 follows "B". In
// PassedColumnPrintsOverRow, column 5 lies behind column 12, so a lone CR returns and five blanks
// follow. In RowAboveEjectsPage, row 1 lies above row 3, so a form feed zeroes the counters, then
// one CR LF and two blanks.
const Case kCases[] = {
    {"TextAtOrigin", [](rt::Printer& p) { p.say(0, 0, "HOLA"); }, "HOLA", 0, 4},
    {"ColumnAheadGetsBlanks", [](rt::Printer& p) { p.say(0, 3, "X"); }, "   X", 0, 4},
    {"LaterRowSendsCrLfPerRow", [](rt::Printer& p) { p.say(0, 0, "A"); p.say(2, 1, "B"); },
     "A\r\n\r\n B", 2, 2},
    {"PassedColumnPrintsOverRow", [](rt::Printer& p) { p.say(0, 10, "AB"); p.say(0, 5, "X"); },
     "          AB\r     X", 0, 6},
    {"SameColumnFollowsOn", [](rt::Printer& p) { p.say(0, 2, "AB"); p.say(0, 4, "C"); }, "  ABC", 0, 5},
    {"RowAboveEjectsPage", [](rt::Printer& p) { p.say(3, 0, "A"); p.say(1, 2, "B"); },
     "\r\n\r\n\r\nA\f\r\n  B", 1, 3},
    {"CodesCountAsColumns", [](rt::Printer& p) { p.say(0, 0, "\x0e" "AB"); p.say(0, 5, "C"); },
     "\x0e" "AB  C", 0, 6},
    {"NulBytesGoOutRaw", [](rt::Printer& p) { p.send(std::string("\x1b\0\x01", 3)); },
     std::string("\x1b\0\x01", 3), 0, 3},
    {"EjectZeroesCounters", [](rt::Printer& p) { p.say(2, 4, "Z"); p.eject(); },
     "\r\n\r\n    Z\f", 0, 0},
    {"SetPositionSendsNothing", [](rt::Printer& p) { p.say(5, 5, "Q"); p.setPosition(0, 0); p.say(1, 0, "R"); },
     "\r\n\r\n\r\n\r\n\r\n     Q\r\nR", 1, 1},
    {"NegativeCountsAsZero", [](rt::Printer& p) { p.say(-2, -3, "N"); }, "N", 0, 1},
    {"EmptyTextOnlyMoves", [](rt::Printer& p) { p.say(1, 3, ""); }, "\r\n   ", 1, 3},
};

// Each test is named after its case's name field, so those names must be unique and valid
// test-name characters.
INSTANTIATE_TEST_SUITE_P(Cases, PrinterCounters, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The printer starts unselected, and selectPrinter sets and clears the flag; after the switching,
// the target still reads LPT1.
TEST(PrinterSelection, StartsOnScreenAndSwitches) {
  qbtest::TempDir dir;
  rt::fs::Names names(dir.path());
  rt::Printer p(names, rt::printer::DeviceMap{});
  EXPECT_FALSE(p.printerSelected());
  p.selectPrinter(true);
  EXPECT_TRUE(p.printerSelected());
  p.selectPrinter(false);
  EXPECT_FALSE(p.printerSelected());
  EXPECT_EQ(p.target(), "LPT1");
}

// With false passed to captureDevices, ready() answers from the capture's printerReady field, and
// it reads that field again on each call.
TEST(PrinterCapture, ReadyAnswersAsTold) {
  qbtest::TempDir dir;
  rt::fs::Names names(dir.path());
  rt::Printer p(names, rt::printer::DeviceMap{});
  qbtest::captureDevices(p, false);
  EXPECT_FALSE(p.ready());
  qbtest::captured(p).printerReady = true;
  EXPECT_TRUE(p.ready());
}

}  // namespace
