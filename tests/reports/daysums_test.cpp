// The day totals' sums read straight from the tables: the same figures however many parts read
// them, with deleted records, other dates and lists, amounts of odd texts (signs, blanks, large,
// finer than cents), modes whose limit is known only once read, one lottery alone, tables of 0
// and 1 records, stretches of amounts all different and of the same few, keys of the highest
// bytes and many keys, a table cut short after its open; and one day of a long period, its records
// together in the middle of the file or near its start, some of them also at its start or its
// end, or deleted, or one more appended by another terminal after the tables' open.
#include "reports/daysums.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "reports/daytotals.h"
#include "runtime/indexorder/ntx_order.h"
#include "runtime/value/error.h"
#include "runtime/value/number.h"
#include "shell/indexedopen.h"
#include "tests/reports/reportsfixture.h"
#include "tests/support/child.h"

namespace {

using namespace reportstest;
using namespace rt::literals;

const rt::Date kDay = ymd(2026, 1, 2);

class DaySums : public Fixture, public ::testing::Test {
 public:
  DaySums() { buildIndexFiles({"NUM_JUGA", "TIPOLOTE", "TODO_POR", "GANADOR3", "NGANADOR"}); }
  void mode(const std::string& code, const std::string& tipo) {
    add("TIPOLOTE", {"TIPOLOTE"}, {{"LOTERIA", T(code)}, {"TIPO", T(tipo)}, {"NOMBRE", T("MODO")}});
  }
  void limit(const std::string& code, const std::string& tipo, double normal) {
    add("TODO_POR", {"TODO_POR"}, {{"LOTERIA", T(code)}, {"TIPO", T(tipo)}, {"SIGNO", T(" ")}, {"BOLIVARES2", N(normal)}});
  }
  // A sold amount; `text`, when given, replaces the bytes of its BOLIVARES field.
  void sold(const std::string& code, const std::string& tipo, double bs, const std::string& text = "",
            const std::string& list = "2", rt::Date d = kDay) {
    add("NUM_JUGA", {"NUM_JUGA"},
        {{"FECHA", D(d)}, {"NO_LISTA", T(list)}, {"LOTERIA", T(code)}, {"TIPO", T(tipo)}, {"NUMERO", N(1, 0)},
         {"SIGNO", T(" ")}, {"BOLIVARES", N(bs)}});
    if (!text.empty()) changeLast("NUM_JUGA", "BOLIVARES", text);
  }
  void prize(const std::string& code, const std::string& tipo, double amount, const std::string& text = "",
             rt::Date d = kDay) {
    add("GANADORE", {"GANADOR3"},
        {{"FECHA", D(d)}, {"NO_LISTA", T("2")}, {"SERIAL", N(1, 0)}, {"LOTERIA", T(code)}, {"TIPO", T(tipo)},
         {"SIGNO", T(" ")}, {"MONTO_PAGA", N(amount)}});
    if (!text.empty()) changeLast("GANADORE", "MONTO_PAGA", text);
  }
  // The last record of `table`: the bytes of `field` replaced by `text`, or marked deleted ("*").
  void changeLast(const std::string& table, const std::string& field, const std::string& text) {
    rt::WorkArea a(s.t.names());
    ASSERT_TRUE(a.open(table, rt::OpenMode::Shared));
    a.goTo(a.recCount());
    a.waitLock();
    if (text == "*") {
      a.markDeleted();
    } else {
      std::string bytes = a.recordBytes();
      size_t at = 1;
      const int pos = a.fieldIndex(field);
      for (int i = 1; i < pos; ++i) at += static_cast<size_t>(a.fieldDef(i).length);
      ASSERT_EQ(text.size(), static_cast<size_t>(a.fieldDef(pos).length));
      bytes.replace(at, text.size(), text);
      a.setRecordBytes(bytes);
    }
    a.unlock();
    a.close();
  }
  // Five times over: every kind of record of a day, so that every part of a scan meets them.
  void mixedDay() {
    mode("AAA", "2");
    mode("AAA", "3");
    mode("BBB", "3");
    limit("AAA", "2", 50);
    limit("AAA", "3", 100);
    limit("CCC", "3", 5);  // a mode no TIPOLOTE record names
    for (int i = 0; i < 5; ++i) {
      sold("AAA", "3", 150);
      sold("AAA", "3", 30);
      sold("AAA", "2", 20);
      sold("BBB", "3", 10);
      sold("CCC", "3", 7);
      sold("AAA", "3", 80, "", "1");
      sold("AAA", "3", 999, "", "2", kDay.plusDays(1));
      sold("AAA", "3", 500);
      changeLast("NUM_JUGA", "", "*");
      sold("AAA", "3", 0, "    1.234567");
      sold("CCC", "3", 0, "    9.876543");
      sold("BBB", "3", 0, "       -3.75");
      sold("BBB", "3", 0, "            ");
      sold("BBB", "3", 0, "        7.5 ");
      sold("AAA", "2", 0, " 12345678.99");
      sold("AAA", "2", 0, "    99999.99");
      sold("AAA", "2", 0, "   100000.00");
      prize("AAA", "3", 50);
      prize("AAA", "3", 20);
      prize("AAA", "3", 0, "    0.333333");
      prize("AAA", "3", 1000);
      changeLast("GANADORE", "", "*");
      prize("AAA", "3", 1000, "", kDay.plusDays(1));
      prize("BBB", "3", 10);
    }
  }
  std::vector<std::pair<std::string, reports::ModeSums>> sold(unsigned parts, const std::string& one = "") {
    EXPECT_TRUE(reports::openDayTotalTables(s));
    rt::WorkAreas& areas = s.t.areas();
    reports::ScanBuffers buffers;
    auto sums = reports::sumSold(areas.area(reports::dayarea::NUM_JUGA), areas.area(reports::dayarea::TODO_POR),
                                 areas.area(reports::dayarea::TIPOLOTE), kDay, one, buffers, parts);
    areas.closeAll();
    return sums;
  }
  std::map<std::string, rt::Money> prizes(unsigned parts) {
    EXPECT_TRUE(reports::openDayTotalTables(s));
    reports::ScanBuffers buffers;
    auto sums = reports::sumPrizes(s.t.areas().area(reports::dayarea::GANADORE), kDay, buffers, parts);
    s.t.areas().closeAll();
    return sums;
  }
};

// The sums of one key, or a gross of -1 when the key has none.
reports::ModeSums of(const std::vector<std::pair<std::string, reports::ModeSums>>& sums, const std::string& key) {
  for (const auto& [k, m] : sums)
    if (k == key) return m;
  return {-1_bs, -1_bs};
}

void expectSame(const std::vector<std::pair<std::string, reports::ModeSums>>& a,
                const std::vector<std::pair<std::string, reports::ModeSums>>& b, unsigned parts) {
  ASSERT_EQ(a.size(), b.size()) << parts;
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].first, b[i].first) << parts;
    EXPECT_EQ(a[i].second.gross, b[i].second.gross) << parts << " " << a[i].first;  // to the last bit
    EXPECT_EQ(a[i].second.excess, b[i].second.excess) << parts << " " << a[i].first;
  }
}

