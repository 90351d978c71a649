// A ticket's held output: it reaches the printer before every key wait (the print pause, the error
// box), in one piece and in order; a failed send is sent once when retried and given up when ignored.
#include "shell/ticketprinter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "runtime/terminal/terminal.h"
#include "shell/session.h"
#include "tests/shell/hookedbackend.h"
#include "tests/shell/tempdir.h"

namespace {

using shell::Session;
using shell::testsupport::HookedBackend;
using shell::ticket::Output;

// A terminal whose LPT1 is a link the test points at a failing device or at a file.
struct LinkedPrinter {
  shell::testsupport::TempDir dir;
  rt::VirtualClock clock;
  HookedBackend* keys = nullptr;
  std::unique_ptr<rt::Terminal> terminal;
  std::string link = dir.file("lp0");

  LinkedPrinter() {
    auto backend = std::make_unique<HookedBackend>(clock);
    keys = backend.get();
    rt::printer::DeviceMap map;
    map.set("LPT1", link);
    terminal = std::make_unique<rt::Terminal>(clock, dir.path(), std::move(backend), map);
  }
  void pointAt(const std::string& target) {
    std::remove(link.c_str());
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  }
  std::string paper() const { return dir.read("paper"); }
};

TEST(TicketOutput, HeldBytesReachThePrinterBeforeThePauseWaits) {
  LinkedPrinter f;
  f.pointAt(f.dir.file("paper"));
  Session s{*f.terminal, {}};
  std::string atPause = "(no wait)";
  f.keys->beforePoll = [&] { atPause = f.paper(); };
  Output out(s);
  out.device(true);
  out.hold();
  out.at(0, 0, "UNO");
  out.next(0, "DOS");
  EXPECT_EQ(f.paper(), "");
  out.pause();
  EXPECT_EQ(atPause, "UNO\r\nDOS");
  out.next(0, "TRES");
  EXPECT_EQ(f.paper(), "UNO\r\nDOS") << "held again after the pause";
  out.device(false);
  EXPECT_EQ(f.paper(), "UNO\r\nDOS\r\nTRES");
  EXPECT_TRUE(out.ok());
}

TEST(TicketOutput, ARetriedSendPrintsTheTicketOnce) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  LinkedPrinter f;
  f.pointAt("/dev/full");
  Session s{*f.terminal, {}};
  f.keys->beforePoll = [&] { f.pointAt(f.dir.file("paper")); };  // the paper put in while the box shows
  f.keys->pushKey('R');                                       // Reintentar
  Output out(s);
  out.device(true);
  out.hold();
  out.at(0, 0, "TICKET");
  out.next(0, "FIN");
  out.device(false);
  EXPECT_EQ(f.paper(), "TICKET\r\nFIN");
  EXPECT_TRUE(out.ok());
  EXPECT_EQ(f.keys->scriptLeft(), 0u);
}

TEST(TicketOutput, AnIgnoredSendGivesUpTheHeldBytesAndTheOutputGoesOn) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  LinkedPrinter f;
  f.pointAt("/dev/full");
  Session s{*f.terminal, {}};
  f.keys->pushKey('I');  // Ignorar
  Output out(s);
  out.device(true);
  out.hold();
  out.at(0, 0, "PERDIDO");
  out.device(false);
  EXPECT_FALSE(out.ok());
  f.pointAt(f.dir.file("paper"));
  out.device(true);
  out.next(0, "SIGUE");
  out.device(false);
  EXPECT_EQ(f.paper(), "\r\nSIGUE");
}

}  // namespace
