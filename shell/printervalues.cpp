// A small recogniser of printer code texts (it only reads the text, it never evaluates it), the
// known printer ports, and the message for printer values refused when a settings file is read.
#include "shell/printervalues.h"

#include <cctype>

#include "runtime/printer/device_map.h"
#include "shell/windows.h"

namespace shell {
namespace {

// Reads a text left to right with one position i_ and never goes back. Each method consumes what
// it recognises and returns false at the first character that does not fit, which refuses the
// whole text.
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
      // Terms must be joined by '+', so two terms with only blanks between them refuse the text.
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
    // A quoted literal runs to the next quote of the same kind, so 'a"b' is one term. There is no
    // escape for the quote itself.
    if (c == '\'' || c == '"') {
      const size_t close = t_.find(c, i_ + 1);
      if (close == std::string_view::npos) return false;
      i_ = close + 1;
      return true;
    }
    return chr();
  }
  bool chr() {
    if (t_.size() - i_ < 3) return false;
    for (const char want : {'C', 'H', 'R'}) {
      // The name is matched without regard to case, so chr(7) passes as well as CHR(7).
      if (std::toupper(static_cast<unsigned char>(t_[i_])) != want) return false;
      ++i_;
    }
    skipBlanks();
    if (i_ >= t_.size() || t_[i_] != '(') return false;
    ++i_;
    skipBlanks();
    int value = 0, digits = 0;
    // At most four digits are read, so the value cannot overflow. A fifth digit is then left for
    // the ')' test and refuses the text. CHR(0255) gives 255 and passes; CHR(256) fails the range
    // test.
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

bool isKnownPort(std::string_view port) {
  return rt::printer::DeviceMap::canonicalDevice(std::string(port)).has_value();
}

void sayRefusedPrinterValues(Session& s, const std::string& file, const std::vector<std::string>& names) {
  std::string list;
  bool codes = false, port = false;
  for (const std::string& name : names) {
    list += (list.empty() ? "" : " ") + name;
    (name == "INIT_PTO" ? port : codes) = true;
  }
  std::vector<std::string> lines = {"Valores de impresora rechazados en " + file + ":", list, ""};
  if (codes) lines.push_back("C\xa2" "digos: s\xa2lo textos, CHR(n) y +; el rechazado no se env\xa1" "a.");
  if (port) lines.push_back("Puerto: s\xa2lo LPT1, LPT2, COM1 o COM2; se usa " + s.g.init_pto + ".");
  attentionNotice(s, 16, lines);
}

}  // namespace shell
