// Held printer output: one job's bytes go out in one write, in order; a failed send keeps them for
// the operation tried again (each byte sent once) until they are given up.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/support/testdisk.h"
#include "runtime/printer/printer.h"
#include "runtime/value/error.h"
#include "tests/runtime/printer/temp_dir.h"
#include "tests/support/captureddevices.h"

namespace {

// Counts the writes that reach the file `name` (each write system call that succeeded), through
// the file layer's change hook, while it lives.
class WritesTo {
 public:
  explicit WritesTo(std::string name) : name_(std::move(name)) {
    qbtest::disk().watch = [this](const qbtest::FileChange& c) {
      if (c.kind == qbtest::ChangeKind::Write && c.path.size() >= name_.size() &&
          c.path.compare(c.path.size() - name_.size(), name_.size(), name_) == 0)
        ++count_;
    };
  }
  ~WritesTo() { qbtest::disk().watch = nullptr; }
  WritesTo(const WritesTo&) = delete;
  WritesTo& operator=(const WritesTo&) = delete;
  int count() const { return count_; }

 private:
  std::string name_;
  int count_ = 0;
};

// A ticket's worth of small positioned output, codes included.
void printJob(rt::Printer& p) {
  p.send("\x1b@");
  for (int row = 1; row <= 30; ++row) {
    p.say(row, 2, "LOTERIA " + std::to_string(row));
    p.say(row, 20, "x");
    p.say(row, 22, "  5.00");
  }
  p.say(32, 0, std::string("\x1b@\0", 3));
}

// LPT1 of a printer goes through a link that the test points at a failing device or a file.
struct Linked {
  qbtest::TempDir dir;
  rt::fs::Names names{dir.path()};
  std::string link = dir.file("lp0");
  rt::printer::DeviceMap map() const {
    rt::printer::DeviceMap m;
    m.set("LPT1", link);
    return m;
  }
  void pointAt(const std::string& target) {
    std::remove(link.c_str());
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  }
};

TEST(PrinterHold, AJobOfSmallSaysIsOneWriteWithTheSameBytes) {
  qbtest::TempDir dir;
  rt::fs::Names names(dir.path(), qbtest::disk());
  rt::printer::DeviceMap map;
  map.set("LPT1", dir.file("plain"));
  map.set("LPT2", dir.file("held"));
  rt::Printer plain(names, map), held(names, map);
  plain.setTarget("LPT1");
  held.setTarget("LPT2");
  printJob(plain);
  plain.close();

  held.hold();
  {
    const WritesTo writes("/held");
    printJob(held);
    EXPECT_EQ(dir.read("held"), "") << "nothing written while held";
    held.release();
    EXPECT_EQ(writes.count(), 1);
  }
  EXPECT_EQ(held.row(), plain.row());
  EXPECT_EQ(held.col(), plain.col());
  held.close();
  EXPECT_EQ(dir.read("held"), dir.read("plain"));
}

// Close, eject and the ready test send what is held; more than the bound goes out at once.
TEST(PrinterHold, HeldBytesGoOutAtCloseEjectReadyAndTheBound) {
  qbtest::TempDir dir;
  rt::fs::Names names(dir.path(), qbtest::disk());
  rt::printer::DeviceMap map;
  map.set("LPT1", dir.file("lp0"));
  rt::Printer p(names, map);
  const auto file = [&] { return dir.read("lp0"); };
  p.hold();
  p.say(0, 0, "A");
  EXPECT_TRUE(p.ready());
  EXPECT_EQ(file(), "A");
  p.say(0, 1, "B");
  p.eject();
  EXPECT_EQ(file(), "AB\f");
  p.say(0, 0, "C");
  p.close();
  EXPECT_EQ(file(), "AB\fC");
  const std::string big(rt::Printer::kHeldLimit, 'x');
  p.say(0, 1, "D");
  p.say(0, 2, big);
  EXPECT_EQ(file(), "AB\fCD" + big) << "the bound passed: sent with what was held, in order";
  p.release();
  p.say(0, 0, "E");  // holding ended: written at once
  EXPECT_EQ(file().back(), 'E');
}

// A send that fails keeps the held bytes and the counters; tried again once the printer works, each
// byte reaches it once.
TEST(PrinterHold, ARetriedSendSendsEachHeldByteOnce) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  Linked f;
  f.pointAt("/dev/full");
  rt::Printer p(f.names, f.map());
  p.hold();
  p.say(0, 0, "TICKET");
  p.say(1, 0, "FIN");
  const int row = p.row(), col = p.col();
  try {
    p.release();
    FAIL() << "the failing device took the bytes";
  } catch (const rt::Error& e) {
    EXPECT_TRUE(e.canRetry());
    EXPECT_TRUE(e.canIgnore());
    EXPECT_EQ(e.subject(), "LPT1");
  }
  EXPECT_EQ(p.row(), row);
  EXPECT_EQ(p.col(), col);
  EXPECT_THROW(p.close(), rt::Error);  // still failing: still held
  f.pointAt(f.dir.file("paper"));
  p.release();  // the operation tried again
  p.say(2, 0, "OTRO");
  p.close();
  EXPECT_EQ(f.dir.read("paper"), "TICKET\r\nFIN\r\nOTRO");
}

// A failed send given up: the held bytes are dropped, the counters stay, later output goes out.
TEST(PrinterHold, HeldBytesGivenUpAreDropped) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  Linked f;
  f.pointAt("/dev/full");
  rt::Printer p(f.names, f.map());
  p.hold();
  p.say(0, 0, "PERDIDO");
  EXPECT_FALSE(p.ready()) << "held bytes that cannot be sent";
  EXPECT_THROW(p.eject(), rt::Error);
  EXPECT_EQ(p.col(), 7);  // the failed eject left the counters
  p.dropHeld();
  f.pointAt(f.dir.file("paper"));
  EXPECT_TRUE(p.ready());
  p.say(1, 0, "SIGUE");
  p.release();
  EXPECT_EQ(f.dir.read("paper"), "\r\nSIGUE");
}

// In test capture the held bytes reach the capture at the same moments.
TEST(PrinterHold, CaptureSeesHeldBytesWhenTheyAreSent) {
  qbtest::TempDir dir;
  rt::fs::Names names(dir.path(), qbtest::disk());
  rt::Printer p(names, rt::printer::DeviceMap{});
  qbtest::captureDevices(p);
  p.hold();
  p.say(0, 0, "AB");
  p.send("\x1b@");
  EXPECT_EQ(qbtest::captured(p).bytes, "");
  p.release();
  EXPECT_EQ(qbtest::captured(p).bytes, "AB\x1b@");
}

}  // namespace
