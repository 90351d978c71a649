// A small recogniser of printer code texts; it only reads the text, it never evaluates it.
#include "settings/printercodes.h"

#include <cctype>

namespace settings {
namespace {

// A hand-written recogniser with a single cursor `i_` into `t_`; whole() accepts a term, then any
// number of "+ term", with spaces allowed around each. Tracing "CHR(27)+'@'": term reads CHR(27),
// the blanks are skipped, '+' is consumed, and term reads '@'. The cursor then sits at the end, so
// the result is true.
class Reader {
 public:
  explicit Reader(std::string_view t) : t_(t) {}

  bool whole() {
    skipBlanks();
    if (i_ == t_.size()) return true;  // blank: nothing is sent
    for (;;) {
      if (!term()) return false;
      skipBlanks();
      if (i_ == t_.size()) return true;
      if (t_[i_] != '+') return false;
      ++i_;
      skipBlanks();
    }
  }

 private:
  void skipBlanks() {
    while (i_ < t_.size() && t_[i_] == ' ') ++i_;
  }
  bool term() {
    if (i_ >= t_.size()) return false;
    const char c = t_[i_];
    if (c == '\'' || c == '"') {
      // A literal ends at the next quote of the same kind and has no escapes, so "'a\"b'" is
      // accepted with the double quote inside it.
      const size_t close = t_.find(c, i_ + 1);
      if (close == std::string_view::npos) return false;
      i_ = close + 1;
      return true;
    }
    return chr();
  }
  bool chr() {
    // Fewer than three characters left cannot spell CHR, so the check stops here before it reads
    // past the end.
    if (t_.size() - i_ < 3) return false;
    for (const char want : {'C', 'H', 'R'}) {
      if (std::toupper(static_cast<unsigned char>(t_[i_])) != want) return false;
      ++i_;
    }
    skipBlanks();
    if (i_ >= t_.size() || t_[i_] != '(') return false;
    ++i_;
    skipBlanks();
    int value = 0, digits = 0;
    // At most four digits are read, so `value` stays at 9999 or below. "CHR(0255)" gives 255 and
    // is accepted. "CHR(256)" fails the range check. With a fifth digit the cursor stays on a
    // digit, so the ')' test fails.
    while (i_ < t_.size() && std::isdigit(static_cast<unsigned char>(t_[i_])) && digits < 4) {
      value = value * 10 + (t_[i_] - '0');
      ++digits;
      ++i_;
    }
    if (digits == 0 || value > 255) return false;
    skipBlanks();
    if (i_ >= t_.size() || t_[i_] != ')') return false;
    ++i_;
    return true;
  }

  std::string_view t_;
  size_t i_ = 0;
};

}  // namespace

bool isPrinterCode(std::string_view text) { return Reader(text).whole(); }

}  // namespace settings
