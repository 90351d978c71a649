// Two real processes adding the same cash line-item codes at the same moment: every code ends up
// on one record, and for each code one terminal writes it and the other is refused.
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "cash/itemstore.h"
#include "cashfixture.h"
#include "tests/support/child.h"

namespace {

constexpr int kCodes = 60;

std::string code(int k) { return "K" + std::string(k < 10 ? "0" : "") + std::to_string(k); }

// One terminal adding every code in turn; the exit status is the number of codes it wrote, or 255
// when a write failed.
int addAll(const std::string& dataDir, int terminal) {
  rt::testing::HarnessOptions o;
  o.dataDir = dataDir;
  rt::testing::Harness h(o);
  shell::Session s{h.terminal(), {}};
  s.t.areas().select(1);
  if (!shell::useIndexed(s, "TAB_RENG", {"TCODIGO", "TDESCRIP"})) return 255;
  int written = 0;
  for (int k = 0; k < kCodes; ++k) {
    const cash::ItemWrite w = cash::addItem(s, {code(k), "TERMINAL " + std::to_string(terminal), "I"});
    if (w == cash::ItemWrite::Failed) return 255;
    written += w == cash::ItemWrite::Written ? 1 : 0;
  }
  s.t.areas().closeAll();
  return written;
}

TEST(TwoTerminals, AddingTheSameCodesAtOnceGivesOneRecordEachAndOneRefusalEach) {
  cashtest::Fixture f;
  const std::string dir = f.h.dataDir();
  int written = 0;
  for (const qbtest::Ending& e : qbtest::atOnce(2, [&](int t) { return addAll(dir, t); })) {
    ASSERT_TRUE(e.exited);
    ASSERT_NE(e.code, 255);
    written += e.code;
  }
  EXPECT_EQ(written, kCodes);  // the rest were refusals

  std::map<std::string, int> perCode;
  for (const auto& r : f.records("TAB_RENG")) ++perCode[r.at("CODIGO").asText()];
  EXPECT_EQ(perCode.size(), static_cast<size_t>(kCodes));
  for (const auto& [c, n] : perCode) EXPECT_EQ(n, 1) << c;

  // The index holds every record once, so a seek finds each code.
  f.s.t.areas().select(1);
  ASSERT_TRUE(shell::useIndexed(f.s, "TAB_RENG", {"TCODIGO"}));
  for (int k = 0; k < kCodes; ++k) EXPECT_TRUE(f.s.t.areas().current().seek(rt::Value::text(code(k)))) << code(k);
  f.s.t.areas().closeAll();
}

}  // namespace
