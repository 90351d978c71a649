// A text file as the printer target: lines overlaid in memory, blanks keeping what is under them.
#include <gtest/gtest.h>

#include "runtime/printer/printer.h"
#include "runtime/value/error.h"
#include "tests/runtime/printer/temp_dir.h"

namespace {

// A fresh directory per test; the members are declared in this order because names is built from
// dir and the printer from names.
class PrinterTextFile : public ::testing::Test {
 protected:
  qbtest::TempDir dir;
  rt::fs::Names names{dir.path()};
  rt::Printer p{names, rt::printer::DeviceMap{}};
};

// Trace: "  X  " at column 5 changes only column 7, since its blanks keep "TOTAL      125.00"
// underneath; "888" at column 11 replaces "125", leaving the head at 11 + 3 = 14; row 1 then adds
// CR LF and two blanks before "B".
TEST_F(PrinterTextFile, OverlaysALineBlanksKeepTheCharacterUnder) {
  p.setTarget("LISTA001.TXT");
  EXPECT_TRUE(p.targetIsTextFile());
  p.say(0, 0, "TOTAL      125.00");
  p.say(0, 5, "  X  ");
  p.say(0, 11, "888");
  EXPECT_EQ(p.col(), 14);
  p.say(1, 2, "B");
  p.close();
  EXPECT_EQ(dir.read("LISTA001.TXT"), "TOTAL  X   888.00\r\n  B");
}

// Choosing a text-file target empties an existing file at once, before any output; choosing a
// device again writes the overlaid lines out.
TEST_F(PrinterTextFile, CreatedEmptyAtOnceReplacingAnOldFile) {
  {
    std::ofstream old(dir.file("TICKELIM.TXT"));
    old << "old contents";
  }
  p.setTarget("TICKELIM.TXT");
  EXPECT_EQ(dir.read("TICKELIM.TXT"), "");
  p.say(1, 0, "X");
  p.setTarget("LPT1");  // back to the device: the file is closed complete
  EXPECT_EQ(dir.read("TICKELIM.TXT"), "\r\nX");
  EXPECT_FALSE(p.targetIsTextFile());
}

// Going up to row 0 from row 2 emits a form feed, as eject does; after the eject the row counter
// is 0.
TEST_F(PrinterTextFile, RowAboveEjectsWithFormFeed) {
  p.setTarget("OUT.TXT");
  p.say(2, 0, "ABC");
  p.say(0, 1, "D");
  p.eject();
  p.close();
  EXPECT_EQ(dir.read("OUT.TXT"), "\r\n\r\nABC\f D\f");
  EXPECT_EQ(p.row(), 0);
}

// An existing file whose name differs only in case is reused rather than a second file created;
// NUL bytes are written unchanged.
TEST_F(PrinterTextFile, NamedCaseInsensitivelyInTheDataDirectory) {
  { std::ofstream old(dir.file("report.txt")); old << "x"; }
  p.setTarget("REPORT.TXT");
  p.say(0, 0, std::string("A\0B", 3));
  p.close();
  EXPECT_EQ(dir.read("report.txt"), std::string("A\0B", 3));
  EXPECT_FALSE(dir.has("REPORT.TXT"));
}

// After close, the next output appends to the file, and the counters carry on, so row 1 begins
// with CR LF.
TEST_F(PrinterTextFile, ClosedFileContinuesAtItsEnd) {
  p.setTarget("OUT.TXT");
  p.say(0, 0, "ONE");
  p.close();
  p.say(1, 0, "TWO");
  p.close();
  EXPECT_EQ(dir.read("OUT.TXT"), "ONE\r\nTWO");
}

// A name holding a path is refused with an rt::Error; nothing is created outside the directory,
// and ready() answers no afterwards.
TEST_F(PrinterTextFile, AFileNameWithAPathIsRefused) {
  EXPECT_THROW(p.setTarget("../escape.txt"), rt::Error);
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/../escape.txt"));
  EXPECT_FALSE(p.ready());
}

}  // namespace
