// The computation's scan reads the tickets and their lines from their bytes: for a table of
// records whose bytes are odd (serials with leading zeros, left-aligned or broken by a blank,
// serials far apart, close together with a gap or descending, deleted records, another date or
// lottery, stakes not aligned or with a third decimal, a number that is no number), the prizes are
// those of the tables as a field read gives them; the same whatever the parts the tables are read in.
// Over a period of several days: the draw day's prizes alone, wherever its tickets and lines lie.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "fixture.h"
#include "prizes/computation.h"
#include "prizes/drawrecords.h"

namespace prizetest {
namespace {

using namespace rt::literals;

// The table with the index files the fixture keeps in step with it.
bool open(Day& d, const std::string& table) {
  d.s.t.areas().select(41);
  if (table == "SERIALES") return shell::useIndexed(d.s, table, {"SERIALES", "FECHA"});
  return shell::useIndexed(d.s, table, {"DETASERI", "DETAVEND"});
}

// The bytes of `field` of record `recno` of `table` replaced (the indexes kept in step).
void patch(Day& d, const std::string& table, uint32_t recno, const std::string& field, const std::string& bytes) {
  ASSERT_TRUE(open(d, table));
  rt::WorkArea& a = d.s.t.areas().current();
  a.goTo(recno);
  ASSERT_TRUE(a.lock());
  const int pos = a.fieldIndex(field);
  ASSERT_GT(pos, 0);
  size_t at = 1;
  for (int k = 1; k < pos; ++k) at += static_cast<size_t>(a.fieldDef(k).length);
  ASSERT_EQ(bytes.size(), static_cast<size_t>(a.fieldDef(pos).length)) << field;
  std::string rec = a.recordBytes();
  rec.replace(at, bytes.size(), bytes);
  a.setRecordBytes(rec);
  a.unlock();
  a.commit();
  a.close();
  d.s.t.areas().select(1);
}

void deleteRecord(Day& d, const std::string& table, uint32_t recno) {
  ASSERT_TRUE(open(d, table));
  rt::WorkArea& a = d.s.t.areas().current();
  a.goTo(recno);
  ASSERT_TRUE(a.lock());
  a.markDeleted();
  a.unlock();
  a.commit();
  a.close();
  d.s.t.areas().select(1);
}

struct Case {
  const char* name;
  std::function<void(Day&)> change;  // on tickets 1 and 2, whose lines 1 and 4 win with 512 for 1.00
  std::vector<std::string> prizes;
};

const std::string kOne = "1/1/512/1.00/500.00/1/", kTwo = "2/1/512/1.00/500.00/1/";

// The prize of a line of ticket `serial` on 512 for `stake`, as the records give it.
std::string prizeOf512(int serial, double stake) {
  char text[64];
  std::snprintf(text, sizeof text, "%d/1/512/%.2f/%.2f/1/", serial, stake, stake * 500);
  return text;
}

// Tickets 3 to 22, each with two lines on 512 whose stakes run up and down through twenty amounts
// (more than a scan keeps at once), and the prizes of every ticket.
void manyStakes(Day& d) {
  for (int k = 1; k <= 20; ++k) d.ticket({{"512", 0.25 * k}, {"512", 0.25 * (21 - k)}});
}
std::vector<std::string> manyStakesPrizes() {
  std::vector<std::string> p = {kOne, kTwo};
  for (int k = 1; k <= 20; ++k) {
    p.push_back(prizeOf512(k + 2, 0.25 * k));
    p.push_back(prizeOf512(k + 2, 0.25 * (21 - k)));
  }
  return p;
}

std::vector<Case> cases() {
  return {
      {"AsWritten", [](Day&) {}, {kOne, kTwo}},
      {"LineSerialWithLeadingZeros", [](Day& d) { patch(d, "DETASERI", 1, "SERIAL", "00000001"); }, {kOne, kTwo}},
      {"LineSerialLeftAligned", [](Day& d) { patch(d, "DETASERI", 1, "SERIAL", "1       "); }, {kOne, kTwo}},
      {"LineSerialBrokenByABlank", [](Day& d) { patch(d, "DETASERI", 4, "SERIAL", "  2 7   "); }, {kOne, kTwo}},
      {"LineSerialOfNoTicket", [](Day& d) { patch(d, "DETASERI", 4, "SERIAL", "       3"); }, {kOne}},
      {"LineSerialNoNumber", [](Day& d) { patch(d, "DETASERI", 4, "SERIAL", "      x2"); }, {kOne}},
      {"TicketSerialWithLeadingZeros", [](Day& d) { patch(d, "SERIALES", 2, "SERIAL", "00000002"); }, {kOne, kTwo}},
      {"BothSerialsFarApart",
       [](Day& d) {
         patch(d, "SERIALES", 2, "SERIAL", "99999999");
         patch(d, "DETASERI", 4, "SERIAL", "99999999");
       },
       {kOne, "99999999/1/512/1.00/500.00/1/"}},
      {"LineSerialBeforeTheTickets", [](Day& d) { patch(d, "DETASERI", 1, "SERIAL", "       0"); }, {kTwo}},
      // Serials close together but not one after the other, in the walk's order or against it.
      {"TicketSerialsWithAGap",
       [](Day& d) {
         patch(d, "SERIALES", 2, "SERIAL", "       5");
         patch(d, "DETASERI", 4, "SERIAL", "       5");
       },
       {kOne, "5/1/512/1.00/500.00/1/"}},
      {"TicketSerialsDescending",
       [](Day& d) {
         patch(d, "SERIALES", 1, "SERIAL", "       3");
         patch(d, "DETASERI", 1, "SERIAL", "       3");
       },
       {"3/1/512/1.00/500.00/1/", kTwo}},
      // The walk meets ticket 1 once; no ticket 2 is left for line 4.
      {"TheSameSerialTwiceInARow", [](Day& d) { patch(d, "SERIALES", 2, "SERIAL", "       1"); }, {kOne}},
      // The walk meets ticket 1, ticket 2, then ticket 1 again: its lines are counted twice.
      {"ASerialMetAgainLater",
       [](Day& d) {
         d.ticket({{"777", 1.00}});
         patch(d, "SERIALES", 3, "SERIAL", "       1");
       },
       {kOne, kTwo, kOne}},
      {"DeletedLine", [](Day& d) { deleteRecord(d, "DETASERI", 1); }, {kTwo}},
      {"DeletedTicket", [](Day& d) { deleteRecord(d, "SERIALES", 1); }, {kTwo}},
      {"TicketOfAnotherDate", [](Day& d) { patch(d, "SERIALES", 1, "FECHA", "20000101"); }, {kTwo}},
      {"TicketWithABrokenDate", [](Day& d) { patch(d, "SERIALES", 1, "FECHA", "2026 1 1"); }, {kTwo}},
      {"LineOfAnotherLottery", [](Day& d) { patch(d, "DETASERI", 1, "LOTERIA", "AAB"); }, {kTwo}},
      {"LineOfAnotherSign", [](Day& d) { patch(d, "DETASERI", 1, "SIGNO", "3"); }, {kTwo}},
      {"LineOfAModeOfBlanks", [](Day& d) { patch(d, "DETASERI", 1, "TIPO", " "); }, {kTwo}},
      {"NumberThatIsNoNumber", [](Day& d) { patch(d, "DETASERI", 1, "NUMERO", "5\xA5" "2"); }, {kTwo}},
      {"StakeLeftAligned", [](Day& d) { patch(d, "DETASERI", 1, "BOLIVARES", "2.00        "); },
       {"1/1/512/2.00/1000.00/1/", kTwo}},
      {"StakeWithAThirdDecimal", [](Day& d) { patch(d, "DETASERI", 1, "BOLIVARES", "       1.505"); },
       {"1/1/512/1.51/755.00/1/", kTwo}},
      {"ManyStakesOneAfterAnother", manyStakes, manyStakesPrizes()},
      // The same amount in other bytes, before and after its usual ones.
      {"OneStakeInSeveralForms",
       [](Day& d) {
         d.ticket({{"512", 1.00}, {"512", 1.00}});
         patch(d, "DETASERI", 1, "BOLIVARES", "1.00        ");
         patch(d, "DETASERI", 6, "BOLIVARES", "      1.0051");
       },
       {kOne, kTwo, "3/1/512/1.00/500.00/1/", "3/1/512/1.01/505.00/1/"}},
  };
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ScanBytes : public ::testing::TestWithParam<Case> {};

TEST_P(ScanBytes, PrizesAsTheFieldsRead) {
  const Case& c = GetParam();
  Day d;
  d.lottery("AAA");
  d.mode("AAA", "3");
  d.mode("AAA", "2");
  d.ticket({{"512", 1.00}, {"047", 1.00, "3", " ", "1", "BBB"}});
  d.ticket({{"300", 1.00, "3", " ", "1", "BBB"}, {"512", 1.00}});
  c.change(d);
  d.enter("AAA", "512", "", "");
  d.harness().press({rt::key::Enter, rt::key::Esc});
  d.run();
  EXPECT_EQ(d.prizes(), c.prizes) << d.harness().dump();
}

INSTANTIATE_TEST_SUITE_P(OddBytes, ScanBytes, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace prizetest

namespace prizetest {
namespace {

// What a computation leaves: the prize records, the totals, the winners list on the screen.
struct Outcome {
  std::vector<std::string> prizes;
  std::vector<Record> totals, terminals;
  std::string screen;
  int paid = -1, notWon = -1;
};

// A computation of the tables read in `parts` parts: tickets and lines of several kinds spread
// over every part (deleted ones, another date and lottery, odd bytes, a run line, a ticket met
// again at the end of the walk).
Outcome computedInParts(unsigned parts) {
  Day d;
  d.lottery("AAA");
  d.mode("AAA", "3");
  d.ticket({{"512", 1.00}, {"047", 1.00, "3", " ", "1", "BBB"}});
  d.ticket({{"300", 1.00}, {"512", 2.00, "3", " ", "2"}});
  d.ticket({{"512", 1.00}});
  d.ticket({{"51*", 1.00}});
  d.ticket({{"513", 1.00}, {"511", 1.00, "3", " ", "2"}});
  d.ticket({{"512", 1.00}, {"512", 3.00}});
  d.ticket({{"111", 1.00}});
  patch(d, "SERIALES", 3, "FECHA", "20000101");
  patch(d, "SERIALES", 7, "SERIAL", "       1");
  patch(d, "DETASERI", 4, "SERIAL", "00000002");
  patch(d, "DETASERI", 5, "LOTERIA", "AAB");
  patch(d, "DETASERI", 10, "BOLIVARES", "2.00        ");
  deleteRecord(d, "DETASERI", 9);
  prizes::Draw draw = drawOf512(d);
  prizes::ModeEntry& m = draw.modes[0];
  m.up = m.down = true;
  m.approx = {50_bs, 6_bs, 4_bs};
  const prizes::KeptPaid k = prizes::computePrizes(d.s, draw, parts);
  EXPECT_EQ(k.outcome, prizes::Computed::Written);
  Outcome o;
  o.screen = d.harness().dump();
  d.s.t.areas().closeAll();
  o.prizes = d.prizes();
  o.totals = d.records("TOTALES");
  o.terminals = d.records("TOTALCAJ");
  o.paid = k.paid;
  o.notWon = k.notWon;
  return o;
}

// The lines and tickets read in one part or in several give the same winners, prize records and
// totals.
TEST(ScanInParts, TheSameWhateverTheParts) {
  const Outcome one = computedInParts(1);
  EXPECT_EQ(one.prizes, (std::vector<std::string>{
                            "1/1/512/1.00/500.00/1/", "2/1/512/2.00/1000.00/2/", "4/1/511/1.00/50.00/1/",
                            "4/1/512/1.00/500.00/1/", "4/1/513/1.00/50.00/1/", "5/1/513/1.00/50.00/1/", "5/1/511/1.00/50.00/2/", "6/1/512/2.00/1000.00/1/",
                            "1/1/512/1.00/500.00/1/"}))
      << one.screen;
  EXPECT_FALSE(one.totals.empty());
  for (unsigned parts = 2; parts <= 5; ++parts) {
    const Outcome several = computedInParts(parts);
    EXPECT_EQ(several.prizes, one.prizes) << parts;
    EXPECT_EQ(several.totals, one.totals) << parts;
    EXPECT_EQ(several.terminals, one.terminals) << parts;
    EXPECT_EQ(several.screen, one.screen) << parts;
    EXPECT_EQ(several.paid, one.paid) << parts;
    EXPECT_EQ(several.notWon, one.notWon) << parts;
  }
}

}  // namespace
}  // namespace prizetest

namespace prizetest {
namespace {

// A period: a ticket a day for four days before the draw day and four after, each with a line of
// AAA 512 (records and serials in the order of the days), and two tickets on the draw day in the
// middle (serials 5 and 6, lines 5 to 7); then `change`. The draw day's prizes must be those of its
// tickets' lines alone.
struct PeriodCase {
  const char* name;
  std::function<void(Day&)> change;
  std::vector<std::string> prizes;
};

void PrintTo(const PeriodCase& c, std::ostream* os) { *os << c.name; }

const std::string kFive = "5/1/512/1.00/500.00/1/", kSix = "6/1/512/2.00/1000.00/1/";

std::vector<PeriodCase> periodCases() {
  return {
      {"AsSold", [](Day&) {}, {kFive, kSix}},
      // The line of the last day's ticket (record 11) made a line of ticket 5: far from the day's lines.
      {"ALineOfTheDayAtTheEnd", [](Day& d) { patch(d, "DETASERI", 11, "SERIAL", "       5"); }, {kFive, kFive, kSix}},
      // A ticket of the draw day stored after every other (a late one): its serial after theirs.
      {"ALateTicketOfTheDay", [](Day& d) { d.ticket({{"512", 3.00}}, d.today()); },
       {kFive, kSix, "11/1/512/3.00/1500.00/1/"}},
      // A line of the last day's ticket made a line of the first day's: a serial before the day's.
      {"ALineOfAnotherDayBeforeTheDay", [](Day& d) { patch(d, "DETASERI", 11, "SERIAL", "       1"); }, {kFive, kSix}},
      {"NoTicketOfTheDay",
       [](Day& d) {
         patch(d, "SERIALES", 5, "FECHA", "20000101");
         patch(d, "SERIALES", 6, "FECHA", "20000101");
       },
       {}},
  };
}

class ScanPeriod : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(ScanPeriod, TheDrawDaysPrizesAlone) {
  const PeriodCase& c = GetParam();
  Day d;
  d.lottery("AAA");
  d.mode("AAA", "3");
  for (int day = -4; day <= 4; ++day) {
    if (day == 0) {
      d.ticket({{"512", 1.00}});
      d.ticket({{"047", 1.00}, {"512", 2.00}});
    } else {
      d.ticket({{"512", 1.00}}, d.today().plusDays(day));
    }
  }
  c.change(d);
  // the stretches read in three parts (the tables are too small for the size to call for more than one)
  const prizes::KeptPaid k = prizes::computePrizes(d.s, drawOf512(d), 3);
  EXPECT_EQ(k.outcome, prizes::Computed::Written);
  d.s.t.areas().closeAll();
  EXPECT_EQ(d.prizes(), c.prizes);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ScanPeriod, ::testing::ValuesIn(periodCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace prizetest
