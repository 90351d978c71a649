// The permutation tables, generated from their rule once, and the expansion of a number.
#include "config/permutations.h"

#include <algorithm>

namespace config {

namespace {

// Every i < j < k of 1..m is written as the decimal ijk. Each digit fits in one place because m
// stays at most 9, so an entry decodes back with /100, /10%10 and %10. For m = 4 the table is 123,
// 124, 134, 234.
std::vector<int> buildNormal(int m) {
  std::vector<int> out;
  for (int i = 1; i <= m; ++i)
    for (int j = i + 1; j <= m; ++j)
      for (int k = j + 1; k <= m; ++k) out.push_back(i * 100 + j * 10 + k);
  return out;
}

// Every ordered pair i != j is written as i*110 + j, that is, the decimal iij. For m = 4 the list
// starts 112, 113, 114, 221 and holds 4 * 3 = 12 entries.
std::vector<int> buildMorochos(int m) {
  std::vector<int> out;
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= m; ++j)
      if (j != i) out.push_back(i * 110 + j);
  return out;
}

// Constant tables of digit counts 0 to 9, built once from their rule and never changed.
std::array<std::vector<int>, 10> buildAll(int first, int last, std::vector<int> (*build)(int)) {
  // Counts outside first..last keep an empty vector, and the look-ups return that empty vector for
  // them.
  std::array<std::vector<int>, 10> t;
  for (int m = first; m <= last; ++m) t[static_cast<size_t>(m)] = build(m);
  return t;
}

bool allDigits(std::string_view t) {
  return std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

const std::vector<int>& normalTable(int digits) {
  // The tables are built on the first call only. A count outside 0..9 is sent to slot 0, which
  // stays empty because no table starts below 3.
  static const std::array<std::vector<int>, 10> tables = buildAll(3, 9, buildNormal);
  return tables[static_cast<size_t>(digits >= 0 && digits <= 9 ? digits : 0)];
}

const std::vector<int>& morochosTable(int digits) {
  static const std::array<std::vector<int>, 10> tables = buildAll(4, 8, buildMorochos);
  return tables[static_cast<size_t>(digits >= 0 && digits <= 9 ? digits : 0)];
}

bool offersMorochos(int digits) { return digits >= 4 && digits <= 8; }

TypedNumber typedNumber(std::string_view entry) {
  const size_t first = entry.find_first_not_of(' ');
  // An all-blank entry gives the default result: 0 digits and an empty text.
  if (first == std::string_view::npos) return {};
  const size_t last = entry.find_last_not_of(' ');
  const std::string_view t = entry.substr(first, last - first + 1);
  TypedNumber out;
  out.digits = static_cast<int>(t.size());
  size_t n = 0;
  while (n < t.size() && t[n] >= '0' && t[n] <= '9') ++n;
  // The value of the leading digits, without its own leading zeros, then padded to the count.
  size_t from = 0;
  while (from + 1 < n && t[from] == '0') ++from;
  // Only the leading run of digits counts, and at least one of its digits is kept. " 0123 " gives
  // "0123", "12a" gives "012" and "abc" gives "000".
  const std::string_view value = n == 0 ? std::string_view("0") : t.substr(from, n - from);
  const size_t pad = value.size() < t.size() ? t.size() - value.size() : 0;
  out.text = std::string(pad, '0') + std::string(value);
  return out;
}

std::pair<int, int> doubledDigit(std::string_view text) {
  if (text.size() != 3) return {0, 0};
  for (size_t p = 0; p < 3; ++p) {
    // For example, "121" gives {1, 3}, "211" gives {2, 3} and "123" gives {0, 0}.
    const size_t next = text.find(text[p], p + 1);
    if (next != std::string_view::npos) return {static_cast<int>(p) + 1, static_cast<int>(next) + 1};
  }
  return {0, 0};
}

std::array<std::string, 3> threeOrders(std::string_view text, int p1, int p2) {
  // The three positions add up to 6, so p3 is the one left over. For "121" with {1, 3}, p3 = 2 and
  // the orders are "112", "121", "211".
  const int p3 = 6 - p1 - p2;
  auto d = [&](int p) { return text[static_cast<size_t>(p - 1)]; };
  return {std::string{d(p1), d(p2), d(p3)}, std::string{d(p1), d(p3), d(p2)}, std::string{d(p3), d(p1), d(p2)}};
}

std::vector<std::string> permutations(std::string_view digitText, PermutationKind kind) {
  std::vector<std::string> out;
  const int m = static_cast<int>(digitText.size());
  if (m < 3 || m > 9 || !allDigits(digitText)) return out;
  auto at = [&](int pos) { return digitText[static_cast<size_t>(pos - 1)]; };
  // A three-digit text with a repeated digit gives only its three distinct orders, instead of the
  // Normal six with duplicates.
  if (m == 3) {
    const auto [p1, p2] = doubledDigit(digitText);
    if (p1 != 0) {
      for (auto& t : threeOrders(digitText, p1, p2)) out.push_back(std::move(t));
      return out;
    }
  }
  if (kind != PermutationKind::Morochos) {
    for (int e : normalTable(m)) {
      // The entry names three positions. For example, 134 on "5678" takes a = '5', b = '7', c =
      // '8'.
      const char a = at(e / 100), b = at(e / 10 % 10), c = at(e % 10);
      for (const char* o : {"abc", "bac", "cba", "acb", "cab", "bca"}) {
        std::string t(3, ' ');
        for (int q = 0; q < 3; ++q) t[static_cast<size_t>(q)] = o[q] == 'a' ? a : o[q] == 'b' ? b : c;
        out.push_back(std::move(t));
      }
    }
  }
  if (kind != PermutationKind::Normal) {
    for (int e : morochosTable(m)) {
      const char a = at(e / 100), b = at(e % 10);
      // e / 100 is the doubled position i and e % 10 is j. The text aab with p1 = 1 and p2 = 2
      // gives aab, aba, baa.
      for (auto& t : threeOrders(std::string{a, a, b}, 1, 2)) out.push_back(std::move(t));
    }
  }
  return out;
}

}  // namespace config
