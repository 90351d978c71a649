// The journal lines of a write plan: written in hexadecimal, new records after the first of a run
// by their differences from the one before, read back strictly (a line that is not one of a plan
// makes the whole journal no plan).
#include "store/plancodec.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <sstream>
#include <string_view>

#include "runtime/value/error_texts.h"

namespace store {

namespace {

// The two hexadecimal digits of every byte value, side by side.
const std::array<char, 512>& hexPairs() {
  static const auto pairs = [] {
    std::array<char, 512> t{};
    const char* digits = "0123456789ABCDEF";
    for (int c = 0; c < 256; ++c) {
      t[static_cast<size_t>(2 * c)] = digits[c >> 4];
      t[static_cast<size_t>(2 * c + 1)] = digits[c & 15];
    }
    return t;
  }();
  return pairs;
}

// Writes `n` bytes in hexadecimal at `p`; the end of what it wrote.
char* putHex(char* p, const char* bytes, size_t n) {
  const char* pairs = hexPairs().data();
  for (size_t i = 0; i < n; ++i) {
    std::memcpy(p, pairs + 2 * static_cast<unsigned char>(bytes[i]), 2);
    p += 2;
  }
  return p;
}

bool unhex(std::string_view text, std::string& out) {
  out.clear();
  if (text.size() % 2) return false;
  auto val = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; };
  for (size_t i = 0; i < text.size(); i += 2) {
    const int hi = val(text[i]), lo = val(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
  }
  return true;
}

// Writes `v` in decimal at `p`; the end of what it wrote.
char* putNumber(char* p, size_t v) {
  char digits[24];
  char* d = digits + sizeof digits;
  do *--d = static_cast<char>('0' + v % 10);
  while ((v /= 10) != 0);
  const size_t n = static_cast<size_t>(digits + sizeof digits - d);
  std::memcpy(p, d, n);
  return p + n;
}

bool readNumber(std::string_view text, size_t& v) {
  if (text.empty() || text.size() > 9) return false;
  v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<size_t>(c - '0');
  }
  return true;
}

// The first place from `i` on where the `n` bytes of `a` and `b` differ (`n` when none does),
// the bytes alike passed over a word at a time.
size_t firstDifference(const char* a, const char* b, size_t i, size_t n) {
  for (uint64_t x, y; i + 8 <= n; i += 8) {
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) break;
  }
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

// The most the text of a new record of `n` bytes takes: "~" and its bytes in hexadecimal, and for
// each run of differences (each run and the alike bytes after it five bytes at least, so no more
// than n / 5 + 1 runs) its offset, colon and comma.
size_t mostTextOf(size_t n) {
  size_t digits = 1;
  for (size_t v = n; v >= 10; v /= 10) ++digits;
  return 1 + 2 * n + (n / 5 + 1) * (digits + 2);
}

// Writes `after` at `p` as its differences from `prev`, a record of the same length: "~", then
// each run of changed bytes as "<offset>:<hex>", the runs parted by commas (changes fewer than five
// bytes apart go in one run); the end of what it wrote. The new records of a step mostly differ
// from the one before in a few fields.
char* putDifference(char* p, const std::string& prev, const std::string& after) {
  *p++ = '~';
  const char* a = after.data();
  const char* b = prev.data();
  const size_t n = after.size();
  bool first = true;
  for (size_t i = firstDifference(a, b, 0, n); i < n;) {
    size_t last = i;  // the run's last changed byte
    size_t next;      // the first changed byte after the run
    while ((next = firstDifference(a, b, last + 1, n)) < n && next - last <= 4) last = next;
    if (!first) *p++ = ',';
    first = false;
    p = putNumber(p, i);
    *p++ = ':';
    p = putHex(p, a + i, last - i + 1);
    i = next;
  }
  return p;
}

// The record `text` (putDifference()) describes from `prev`; false when it is not one.
bool undifference(std::string_view text, const std::string& prev, std::string& out) {
  if (text.empty() || text[0] != '~') return false;
  out = prev;
  std::string bytes;
  for (size_t at = 1; at < text.size();) {
    const size_t colon = text.find(':', at);
    size_t offset = 0;
    if (colon == std::string_view::npos || !readNumber(text.substr(at, colon - at), offset)) return false;
    size_t end = text.find(',', colon + 1);
    if (end == std::string_view::npos) end = text.size();
    if (!unhex(text.substr(colon + 1, end - colon - 1), bytes) || bytes.empty() || offset + bytes.size() > out.size())
      return false;
    out.replace(offset, bytes.size(), bytes);
    if (end == text.size()) break;
    at = end + 1;
    if (at == text.size()) return false;  // a comma with no run after it
  }
  return true;
}

}  // namespace

const std::string kNotPlanned = rt::texts::damaged("registros fuera de lugar");

