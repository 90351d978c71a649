// The first sales screen after a power cut: the indexes the cut may have torn (another boot's
// unsynced mark on them) are built again under a window that says so and counts the records read;
// the others are kept as they are, and the screen is put back when the builds end.
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/indexorder/ntx_order.h"
#include "runtime/ntx/format.h"
#include "runtime/ntx/unsyncedmark.h"
#include "screenfixture.h"
#include "shell/rebuildwindow.h"
#include "tests/support/testdisk.h"

namespace salestest {
namespace {

ino_t inodeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The header of the index at `path` marked as a terminal of another boot leaves it when the power
// goes in the middle of its changes.
void markUnsyncedByAnotherBoot(const std::string& path) {
  qbtest::disk().boot = "boot-of-the-sales";
  const std::string mark = rt::ntx::unsyncedMark(qbtest::disk());
  qbtest::disk().boot = "boot-after-the-cut";
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(static_cast<std::streamoff>(rt::ntx::kUnsyncedAt));
  f.write(mark.data(), static_cast<std::streamsize>(mark.size()));
}

TEST(AfterCutWindow, TheTornIndexesAreBuiltAgainUnderAWindowThatCountsTheRecords) {
  SalesScreen w;
  w.lottery("AAA");
  w.mode("AAA", "3");
  w.s.t.areas().closeAll();
  const std::string dir = w.harness().dataDir();
  {
    rt::WorkArea lines(w.s.t.names());  // a few sold lines for the builds to read
    ASSERT_TRUE(lines.open("DETASERI", rt::OpenMode::Shared));
    for (int k = 1; k <= 30; ++k) {
      ASSERT_TRUE(lines.append());
      lines.setField("SERIAL", rt::Value::number(k));
      lines.setField("LOTERIA", rt::Value::text("AAA"));
      lines.unlock();
    }
  }
  const std::vector<std::string> torn = {"DETASERI.NTX", "DETAVEND.NTX"};
  std::vector<ino_t> before;
  for (const std::string& f : torn) {
    before.push_back(inodeOf(dir + "/" + f));
    markUnsyncedByAnotherBoot(dir + "/" + f);
  }
  const ino_t kept = inodeOf(dir + "/SERIALES.NTX");
  ASSERT_NE(kept, 0u);

  std::vector<std::string> seen;  // the window's rows each time the terminal was told
  {
    shell::RebuildsShown shown(w.s);
    rt::indexorder::setRebuildProgress([&, installed = rt::indexorder::rebuildProgress()](
                                           const std::string& file, uint32_t done, uint32_t total, bool failed) {
      installed(file, done, total, failed);
      seen.push_back(w.row(10) + "|" + w.row(11));
    });
    w.openScreen();
  }
  qbtest::disk().boot.reset();
  EXPECT_FALSE(rt::indexorder::rebuildProgress());  // gone with the terminal's window

  for (size_t i = 0; i < torn.size(); ++i) {
    EXPECT_NE(inodeOf(dir + "/" + torn[i]), before[i]) << torn[i];  // built again
    const std::string cause = shell::rebuildCause(torn[i]);
    bool shown = false, counted = false;
    for (const std::string& rows : seen) {
      shown = shown || rows.find(cause) != std::string::npos;
      counted = counted || (rows.find(cause) != std::string::npos &&
                            rows.find(shell::rebuildProgressLine(0, 30)) != std::string::npos);
    }
    EXPECT_TRUE(shown) << torn[i];
    EXPECT_TRUE(counted) << torn[i];
  }
  EXPECT_EQ(inodeOf(dir + "/SERIALES.NTX"), kept);  // not torn: kept
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().find(shell::kRebuildTitle), std::string::npos);
  EXPECT_EQ(seen.back().find("corte de luz"), std::string::npos) << seen.back();  // the screen put back
  // the sales can be found by the indexes built again
  rt::WorkArea& lines = w.s.t.areas().area(sales::area::DETASERI);
  EXPECT_EQ(lines.recCount(), 30u);
}

}  // namespace
}  // namespace salestest