TEST_F(DaySums, TheSoldFiguresOfEveryKeyAreTheSameWhateverTheParts) {
  mixedDay();
  const auto one = sold(1);
  std::vector<std::string> keys;
  for (const auto& [k, m] : one) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"1AAA3", "2AAA2", "2AAA3", "2BBB3", "2CCC3"}));
  // An amount written finer than cents counts at its nearest cent (1.234567 as 1.23).
  EXPECT_EQ(of(one, "2AAA3").gross, 5 * (150_bs + 30_bs + 1.23_bs));
  EXPECT_EQ(of(one, "2AAA3").excess, 5 * 50_bs);
  EXPECT_EQ(of(one, "1AAA3").gross, 5 * 80_bs);
  EXPECT_EQ(of(one, "1AAA3").excess, 0_bs);
  EXPECT_EQ(of(one, "2AAA2").gross, 5 * (20_bs + 12345678.99_bs + 99999.99_bs + 100000.00_bs));
  EXPECT_EQ(of(one, "2AAA2").excess, 5 * (12345628.99_bs + 99949.99_bs + 99950.00_bs));
  EXPECT_EQ(of(one, "2BBB3").gross, 5 * (10_bs - 3.75_bs + 7.50_bs));  // no limit: all of it is excess
  EXPECT_EQ(of(one, "2BBB3").excess, 5 * (10_bs + 7.50_bs));
  EXPECT_EQ(of(one, "2CCC3").gross, 5 * (7_bs + 9.88_bs));
  EXPECT_EQ(of(one, "2CCC3").excess, 5 * (2_bs + 4.88_bs));
  for (unsigned parts = 2; parts <= 6; ++parts) expectSame(sold(parts), one, parts);
}

