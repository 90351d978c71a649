// What a receipt stores is decided after the confirmation, under its gates: a lottery that closes
// while the list of files waits for the key is not received, and the file stored is the local copy
// as it reads under the gates (changed since its first read by the screen).
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "receivefixture.h"
#include "tests/support/testdisk.h"
#include "runtime/fs/filelock.h"
#include "store/gatelock.h"

namespace exchangetest {
namespace {

using rt::key::Enter;

std::string shownScreen(ReceiveFixture& f) {
  std::string seen;
  for (int r = 0; r < 25; ++r) seen += f.h.shownRowText(r) + "\n";
  return seen;
}

// The diskette listed at 23:49:40, its key pressed after 23:50, the closing time of V: refused.
TEST(ReceiveLate, ALotteryThatClosesWhileTheListWaitsForTheKeyIsNotReceived) {
  ReceiveFixture f;
  f.buildReceivingIndexes();
  f.lottery("V  ", "VALENCIA      \xb3TRIPLE");  // closes at 11:50P
  f.mapDrive('A');
  f.soundFile("A:\\AT001V__.DBF", 1, "V  ", {{3, 456, 1.00}});
  f.h.clock().set(kDay, 23 * 3600 + 49 * 60 + 40);
  rt::Keyboard& kb = f.s.t.keyboard();
  kb.setAbortEnabled(true);
  kb.setAbortHandler([&] { f.h.clock().set(kDay, 23 * 3600 + 50 * 60 + 19); });  // the seller waits
  f.h.press({Enter, rt::key::AltC, Enter});
  f.runUntilWait([&] { exchange::receiveSales(f.s); });
  const std::string seen = shownScreen(f);
  EXPECT_NE(seen.find("su hora de cierre ya pas\xa2"), std::string::npos) << seen;
  EXPECT_TRUE(f.records("SERIALES").empty());
  EXPECT_TRUE(f.records("DETASERI").empty());
  EXPECT_EQ(rt::fs::list(f.s.t.names(), "A:\\AT??????.DBF").size(), 1u);  // left on the diskette
}

// The local copy changed between the screen's read and the store (the store waiting for another
// terminal's receipt meanwhile): the lines stored are those of the copy as read under the gates.
TEST(ReceiveLate, TheFileStoredIsTheCopyAsReadUnderTheGates) {
  ReceiveFixture f;
  f.buildReceivingIndexes();
  f.lottery("V  ", "VALENCIA      \xb3TRIPLE");
  f.mapDrive('A');
  f.soundFile("A:\\AT001V__.DBF", 1, "V  ", {{3, 456, 1.00}});
  // Another terminal's receipt begins as the local copy is put in place: its gate held until the
  // copy has changed.
  std::unique_ptr<store::GateLock> other;
  bool changed = false;
  qbtest::disk().watch = [&](const qbtest::FileChange& c) {
    if (!other && !changed && c.kind == qbtest::ChangeKind::Rename && c.to.find("/RECI") != std::string::npos)
      other = std::make_unique<store::GateLock>(f.h.path("DETASERI.DBF"), store::Gate::Receipt);
  };
  rt::fs::setLockWaitNotice([&](bool waiting) {
    if (!waiting || !other) return;
    for (const auto& e : std::filesystem::directory_iterator(f.h.dataDir())) {
      const std::string name = e.path().filename().string();
      if (name.rfind("RECI", 0) != 0) continue;
      std::filesystem::remove(e.path());
      f.soundFile(name, 1, "V  ", {{3, 457, 1.00}});
      changed = true;
    }
    other.reset();
  });
  f.receive();
  rt::fs::setLockWaitNotice(nullptr);
  qbtest::disk().watch = nullptr;
  ASSERT_TRUE(changed);
  const std::vector<Record> lines = f.records("DETASERI");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(text(lines[0], "NUMERO"), "457");
}

}  // namespace
}  // namespace exchangetest
