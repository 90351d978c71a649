// Printer device names: the environment's mapping to a path or a spooler pipe, the .PRN stand-in
// file of an unmapped device, and the printer-ready test.
#include <gtest/gtest.h>

#include <cstdlib>

#include "runtime/printer/printer.h"
#include "runtime/value/error.h"
#include "tests/runtime/printer/temp_dir.h"

namespace {

TEST(DeviceNames, FourDevicesAnyCaseElseAFile) {
  using rt::printer::DeviceMap;
  EXPECT_EQ(DeviceMap::canonicalDevice("lpt1"), "LPT1");
  EXPECT_EQ(DeviceMap::canonicalDevice(" COM2: "), "COM2");
  EXPECT_EQ(DeviceMap::canonicalDevice("LPT2"), "LPT2");
  EXPECT_FALSE(DeviceMap::canonicalDevice("LPT3"));
  EXPECT_FALSE(DeviceMap::canonicalDevice("LISTA001.TXT"));
  EXPECT_FALSE(DeviceMap::canonicalDevice(""));
}

TEST(DeviceNames, ReadFromTheEnvironment) {
  ::setenv("QUIMBARA_COM1", "/dev/null", 1);
  ::unsetenv("QUIMBARA_LPT2");
  auto map = rt::printer::DeviceMap::fromEnvironment();
  EXPECT_EQ(map.mapping("com1"), "/dev/null");
  EXPECT_FALSE(map.mapping("LPT2"));
  ::unsetenv("QUIMBARA_COM1");
}

TEST(PrinterDevice, UnmappedDeviceAppendsToItsPrnFile) {
  qbtest::TempDir dir;
  rt::fs::Names names(dir.path());
  rt::Printer p(names, rt::printer::DeviceMap{});
  EXPECT_TRUE(p.ready());
  EXPECT_FALSE(dir.has("LPT1.PRN"));  // the ready test creates nothing
  p.say(0, 0, "T1");
  p.close();
  p.setPosition(0, 0);
  p.say(0, 0, "T2");
  p.close();
  EXPECT_EQ(dir.read("LPT1.PRN"), "T1T2");
  p.setTarget("com2");  // the counters stay with the head: "T2" left it at column 2
  p.say(0, 0, "S");
  p.close();
  EXPECT_EQ(dir.read("COM2.PRN"), "\rS");
}

// Each terminal's tag in the names of its unmapped devices' files: two terminals on one directory
// never write into one file.
TEST(PrinterDevice, TaggedUnmappedDevicesWriteFilesOfTheirOwn) {
  qbtest::TempDir dir;
  rt::fs::Names names(dir.path());
  rt::Printer one(names, rt::printer::DeviceMap{});
  rt::Printer two(names, rt::printer::DeviceMap{});
  one.setDeviceFileTag("1");
  two.setDeviceFileTag("B2");
  EXPECT_EQ(one.deviceFileName("LPT1"), "LPT1_1.PRN");
  EXPECT_EQ(two.deviceFileName("COM2"), "COM2_B2.PRN");
  one.say(0, 0, "UNO");
  two.say(0, 0, "DOS");
  one.close();
  two.close();
  EXPECT_EQ(dir.read("LPT1_1.PRN"), "UNO");
  EXPECT_EQ(dir.read("LPT1_B2.PRN"), "DOS");
  EXPECT_FALSE(dir.has("LPT1.PRN"));
  one.setDeviceFileTag("");  // no tag: the shared name
  EXPECT_EQ(one.deviceFileName("LPT1"), "LPT1.PRN");
}

TEST(PrinterDevice, MappedToAFileOrDeviceNode) {
  qbtest::TempDir dir, spool;
  rt::fs::Names names(dir.path());
  rt::printer::DeviceMap map;
  map.set("LPT2", spool.file("lp0"));
  rt::Printer p(names, map);
  p.setTarget("LPT2");
  p.say(0, 0, "ABC");
  p.say(0, 1, "x");
  p.close();
  EXPECT_EQ(spool.read("lp0"), "ABC\r x");
  EXPECT_FALSE(dir.has("LPT2.PRN"));
}

TEST(PrinterDevice, MappedToASpoolerPipe) {
  qbtest::TempDir dir, spool;
  rt::fs::Names names(dir.path());
  rt::printer::DeviceMap map;
  map.set("LPT1", "|cat > " + spool.file("job"));
  rt::Printer p(names, map);
  EXPECT_TRUE(p.ready());
  p.say(0, 0, std::string("\x1b@\0", 3));
  p.say(1, 0, "FIN");
  p.close();
  EXPECT_EQ(spool.read("job"), std::string("\x1b@\0\r\nFIN", 8));
}

TEST(PrinterDevice, AFailingSpoolerIsReportedNotFatal) {
  qbtest::TempDir dir;
  rt::fs::Names names(dir.path());
  rt::printer::DeviceMap map;
  map.set("LPT1", "|exit 3");
  rt::Printer p(names, map);
  std::string big(1 << 20, 'x');  // more than a pipe holds: the write meets a closed pipe
  bool failed = false;
  try {
    p.say(0, 0, big);
    p.close();
  } catch (const rt::Error& e) {
    failed = true;
    EXPECT_TRUE(e.canRetry());
    EXPECT_EQ(e.subject(), "LPT1");
  }
  EXPECT_TRUE(failed);
}

TEST(PrinterDevice, NotReadyWhenThePathCannotBeWritten) {
  qbtest::TempDir dir;
  rt::fs::Names names(dir.path());
  rt::printer::DeviceMap map;
  map.set("LPT1", dir.file("missing/dir/lp0"));
  rt::Printer p(names, map);
  EXPECT_FALSE(p.ready());
  EXPECT_THROW(p.say(0, 0, "X"), rt::Error);
  EXPECT_EQ(p.col(), 0);  // the counters stay where they were
  map.set("LPT1", "/dev/null");
  rt::Printer q(names, map);
  EXPECT_TRUE(q.ready());
}

}  // namespace