std::vector<FieldChange> fieldChanges(const rt::WorkArea& a, const std::string& before, const std::string& after) {
  std::vector<FieldChange> out;
  // The bytes alike before the first that differs: a field among them is not compared again.
  const size_t alike = before.size() == after.size() ? firstDifference(before.data(), after.data(), 0, before.size()) : 0;
  auto span = [&](size_t at, size_t w) {
    if (at + w <= alike) return;
    if (before.compare(at, w, after, at, w) != 0) out.push_back({at, before.substr(at, w), after.substr(at, w)});
  };
  span(0, 1);
  if (alike == before.size() && alike == after.size()) return out;
  // The fields lie one after the other from the first one's offset: each one's found by adding.
  const int fields = a.fieldCount();
  size_t at = fields > 0 ? a.fieldOffset(1) : 0;
  for (int k = 1; k <= fields; ++k) {
    const size_t width = a.fieldDef(k).length;
    span(at, width);
    at += width;
  }
  return out;
}

bool partOf(const std::string& rec, const std::string& after) {
  if (rec.size() != after.size()) return false;
  for (size_t i = 0; i < rec.size(); ++i)
    if (rec[i] != after[i] && rec[i] != ' ' && rec[i] != '\0') return false;
  return true;
}

std::string withChanges(std::string rec, const std::vector<FieldChange>& changes, bool after) {
  putChanges(rec, changes, after);
  return rec;
}

void putChanges(std::string& rec, const std::vector<FieldChange>& changes, bool after) {
  for (const FieldChange& c : changes) {
    const std::string& bytes = after ? c.after : c.before;
    if (c.at + bytes.size() <= rec.size()) rec.replace(c.at, bytes.size(), bytes);
  }
}

void appendChangeLine(std::string& out, const std::string& table, uint32_t recno, const std::vector<FieldChange>& changes) {
  // written in place into room for the longest such line, then cut to what it took
  size_t most = table.size() + 16;
  for (const FieldChange& c : changes) most += 24 + 2 * (c.before.size() + c.after.size());
  const size_t at = out.size();
  out.resize(at + most);
  char* const start = out.data() + at;
  char* p = start;
  *p++ = 'C';
  *p++ = ' ';
  p = std::copy(table.begin(), table.end(), p);
  *p++ = ' ';
  p = putNumber(p, recno);
  *p++ = ' ';
  for (size_t k = 0; k < changes.size(); ++k) {
    if (k) *p++ = ',';
    p = putNumber(p, changes[k].at);
    *p++ = ':';
    p = putHex(p, changes[k].before.data(), changes[k].before.size());
    *p++ = ':';
    p = putHex(p, changes[k].after.data(), changes[k].after.size());
  }
  *p++ = '\n';
  out.resize(at + static_cast<size_t>(p - start));
}

void appendNewLine(std::string& out, const std::string& table, uint32_t recno, const std::string& after,
                   const std::string* prev) {
  // written in place into room for the longest such line, then cut to what it took
  const size_t at = out.size();
  out.resize(at + table.size() + 16 + mostTextOf(after.size()));
  char* const start = out.data() + at;
  char* p = start;
  *p++ = 'A';
  *p++ = ' ';
  p = std::copy(table.begin(), table.end(), p);
  *p++ = ' ';
  p = putNumber(p, recno);
  *p++ = ' ';
  if (prev) p = putDifference(p, *prev, after);
  else p = putHex(p, after.data(), after.size());
  *p++ = '\n';
  out.resize(at + static_cast<size_t>(p - start));
}

bool readWrites(const JournalContents& c, std::vector<JournalWrite>& out) {
  const JournalWrite* prevAdded = nullptr;
  for (const std::string& line : c.lines) {
    std::istringstream f(line);
    std::string tag, table, rest;
    uint32_t recno = 0;
    f >> tag >> table >> recno >> rest;
    if (!f || table.empty() || recno == 0 || (tag != "C" && tag != "A")) return false;
    JournalWrite w;
    w.table = table;
    w.recno = recno;
    w.added = tag == "A";
    if (w.added) {
      const bool told = rest[0] == '~' ? prevAdded && prevAdded->table == table && undifference(rest, prevAdded->after, w.after)
                                        : unhex(rest, w.after);
      if (!told || w.after.empty()) return false;
    } else {
      std::string_view r = rest;
      while (!r.empty()) {
        const size_t comma = std::min(r.find(','), r.size());
        const std::string_view part = r.substr(0, comma);
        const size_t c1 = part.find(':'), c2 = part.find(':', c1 + 1);
        FieldChange fc;
        if (c1 == std::string_view::npos || c2 == std::string_view::npos || !readNumber(part.substr(0, c1), fc.at) ||
            !unhex(part.substr(c1 + 1, c2 - c1 - 1), fc.before) || !unhex(part.substr(c2 + 1), fc.after) ||
            fc.before.size() != fc.after.size() || fc.after.empty())
          return false;
        w.changes.push_back(std::move(fc));
        r.remove_prefix(std::min(comma + 1, r.size()));
      }
    }
    out.push_back(std::move(w));
    prevAdded = out.back().added ? &out.back() : nullptr;
  }
  return true;
}

std::vector<std::string> tablesOf(const JournalContents& c) {
  std::set<std::string> tables;
  for (const std::string& line : c.lines) {
    std::istringstream f(line);
    std::string tag, table;
    if (f >> tag >> table) tables.insert(table);
  }
  return {tables.begin(), tables.end()};
}

}  // namespace store