TEST_F(DaySums, OneLotteryKeepsItsSalesListAlone) {
  mixedDay();
  const auto one = sold(1, "AAA");
  ASSERT_EQ(one.size(), 2u);
  EXPECT_EQ(one[0].first, "2AAA2");
  EXPECT_EQ(one[1].first, "2AAA3");
  EXPECT_EQ(one[1].second.gross, 5 * (150_bs + 30_bs + 1.23_bs));
  for (unsigned parts = 2; parts <= 4; ++parts) expectSame(sold(parts, "AAA"), one, parts);
}

TEST_F(DaySums, ThePrizesOfEveryKeyAreTheSameWhateverTheParts) {
  mixedDay();
  const auto one = prizes(1);
  ASSERT_EQ(one.size(), 2u);
  EXPECT_EQ(one.at("AAA3"), 5 * (50_bs + 20_bs + 0.33_bs));
  EXPECT_EQ(one.at("BBB3"), 5 * 10_bs);
  for (unsigned parts = 2; parts <= 6; ++parts) EXPECT_EQ(prizes(parts), one) << parts;
}

TEST_F(DaySums, TablesOfNoRecordAndOfOneRecord) {
  mode("AAA", "3");
  limit("AAA", "3", 100);
  for (unsigned parts = 1; parts <= 3; ++parts) {
    EXPECT_TRUE(sold(parts).empty()) << parts;
    EXPECT_TRUE(prizes(parts).empty()) << parts;
  }
  sold("AAA", "3", 120);
  prize("AAA", "3", 60);
  for (unsigned parts = 1; parts <= 3; ++parts) {
    const auto sums = sold(parts);
    ASSERT_EQ(sums.size(), 1u) << parts;
    EXPECT_EQ(sums[0].first, "2AAA3");
    EXPECT_EQ(sums[0].second.gross, 120_bs);
    EXPECT_EQ(sums[0].second.excess, 20_bs);
    EXPECT_EQ(prizes(parts), (std::map<std::string, rt::Money>{{"AAA3", 60_bs}})) << parts;
  }
}

