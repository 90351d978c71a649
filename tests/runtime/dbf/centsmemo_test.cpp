// Amount fields read as cents through the table of texts met before: the same figures as the
// field's own read for every text, met once or again, after others that share its last bytes, and
// in widths the table serves and widths it does not.
#include "runtime/dbf/centsmemo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rt::dbf {
namespace {

// Reads `record` through the memo twice (the second time from the table when it serves the
// width) and expects what the field's own read gives.
void expectSameTwice(CentsMemo& memo, const CentsField& field, const std::string& record, const std::string& why) {
  const int64_t want = field.wholeCents(record.data());
  EXPECT_EQ(memo.wholeCents(record.data()), want) << why;
  EXPECT_EQ(memo.wholeCents(record.data()), want) << why;
}

// Every byte in every place of the usual texts of many widths, each text read after the plain one
// (so that the table holds the plain one's last bytes when the lead bytes differ) and then the
// plain one again.
TEST(CentsMemo, AgreesWithTheFieldForEveryByteInEveryPlace) {
  for (const std::string base : {"       12.50", "    99999.99", "   100000.00", "        0.25", "          .5",
                                 "    0.25", "  1234.56", "1234567.89", "       12.50  ", "             7.05",
                                 "       -3.75", "    1.234567", "            ", "         123456.78", "  9.99"}) {
    const FieldDef def{"BOLIVARES", 'N', static_cast<int>(base.size()), 2};
    const CentsField field(def, 3);
    CentsMemo memo(def, 3);
    EXPECT_EQ(memo.serves(), base.size() >= 8 && base.size() <= 16) << base;
    const std::string plain = "*20" + base;  // the field at the end of a record
    for (size_t at = 0; at < base.size(); ++at)
      for (int b = 0; b < 256; ++b) {
        std::string record = plain;
        record[3 + at] = static_cast<char>(b);
        const std::string why = base + " " + std::to_string(at) + " " + std::to_string(b);
        expectSameTwice(memo, field, plain, why);
        expectSameTwice(memo, field, record, why);
        expectSameTwice(memo, field, plain, why);
      }
  }
}

// More texts than the table has places: every one still read right, the texts that replaced
// others in the table included, and the misses counted.
TEST(CentsMemo, ManyTextsReplaceEachOtherInTheTable) {
  const FieldDef def{"MONTO_PAGA", 'N', 12, 2};
  const CentsField field(def, 1);
  CentsMemo memo(def, 1);
  std::vector<std::string> records;
  for (int i = 0; i < 5000; ++i) {
    char text[13];
    std::snprintf(text, sizeof text, "%12.2f", i * 0.37);
    records.push_back(std::string(" ") + text);
  }
  for (int round = 0; round < 3; ++round)
    for (const std::string& r : records) ASSERT_EQ(memo.wholeCents(r.data()), field.wholeCents(r.data())) << r;
  EXPECT_GT(memo.takeMisses(), 5000u);
  EXPECT_EQ(memo.takeMisses(), 0u);
  // the same few texts over and over: found in the table
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(memo.wholeCents(records[i % 7].data()), field.wholeCents(records[i % 7].data()));
  EXPECT_LE(memo.takeMisses(), 7u);
}

}  // namespace
}  // namespace rt::dbf
