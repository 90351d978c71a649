// Index keys straight from record bytes.
#include "runtime/indexorder/bytekey.h"

#include <cctype>
#include <cstring>

#include "runtime/ntx/keycodec.h"
#include "runtime/value/date.h"

namespace rt::indexorder {

namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// `text` cut at every `sep` outside parentheses; empty when the parentheses do not pair.
std::vector<std::string_view> split(std::string_view text, char sep) {
  // For example, "A + B(x,y) + C" gives "A", "B(x,y)", "C". A ')' with no matching '(' returns
  // empty right away.
  std::vector<std::string_view> out;
  int depth = 0;
  size_t from = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    if (text[i] == ')' && --depth < 0) return {};
    if (text[i] == sep && depth == 0) {
      out.push_back(trimmed(text.substr(from, i - from)));
      from = i + 1;
    }
  }
  if (depth != 0) return {};
  // The last piece is always pushed, so an empty text gives one empty term. That term then fails
  // isName.
  out.push_back(trimmed(text.substr(from)));
  return out;
}

bool isName(std::string_view s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// A width written as plain digits, at most 255; -1 otherwise.
int widthOf(std::string_view s) {
  // "010" gives 10. "1000" is rejected by its length and "300" by the 255 bound.
  if (s.empty() || s.size() > 3) return -1;
  int w = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return -1;
    w = w * 10 + (c - '0');
  }
  return w <= 255 ? w : -1;
}

// True when `functions` calls the standard function of that name under it.
bool standardFunction(const expr::Functions& functions, const std::string& name) {
  using Fn = Value (*)(std::span<const Value>);
  // Built once for the process. A name counts only when it has the same parameters and minimum
  // argument count as the standard one, and both bodies are plain function pointers to the same
  // function. A lambda or a replaced body makes the key fail to compile here.
  static const expr::Functions standard = expr::Functions::standard();
  const auto mine = functions.find(name), theirs = standard.find(name);
  if (!mine || !theirs || mine->params != theirs->params || mine->minArgs != theirs->minArgs) return false;
  const Fn* a = mine->body.target<Fn>();
  const Fn* b = theirs->body.target<Fn>();
  return a && b && *a == *b;
}

// The digits of a numeric field holding a whole number as blanks and then 1 to 15 digits, without
// its leading zeros ("0" for zero); false for anything else.
bool wholeDigits(const char* p, size_t width, const char*& digits, size_t& n) {
  // For example, "  007" of width 5 skips two blanks and three digits remain; leading zeros leave
  // "7", so n is 1. "000" keeps one "0". All blanks, a sign or a point give false.
  const char* end = p + width;
  while (p < end && *p == ' ') ++p;
  // At most 15 digits, so the value converted to double for ntx::numberKey stays exact.
  if (p == end || end - p > 15) return false;
  for (const char* c = p; c < end; ++c)
    if (*c < '0' || *c > '9') return false;
  while (p + 1 < end && *p == '0') ++p;
  digits = p;
  n = static_cast<size_t>(end - p);
  return true;
}

}  // namespace

std::unique_ptr<ByteKey> ByteKey::compile(std::string_view keyText, const WorkArea& area,
                                          const expr::Functions& functions, size_t keySize, int decimals) {
  std::unique_ptr<ByteKey> key(new ByteKey);
  key->keySize_ = keySize;
  key->decimals_ = decimals;
  std::vector<size_t> offsets;
  // Fields lie in order after the one flag byte. Lengths 10 and 8 give offsets 1 and 11 and a
  // record length of 19.
  size_t length = 1;  // the deleted flag
  for (int pos = 1; pos <= area.fieldCount(); ++pos) {
    offsets.push_back(length);
    length += static_cast<size_t>(area.fieldDef(pos).length);
  }
  key->recordLength_ = length;
  // A field by its name: its place, and its type (0 when there is no such field).
  auto fieldOf = [&](std::string_view name, Part& p) -> char {
    if (!isName(name)) return 0;
    const int pos = area.fieldIndex(upper(name));
    if (pos <= 0) return 0;
    const dbf::FieldDef& def = area.fieldDef(pos);
    p.at = offsets[static_cast<size_t>(pos - 1)];
    p.width = static_cast<size_t>(def.length);
    if (def.type == 'N' && def.decimals != 0) return 0;
    if (def.type == 'D' && def.length != 8) return 0;
    return def.type;
  };
  const std::vector<std::string_view> terms = split(keyText, '+');
  for (std::string_view term : terms) {
    Part p;
    const size_t open = term.find('(');
    if (open == std::string_view::npos) {
      const char type = fieldOf(term, p);
      if (type == 'C') {
        p.kind = Kind::Copy;
      } else if ((type == 'N' || type == 'D') && terms.size() == 1) {
        p.kind = type == 'N' ? Kind::Number : Kind::Date;
      } else {
        return nullptr;
      }
      key->parts_.push_back(p);
      continue;
    }
    if (term.back() != ')') return nullptr;
    const std::string name = upper(trimmed(term.substr(0, open)));
    const std::vector<std::string_view> args = split(term.substr(open + 1, term.size() - open - 2), ',');
    if (!isName(name) || !standardFunction(functions, name)) return nullptr;
    // DTOC and DTON take a date field. NTOS and STR take a whole numeric field and a literal
    // width.
    if ((name == "DTOC" || name == "DTON") && args.size() == 1 && fieldOf(args[0], p) == 'D') {
      p.kind = name == "DTOC" ? Kind::Dtoc : Kind::Dton;
    } else if ((name == "NTOS" || name == "STR") && args.size() == 2 && fieldOf(args[0], p) == 'N' &&
               widthOf(args[1]) >= 0) {
      p.kind = name == "NTOS" ? Kind::Ntos : Kind::Str;
      p.size = static_cast<size_t>(widthOf(args[1]));
    } else {
      return nullptr;
    }
    key->parts_.push_back(p);
  }
  if (key->parts_.empty()) return nullptr;
  return key;
}

