// The draw date's tickets gathered by parts read at once into stretches of one list and closed up
// give the same walk as every ticket added in record order on one thread: for a table of serials (in a run, with gaps, repeated within a part and across the
// end of one part and the start of the next, descending, not whole, far apart), parts cut anywhere
// (empty ones too), and records of each part that are no ticket of the date, the same tickets in
// the same order, the same least and greatest serial, the same places found for every serial
// and the same times.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "prizes/serialindex.h"

namespace prizetest {
namespace {

using prizes::Tickets;

// A record of a part: a ticket of the date (its serial and hour), or a record that is none.
struct Rec {
  bool ticket;
  double serial;
  std::string hora;
};

Rec t(double serial, std::string hora = "10:15:00AM") { return {true, serial, std::move(hora)}; }
Rec other() { return {false, 0, ""}; }

struct Case {
  const char* name;
  std::vector<std::vector<Rec>> parts;
};

void expectSame(const Tickets& added, const Tickets& gathered, const std::vector<double>& asked) {
  ASSERT_EQ(added.size(), gathered.size());
  EXPECT_EQ(added.least(), gathered.least());
  EXPECT_EQ(added.most(), gathered.most());
  for (size_t i = 0; i < added.size(); ++i) {
    EXPECT_EQ(added[i].serial, gathered[i].serial) << "ticket " << i;
    std::array<char, 6> a{}, b{};
    EXPECT_EQ(added.time(added[i], a), gathered.time(gathered[i], b)) << "ticket " << i;
  }
  for (double serial : asked) {
    std::vector<int32_t> places, placesGathered;
    for (int32_t at = added.first(serial); at >= 0; at = added.next(at)) places.push_back(at);
    for (int32_t at = gathered.first(serial); at >= 0; at = gathered.next(at)) placesGathered.push_back(at);
    EXPECT_EQ(places, placesGathered) << "serial " << serial;
  }
}

TEST(TicketParts, GatheredInStretchesAsAddedInRecordOrder) {
  const std::vector<Case> cases = {
      {"one part in a run", {{t(1), t(2), t(3)}}},
      {"parts in a run", {{t(1), t(2)}, {t(3), t(4)}, {t(5)}}},
      {"records that are no ticket", {{other(), t(7), other()}, {t(8), other(), other()}, {other(), t(9)}}},
      {"an empty part", {{t(1), t(2)}, {other(), other()}, {t(3)}}},
      {"no part with a ticket", {{other()}, {other(), other()}}},
      {"no record", {{}, {}}},
      {"a ticket again within a part", {{t(4), t(4), t(5), t(5), t(5)}, {t(6)}}},
      {"a ticket again across parts", {{t(4), t(5)}, {t(5), t(6)}, {t(6)}, {t(6), t(7)}}},
      {"again after an empty part", {{t(4), t(5)}, {other()}, {t(5), t(6)}}},
      {"a gap", {{t(1), t(2)}, {t(4), t(5)}}},
      {"a gap across parts", {{t(1), t(2)}, {t(3)}, {t(9)}}},
      {"a serial met again later", {{t(1), t(2)}, {t(1), t(3)}, {t(2)}}},
      {"descending", {{t(9), t(8)}, {t(7), t(3)}}},
      {"not whole", {{t(1.5), t(2)}, {t(3), t(3.25)}}},
      {"far apart", {{t(1), t(900000000)}, {t(5), t(1e14)}}},
      {"hours shorter than the field", {{t(1, "10:15"), t(2, "9:0")}, {t(3, "")}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // every ticket added in record order
    Tickets added;
    std::vector<size_t> starts{0};
    std::vector<double> asked{0, -1, 1e15};
    for (const std::vector<Rec>& part : c.parts) {
      for (const Rec& r : part)
        if (r.ticket) {
          added.add(r.serial, r.hora);
          asked.push_back(r.serial);
          asked.push_back(r.serial + 1);
        }
      starts.push_back(starts.back() + part.size());
    }
    added.index();
    // the same gathered in stretches, the parts filled in any order
    Tickets gathered;
    Tickets::Parts parts(gathered, starts);
    for (size_t p = c.parts.size(); p-- > 0;)
      for (const Rec& r : c.parts[p])
        if (r.ticket) {
          ASSERT_TRUE(parts.add(p, r.serial, r.hora));
        }
    parts.close();
    gathered.index();
    expectSame(added, gathered, asked);
    // the same gathered run by run, each part's records in two runs (a run goes on from the last)
    Tickets byRuns;
    Tickets::Parts runs(byRuns, starts);
    for (size_t p = c.parts.size(); p-- > 0;) {
      const size_t half = c.parts[p].size() / 2;
      for (const auto& [from, to] : {std::pair<size_t, size_t>{0, half}, {half, c.parts[p].size()}}) {
        Tickets::Parts::Run run(runs, p);
        for (size_t k = from; k < to; ++k)
          if (const Rec& r = c.parts[p][k]; r.ticket) {
            ASSERT_TRUE(run.add(r.serial, r.hora));
          }
      }
    }
    runs.close();
    byRuns.index();
    expectSame(added, byRuns, asked);
  }
}

// A part never writes past its stretch: more tickets than it has records is refused.
TEST(TicketParts, APartWithMoreTicketsThanRecordsIsRefused) {
  Tickets gathered;
  Tickets::Parts parts(gathered, {0, 2, 3});
  EXPECT_TRUE(parts.add(0, 1, "10:00:00AM"));
  EXPECT_TRUE(parts.add(0, 2, "10:00:00AM"));
  EXPECT_TRUE(parts.add(0, 2, "10:00:00AM"));  // the same ticket again takes no place
  EXPECT_FALSE(parts.add(0, 3, "10:00:00AM"));
  EXPECT_TRUE(parts.add(1, 4, "10:00:00AM"));
  EXPECT_FALSE(parts.add(1, 5, "10:00:00AM"));
  {
    Tickets::Parts::Run run(parts, 1);
    EXPECT_TRUE(run.add(4, "10:00:00AM"));  // the part's last ticket again
    EXPECT_FALSE(run.add(6, "10:00:00AM"));
  }
  parts.close();
  gathered.index();
  ASSERT_EQ(gathered.size(), 3u);
  EXPECT_EQ(gathered[2].serial, 4);
}

}  // namespace
}  // namespace prizetest