// Stretches of amounts all different (the table of texts met before finds few of them) between
// stretches of the same few amounts, longer than a read: the same sums, to the cent, as added up
// here, whatever the parts.
TEST_F(DaySums, AmountsAllDifferentAndAmountsRepeatedGiveTheSameSums) {
  mode("AAA", "3");
  limit("AAA", "3", 100);
  int64_t gross = 0, excess = 0, paid = 0;
  {
    // appended in one open each, the indexes made again afterwards
    rt::WorkArea numJuga(s.t.names()), ganadore(s.t.names());
    ASSERT_TRUE(numJuga.open("NUM_JUGA", rt::OpenMode::Exclusive));
    ASSERT_TRUE(ganadore.open("GANADORE", rt::OpenMode::Exclusive));
    for (int i = 0; i < 24000; ++i) {
      const int64_t cents = (i / 8000) % 2 == 0 ? 1 + static_cast<int64_t>(i) * 37 % 2000000 : 500 * (1 + i % 5) + 9950;
      const rt::Value amount = N(static_cast<double>(cents) / 100);
      numJuga.append();
      for (const auto& [field, value] : qbtest::Fields{{"FECHA", D(kDay)}, {"NO_LISTA", T("2")}, {"LOTERIA", T("AAA")},
                                               {"TIPO", T("3")}, {"NUMERO", N(1, 0)}, {"SIGNO", T(" ")},
                                               {"BOLIVARES", amount}})
        numJuga.setField(field, value);
      gross += cents;
      excess += std::max<int64_t>(cents - 10000, 0);
      if (i % 8 == 0) {
        ganadore.append();
        for (const auto& [field, value] : qbtest::Fields{{"FECHA", D(kDay)}, {"NO_LISTA", T("2")}, {"SERIAL", N(1, 0)},
                                                 {"LOTERIA", T("AAA")}, {"TIPO", T("3")}, {"SIGNO", T(" ")},
                                                 {"MONTO_PAGA", amount}})
          ganadore.setField(field, value);
        paid += cents;
      }
    }
  }
  buildIndexFiles({"NUM_JUGA", "GANADOR3"});
  for (unsigned parts = 1; parts <= 3; ++parts) {
    const auto sums = sold(parts);
    ASSERT_EQ(sums.size(), 1u) << parts;
    EXPECT_EQ(sums[0].second.gross, rt::Money::ofCents(gross)) << parts;
    EXPECT_EQ(sums[0].second.excess, rt::Money::ofCents(excess)) << parts;
    EXPECT_EQ(prizes(parts), (std::map<std::string, rt::Money>{{"AAA3", rt::Money::ofCents(paid)}})) << parts;
  }
}

// Keys of the highest bytes (a damaged list, lottery and mode of all ones) beside the usual ones,
// and more keys than the tables of a part first hold: each key its own sums.
TEST_F(DaySums, KeysOfTheHighestBytesAndManyKeys) {
  const std::string high(3, '\xff');
  sold(high, "\xff", 12.5, "", "\xff");
  sold("AAA", "3", 7);
  sold(high, "\xff", 1, "", "\xff");
  prize(high, "\xff", 3);
  prize("AAA", "3", 4);
  for (int i = 0; i < 400; ++i) {
    const std::string code = {'L', static_cast<char>('A' + i / 20), static_cast<char>('A' + i % 20)};
    sold(code, "3", 1 + i);
    prize(code, "2", 2 + i);
  }
  for (unsigned parts = 1; parts <= 3; ++parts) {
    const auto sums = sold(parts);
    ASSERT_EQ(sums.size(), 402u) << parts;
    EXPECT_EQ(of(sums, "\xff" + high + "\xff").gross, 13.50_bs) << parts;
    EXPECT_EQ(of(sums, "2AAA3").gross, 7_bs) << parts;
    EXPECT_EQ(of(sums, "2LAA3").gross, 1_bs) << parts;
    EXPECT_EQ(of(sums, "2LTT3").gross, 400_bs) << parts;
    const auto paid = prizes(parts);
    ASSERT_EQ(paid.size(), 402u) << parts;
    EXPECT_EQ(paid.at(high + "\xff"), 3_bs) << parts;
    EXPECT_EQ(paid.at("AAA3"), 4_bs) << parts;
    EXPECT_EQ(paid.at("LTT2"), 401_bs) << parts;
  }
}