const char* ByteKey::realDate(const char* p) const {
  // The last 8 bytes checked and their verdict are kept. A record repeating them reuses the
  // verdict without parsing, and a non-digit date is cached as not real.
  if (checked_ && std::memcmp(p, lastDate_, 8) == 0) return lastReal_ ? p : nullptr;
  std::memcpy(lastDate_, p, 8);
  checked_ = true;
  lastReal_ = false;
  for (int i = 0; i < 8; ++i)
    if (p[i] < '0' || p[i] > '9') return nullptr;
  auto num = [p](int from, int n) {
    int v = 0;
    for (int i = from; i < from + n; ++i) v = v * 10 + (p[i] - '0');
    return v;
  };
  // The bytes are read as YYYYMMDD. An empty Date from fromYmd marks an impossible day.
  lastReal_ = !Date::fromYmd(num(0, 4), num(4, 2), num(6, 2)).empty();
  return lastReal_ ? p : nullptr;
}

bool ByteKey::sameFields(std::string_view a, std::string_view b) const {
  // Only the bytes of fields the key reads are compared. When true, append produces the same key
  // for both records.
  if (a.size() != recordLength_ || b.size() != recordLength_) return false;
  for (const Part& p : parts_)
    if (std::memcmp(a.data() + p.at, b.data() + p.at, p.width) != 0) return false;
  return true;
}

bool ByteKey::build(std::string_view rec, std::string& out) const {
  // Clears `out` first, so it holds only this record's key.
  out.clear();
  return append(rec, out);
}

bool ByteKey::append(std::string_view rec, std::string& out) const {
  if (rec.size() != recordLength_) return false;
  const size_t start = out.size();
  for (const Part& p : parts_) {
    const char* f = rec.data() + p.at;
    const char* digits = nullptr;
    size_t n = 0;
    switch (p.kind) {
      case Kind::Copy:
        out.append(f, p.width);
        break;
      case Kind::Dtoc:
        if (const char* d = realDate(f)) {
          // Day, month, then year: digits 7–8, 5–6 and 1–4 of the stored date.
          const char text[10] = {d[6], d[7], '/', d[4], d[5], '/', d[0], d[1], d[2], d[3]};
          out.append(text, sizeof text);
        } else {
          // A date that is not real gives the blank template of the same 10 characters.
          out += "  /  /    ";
        }
        break;
      case Kind::Dton:
        if (realDate(f)) out.append(f, 8);
        else out.append(8, ' ');
        break;
      case Kind::Ntos:
        if (!wholeDigits(f, p.width, digits, n)) {
          // `out` is cut back to its length before this key, so a failed append leaves earlier
          // keys intact.
          out.resize(start);
          return false;
        }
        // Zeros pad to the width. With more digits than the width, all of them are written.
        if (n < p.size) out.append(p.size - n, '0');
        out.append(digits, n);
        break;
      case Kind::Str:
        if (!wholeDigits(f, p.width, digits, n)) {
          out.resize(start);
          return false;
        }
        // With width 5, "42" gives "   42" and 123456 gives "*****".
        if (n > p.size) {
          out.append(p.size, '*');
        } else {
          out.append(p.size - n, ' ');
          out.append(digits, n);
        }
        break;
      case Kind::Number: {
        // Number and Date are only ever the sole part, so they return here without the final
        // padding. Nothing has been appended yet on failure.
        if (!wholeDigits(f, p.width, digits, n)) return false;
        if (decimals_ <= 0) {
          // The key codec's text of a whole number: its digits right-aligned in zeros, stars when
          // they do not fit.
          if (n > keySize_) {
            out.append(keySize_, '*');
          } else {
            // With keySize_ 6, digits "42" give "000042".
            out.append(keySize_ - n, '0');
            out.append(digits, n);
          }
          return true;
        }
        int64_t v = 0;
        for (size_t i = 0; i < n; ++i) v = v * 10 + (digits[i] - '0');
        out += ntx::numberKey(static_cast<double>(v), keySize_, decimals_);
        return true;
      }
      case Kind::Date:
        if (realDate(f)) out.append(f, 8);
        else out.append(8, ' ');
        return true;
    }
  }
  // Pads with blanks, or cuts, to exactly keySize_ bytes after `start`. For example, a Copy of 10
  // plus a Dtoc of 10 with keySize_ 16 is cut to 16.
  out.resize(start + keySize_, ' ');
  return true;
}

}  // namespace rt::indexorder
