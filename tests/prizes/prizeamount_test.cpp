// The prize of a stake: stake × payout ÷ unit to the cent, with the amounts read from the game
// parameters' fields as whole cents. Held against the same rule worked on the numbers the fields
// read as (the way the computation priced prizes before it took amounts in cents), over a grid of
// stakes, payouts and units that includes odd ones: units of a cent, payouts with cents.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "prizes/drawrecords.h"
#include "prizes/prizebound.h"
#include "runtime/dbf/codec.h"
#include "runtime/value/number.h"
#include "tests/prizes/fixture.h"

namespace {

// The rule over numbers: each turned into cents, then the same integer quotient.
int64_t prizeOfNumbers(double stake, double payout, double unit) {
  const int64_t den = rt::toCents(unit);
  if (den == 0) return 0;
  __int128 num = static_cast<__int128>(rt::toCents(stake)) * rt::toCents(payout);
  __int128 d = den;
  if (d < 0) {
    d = -d;
    num = -num;
  }
  const __int128 q = num >= 0 ? (2 * num + d) / (2 * d) : -((2 * -num + d - 1) / (2 * d));
  return static_cast<int64_t>(q);
}

// A field's text read both ways: as the number a value read gives, and as the amount in cents.
struct Read {
  double number;
  rt::Money amount;
};
Read readField(const std::string& text, int width, int decimals) {
  rt::dbf::FieldDef f;
  f.name = "X";
  f.type = 'N';
  f.length = width;
  f.decimals = decimals;
  const std::string raw = std::string(static_cast<size_t>(std::max(0, width - static_cast<int>(text.size()))), ' ') + text;
  return {rt::textToNumber(raw), rt::dbf::decodeAmount(f, raw)};
}

TEST(PrizeAmount, SameCentsAsTheRuleOverNumbersOnAGrid) {
  // stakes as BOLIVARES (12,2) holds them; payouts as PAGAN_BS (6,2); units as POR_CADA (4,2) and,
  // for an installation that gives them more places, three decimals
  const std::vector<std::string> stakes{"0.01", "0.05", "0.10", "0.25", "0.33", "0.75", "1.00", "1.50", "2.49", "3.33",
                                        "7.77", "10.00", "12.25", "99.99", "100.00", "1234.56", "50000.00", "99999.99",
                                        "123456789.01", "999999999.99", "-1.00", "0"};
  const std::vector<std::string> payouts{"0", "0.01", "0.50", "0.99", "1.00", "5.55", "60.00", "60.50", "99.99",
                                         "600.00", "600.01", "999.99", "-4.00"};
  const std::vector<std::pair<std::string, int>> units{{"0", 2},    {"0.01", 2}, {"0.03", 2}, {"0.07", 2},
                                                       {"0.10", 2}, {"0.25", 2}, {"0.33", 2}, {"1.00", 2},
                                                       {"1.50", 2}, {"3.00", 2}, {"9.99", 2}, {"-0.50", 2},
                                                       {"0.005", 3}, {"0.125", 3}, {"1.001", 3}};
  int compared = 0;
  for (const std::string& s : stakes)
    for (const std::string& p : payouts)
      for (const auto& [u, decimals] : units) {
        const Read stake = readField(s, 12, 2), payout = readField(p, 6, 2), unit = readField(u, 6, decimals);
        EXPECT_EQ(prizes::prizeAmount(stake.amount, payout.amount, unit.amount).cents(),
                  prizeOfNumbers(stake.number, payout.number, unit.number))
            << "stake " << s << " payout " << p << " unit " << u;
        ++compared;
      }
  EXPECT_EQ(compared, 22 * 13 * 15);
}

TEST(PrizeAmount, KnownPrizes) {
  using rt::Money;
  struct Case {
    int64_t stake, payout, unit, prize;  // cents
  };
  for (const Case& c : std::vector<Case>{
           {100, 60000, 100, 60000},    // 1.00 on 600 per 1.00
           {75, 60000, 10, 450000},     // 0.75 on 600 per 0.10: 4,500.00
           {1, 60000, 100, 600},        // a cent
           {1, 1, 3, 0},                // a third of a cent: 0
           {1, 2, 1, 2},                //
           {3, 50, 200, 1},             // 0.75 cents: half up to 1
           {1, 50, 100, 1},             // half a cent: up
           {-1, 50, 100, 0},            // a negative half: up too, to 0
           {100, 60000, 0, 0},          // no unit: nothing
       })
    EXPECT_EQ(prizes::prizeAmount(Money::ofCents(c.stake), Money::ofCents(c.payout), Money::ofCents(c.unit)).cents(),
              c.prize)
        << c.stake << " " << c.payout << " " << c.unit;
}

// The largest prize and the greatest stake a prize record pays, from a mode's record, held
// against the same search over the rule on numbers.
TEST(PrizeAmount, BoundsOfAModeAsOverNumbers) {
  prizetest::Day day;
  struct Mode {
    const char* code;
    prizetest::Params p;
  };
  const std::vector<Mode> modes{
      {"AAA", {}},
      {"BBB", {.places = 1, .unit1 = 0.10, .pay1 = 600}},
      {"CCC", {.places = 3, .up = true, .unit1 = 0.01, .unit2 = 0.03, .unit3 = 9.99, .pay1 = 600.01, .pay2 = 0.99, .pay3 = 5.55, .apr1 = 60.5}},
      {"DDD", {.places = 2, .down = true, .unit1 = 0.07, .unit2 = 1.5, .pay1 = 999.99, .pay2 = 0.01}},
      {"EEE", {.places = 0}},
      {"FFF", {.places = 1, .unit1 = 0, .pay1 = 600}},
  };
  for (const Mode& m : modes) day.mode(m.code, "3", m.p);

  rt::WorkArea w(day.s.t.names());
  ASSERT_TRUE(w.open("TIPOLOTE", rt::OpenMode::Shared));
  const std::vector<int64_t> stakes{0, 1, 7, 10, 75, 100, 333, 10000, 1234567, 99999999999};
  const std::vector<int64_t> limits{0, 1, 99, 60000, 99999999, 9999999999999};
  int read = 0;
  for (w.goTop(); !w.eof(); w.skip(), ++read) {
    // the rule on numbers, each place's payout (and approximation) with its unit
    std::vector<std::pair<double, double>> prices;
    const int places = std::clamp(static_cast<int>(w.field("NO_LUGARES").asNumber()), 0, 3);
    const bool approximations = w.field("MAYOR_1").asLogical() || w.field("MENOR_1").asLogical();
    for (int k = 1; k <= places; ++k) {
      const std::string n = std::to_string(k);
      const double unit = w.field("POR_CADA" + n).asNumber();
      prices.emplace_back(w.field("PAGAN_BS" + n).asNumber(), unit);
      if (approximations) prices.emplace_back(w.field("PAGAN_APR" + n).asNumber(), unit);
    }
    auto largest = [&](int64_t stake) {
      int64_t most = 0;
      for (const auto& [payout, unit] : prices) most = std::max(most, prizeOfNumbers(rt::fromCents(stake), payout, unit));
      return most;
    };
    auto mostStake = [&](int64_t most) {
      constexpr int64_t kBeyond = int64_t{1} << 50;
      if (largest(kBeyond) <= most) return std::numeric_limits<int64_t>::max();
      int64_t low = 0, high = kBeyond;
      while (high - low > 1) {
        const int64_t mid = low + (high - low) / 2;
        (largest(mid) <= most ? low : high) = mid;
      }
      return low;
    };

    const prizes::PrizePrices p = prizes::PrizePrices::of(w);
    const std::string code = w.field("LOTERIA").asText();
    for (int64_t stake : stakes)
      EXPECT_EQ(p.largest(rt::Money::ofCents(stake)).cents(), largest(stake)) << code << " stake " << stake;
    for (int64_t most : limits)
      EXPECT_EQ(p.mostStake(rt::Money::ofCents(most)).cents(), mostStake(most)) << code << " most " << most;
    EXPECT_EQ(p.mostStake().cents(), mostStake(prizes::mostPrize().cents())) << code;
    // Asked again, the other way round (answers already given may be kept): the same answers.
    for (auto most = limits.rbegin(); most != limits.rend(); ++most)
      EXPECT_EQ(p.mostStake(rt::Money::ofCents(*most)).cents(), mostStake(*most)) << code << " most again " << *most;
  }
  EXPECT_EQ(read, static_cast<int>(modes.size()));
}

}  // namespace
