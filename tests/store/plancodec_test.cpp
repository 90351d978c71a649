// The journal lines of a new record: its bytes in hexadecimal, or its differences from the new
// record before it (runs of changed bytes, changes fewer than five bytes apart in one run), each
// line read back to the record it was written from.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/journal.h"
#include "store/plancodec.h"

namespace storetest {
namespace {

// `base` with the bytes at `at` set to `bytes`.
std::string with(std::string base, size_t at, const std::string& bytes) { return base.replace(at, bytes.size(), bytes); }

TEST(PlanCodec, ANewRecordsLineTellsItsBytesOrItsDifferencesFromTheOneBefore) {
  const std::string a20(20, 'a');
  struct Case {
    const char* what;
    uint32_t recno;
    std::string prev;  // none when empty
    std::string after;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"first of a run: every byte", 7, "", std::string("\x00\xff" "Ab", 4), "A T 7 00FF4162\n"},
      {"one byte changed at the start", 1, a20, with(a20, 0, "X"), "A T 1 ~0:58\n"},
      {"changes four bytes apart: one run", 2, a20, with(with(a20, 1, "B"), 5, "C"), "A T 2 ~1:4261616143\n"},
      {"changes five bytes apart: two runs", 3, a20, with(with(a20, 1, "B"), 6, "C"), "A T 3 ~1:42,6:43\n"},
      {"a run across a word's end", 4, a20, with(a20, 7, "XY"), "A T 4 ~7:5859\n"},
      {"the last byte changed", 5, a20, with(a20, 19, "Z"), "A T 5 ~19:5A\n"},
      {"runs in several words", 6, a20, with(with(with(a20, 2, "P"), 10, "QR"), 18, "S"), "A T 6 ~2:50,10:5152,18:53\n"},
      {"every byte changed", 8, std::string(6, 'a'), "bcdefg", "A T 8 ~0:626364656667\n"},
      {"nothing changed", 4294967295u, a20, a20, "A T 4294967295 ~\n"},
  };
  for (const Case& c : cases) {
    std::string out = "before\n";
    store::appendNewLine(out, "T", c.recno, c.after, c.prev.empty() ? nullptr : &c.prev);
    EXPECT_EQ(out, "before\n" + c.line) << c.what;

    // read back after the line of the record before it
    store::JournalContents contents;
    if (!c.prev.empty()) {
      std::string first;
      store::appendNewLine(first, "T", 1, c.prev, nullptr);
      contents.lines.push_back(first.substr(0, first.size() - 1));
    }
    contents.lines.push_back(c.line.substr(0, c.line.size() - 1));
    std::vector<store::JournalWrite> writes;
    ASSERT_TRUE(store::readWrites(contents, writes)) << c.what;
    EXPECT_EQ(writes.back().after, c.after) << c.what;
    EXPECT_EQ(writes.back().recno, c.recno) << c.what;
  }
}

}  // namespace
}  // namespace storetest