// The sold amounts' table cut short by another hand after the day totals opened it: the error
// of a damaged table (the caller shows it), whatever the parts, and nothing else.
TEST_F(DaySums, ATableCutShortAfterItsOpenGivesTheDamagedTableError) {
  mixedDay();
  for (unsigned parts : {1u, 3u}) {
    ASSERT_TRUE(reports::openDayTotalTables(s));
    rt::WorkAreas& areas = s.t.areas();
    rt::WorkArea& numJuga = areas.area(reports::dayarea::NUM_JUGA);
    const std::string path = numJuga.path();
    std::string whole;
    {
      std::ifstream in(path, std::ios::binary);
      whole.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(whole.size() / 2)), 0);
    reports::ScanBuffers buffers;
    try {
      reports::sumSold(numJuga, areas.area(reports::dayarea::TODO_POR), areas.area(reports::dayarea::TIPOLOTE), kDay,
                       "", buffers, parts);
      ADD_FAILURE() << "no error " << parts;
    } catch (const rt::Error& e) {
      EXPECT_NE(e.description().find("registro ilegible"), std::string::npos) << e.description();
    }
    areas.closeAll();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << whole;  // as it was
  }
}

// One day of a period of 30 days of 700 sold amounts and 700 prizes each, the day's records
// together in the middle of the tables, as sales leave them, or near their start (the period's
// fourth day); and some more of that day's records at the very start of the tables, at their very
// end (received late), or deleted among the others.
struct PeriodLayout {
  const char* name;
  bool early, late, deleted;
  int first = -15;  // the period's first day, counted from the day summed
};
void PrintTo(const PeriodLayout& l, std::ostream* os) { *os << l.name; }

class DaySumsPeriod : public DaySums, public ::testing::WithParamInterface<PeriodLayout> {
 public:
  struct Amount {
    int day;  // days after kDay
    std::string lottery, mode;
    double bs;
  };
  // The period's rows, in the order they are appended.
  std::vector<Amount> rows() const {
    const PeriodLayout& l = GetParam();
    std::vector<Amount> out;
    auto extra = [&](const char* lottery, double bs) {
      for (int k = 0; k < 5; ++k) out.push_back({0, lottery, k % 2 ? "3" : "2", bs + k});
    };
    if (l.early) extra("AAA", 7);
    for (int day = l.first; day < l.first + 30; ++day)
      for (int k = 0; k < 700; ++k)
        out.push_back({day, k % 2 ? "AAA" : "BBB", k % 3 ? "3" : "2", 0.25 * (1 + (k + day + 20) % 9)});
    if (l.late) extra("BBB", 3);
    return out;
  }
  // Appends the rows to NUM_JUGA and GANADORE in one batch each, through their index files, then
  // deletes, when asked, three sold amounts and three prizes of the day in the middle of the period.
  void fill() {
    const std::vector<Amount> all = rows();
    for (const bool prizeTable : {false, true}) {
      rt::WorkAreas& areas = s.t.areas();
      areas.select(40);
      ASSERT_TRUE(shell::useIndexed(s, prizeTable ? "GANADORE" : "NUM_JUGA", {prizeTable ? "GANADOR3" : "NUM_JUGA"}));
      rt::WorkArea& a = areas.current();
      std::vector<std::string> records;
      for (const Amount& r : all)
        records.push_back(a.recordWith({{"FECHA", D(kDay.plusDays(r.day))}, {"NO_LISTA", T("2")}, {"LOTERIA", T(r.lottery)},
                                        {"TIPO", T(r.mode)}, {"SIGNO", T(" ")},
                                        {prizeTable ? "MONTO_PAGA" : "BOLIVARES", N(r.bs)}}));
      ASSERT_GT(a.appendRecords(records), 0u);
      if (GetParam().deleted) {
        const uint32_t middle = (GetParam().early ? 5 : 0) - GetParam().first * 700 + 350;
        for (uint32_t recno : {middle, middle + 1, middle + 2}) {
          a.goTo(recno);
          ASSERT_TRUE(a.lock());
          a.markDeleted();
          a.unlock();
          deleted_.insert(recno - 1);
        }
      }
      a.close();
      areas.select(1);
    }
  }
  // The gross (excess: no limit, the same) of every list, lottery and mode of the day, and the
  // prizes of every lottery and mode, from the rows.
  std::map<std::string, rt::Money> expected(bool prizeTable, const std::string& one = "") const {
    std::map<std::string, rt::Money> out;
    const std::vector<Amount> all = rows();
    for (size_t i = 0; i < all.size(); ++i) {
      const Amount& r = all[i];
      if (r.day != 0 || deleted_.count(i) || (!one.empty() && r.lottery != one)) continue;
      out[(prizeTable ? "" : "2") + r.lottery + r.mode] += rt::Money::nearest(r.bs);
    }
    return out;
  }

