// The threads kept for the process run the parts of one job side by side, the calling thread
// taking a part itself.
#include "runtime/fs/sidebyside.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The first part, on the calling thread, waits for the second, which a kept thread takes
// meanwhile; then every part has run once.
TEST(SideBySide, APartWaitingForAnotherLetsAKeptThreadTakeIt) {
  std::mutex m;
  std::condition_variable changed;
  std::vector<int> runs(4, 0);
  bool secondRan = false;
  std::thread::id secondOn;
  const bool ran = rt::fs::runOnKeptThreads(4, [&](unsigned part) {
    std::unique_lock<std::mutex> hold(m);
    ++runs[part];
    if (part == 1) {
      secondRan = true;
      secondOn = std::this_thread::get_id();
      changed.notify_all();
    }
    if (part == 0) changed.wait_for(hold, std::chrono::seconds(20), [&] { return secondRan; });
  });
  ASSERT_TRUE(ran);
  EXPECT_TRUE(secondRan);
  EXPECT_NE(secondOn, std::this_thread::get_id());
  EXPECT_EQ(runs, std::vector<int>(4, 1));
}

}  // namespace
