/*
 * Byte-wise text helpers: a blank is the space byte only, and case changes touch ASCII letters
 * only. substr and at count from 1 and give "" or 0 for positions outside the text.
 */
#include "runtime/value/text.h"

namespace rt {

// A prefix test, so the order of the operands matters: "ABC" = "AB" is true, while "AB" = "ABC" is
// false.
bool textEquals(std::string_view left, std::string_view right) {
  if (right.size() > left.size()) return false;
  return left.substr(0, right.size()) == right;
}

std::string trimRight(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return std::string(s.substr(0, n));
}

std::string trimLeft(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return std::string(s.substr(i));
}

std::string trim(std::string_view s) { return trimLeft(trimRight(s)); }

std::string upper(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

std::string lower(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

// A count of zero or less gives "".
std::string replicate(std::string_view s, int times) {
  std::string r;
  for (int i = 0; i < times; ++i) r += s;
  return r;
}

// Cut before padding: padRight("ABCDE", 3) gives "ABC".
std::string padRight(std::string_view s, size_t width, char fill) {
  std::string r(s.substr(0, width));
  r.resize(width, fill);
  return r;
}

std::string padLeft(std::string_view s, size_t width, char fill) {
  // The rightmost bytes are kept: padLeft("ABCDE", 3) gives "CDE".
  if (s.size() >= width) return std::string(s.substr(s.size() - width));
  return std::string(width - s.size(), fill) + std::string(s);
}

// On "ABCDE" a start of -1 becomes 5 and gives "E", and a start of 0 is taken as 1. A start past
// the end or a length of 0 gives "". A negative length, or one longer than the rest, takes the
// rest.
std::string substr(std::string_view s, int start, int length) {
  int n = static_cast<int>(s.size());
  if (start < 0) start = n + start + 1;
  if (start == 0) start = 1;
  if (start < 1 || start > n || length == 0) return "";
  int avail = n - start + 1;
  if (length < 0 || length > avail) length = avail;
  return std::string(s.substr(static_cast<size_t>(start - 1), static_cast<size_t>(length)));
}

int at(std::string_view needle, std::string_view hay) {
  if (needle.empty()) return 0;
  size_t p = hay.find(needle);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

std::string replaceAll(std::string_view s, std::string_view from, std::string_view to) {
  // An empty `from` returns the text unchanged instead of matching everywhere.
  if (from.empty()) return std::string(s);
  std::string r;
  size_t i = 0;
  while (true) {
    size_t p = s.find(from, i);
    if (p == std::string_view::npos) break;
    r.append(s.substr(i, p - i));
    r.append(to);
    // The search resumes after the replaced match, so inserted text is never searched again: "aaa"
    // with "a" to "aa" gives "aaaaaa".
    i = p + from.size();
  }
  r.append(s.substr(i));
  return r;
}

}  // namespace rt