 private:
  std::set<size_t> deleted_;
};

TEST_P(DaySumsPeriod, TheDayIsSummedWhereverItsRecordsLie) {
  fill();
  for (unsigned parts : {0u, 1u, 3u}) {
    for (const std::string one : {"", "AAA"}) {
      std::map<std::string, rt::Money> got;
      for (const auto& [key, m] : sold(parts, one)) {
        EXPECT_EQ(m.excess, m.gross) << key;
        got[key] = m.gross;
      }
      EXPECT_EQ(got, expected(false, one)) << parts << " " << one;
    }
    EXPECT_EQ(prizes(parts), expected(true)) << parts;
  }
}

// Another terminal (a process of its own) appends one more sold amount of the day, with its keys,
// after the tables are open and before their sums: the sums have it, wherever the day's other
// records lie.
TEST_P(DaySumsPeriod, ARecordAnotherTerminalAppendsAfterTheOpenIsSummed) {
  fill();
  ASSERT_TRUE(reports::openDayTotalTables(s));
  const qbtest::Ending other = qbtest::Child([&] {
    rt::WorkArea b(s.t.names());
    if (!b.open("NUM_JUGA", rt::OpenMode::Shared)) return 1;
    b.addOrder(rt::indexorder::NtxOrder::open(b, s.t.names(), "NUM_JUGA", rt::expr::Functions::standard()));
    if (!b.append()) return 2;
    b.setField("FECHA", D(kDay));
    b.setField("NO_LISTA", T("2"));
    b.setField("LOTERIA", T("BBB"));
    b.setField("TIPO", T("3"));
    b.setField("SIGNO", T(" "));
    b.setField("BOLIVARES", N(4.25));
    b.close();
    return 0;
  }).wait();
  ASSERT_TRUE(other.exited && other.code == 0);
  rt::WorkAreas& areas = s.t.areas();
  reports::ScanBuffers buffers;
  std::map<std::string, rt::Money> got;
  for (const auto& [key, m] : reports::sumSold(areas.area(reports::dayarea::NUM_JUGA), areas.area(reports::dayarea::TODO_POR),
                                               areas.area(reports::dayarea::TIPOLOTE), kDay, "", buffers))
    got[key] = m.gross;
  areas.closeAll();
  std::map<std::string, rt::Money> want = expected(false);
  want["2BBB3"] += 4.25_bs;
  EXPECT_EQ(got, want);
}

INSTANTIATE_TEST_SUITE_P(Layouts, DaySumsPeriod,
                         ::testing::Values(PeriodLayout{"Together", false, false, false},
                                           PeriodLayout{"AlsoAtTheStart", true, false, false},
                                           PeriodLayout{"AlsoAtTheEnd", false, true, false},
                                           PeriodLayout{"SomeDeleted", false, false, true},
                                           PeriodLayout{"NearTheStart", false, false, false, -3},
                                           PeriodLayout{"NearTheStartAlsoAtTheStart", true, false, false, -3},
                                           PeriodLayout{"NearTheStartAlsoAtTheEnd", false, true, false, -3},
                                           PeriodLayout{"NearTheStartSomeDeleted", false, false, true, -3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
