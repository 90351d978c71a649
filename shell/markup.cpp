#include "shell/markup.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <utility>

#include "runtime/expr/printer_code.h"
#include "runtime/value/text.h"

namespace shell {
namespace {

using Bytes = std::function<std::string()>;

// One kind of mark: replaced only when its first opening mark comes before its first closing mark.
void applyPair(std::string& text, std::string_view open, std::string_view close, const Bytes& openBytes,
               const Bytes& closeBytes) {
  int first = rt::at(open, text);
  if (first == 0 || first >= rt::at(close, text)) return;
  text = rt::replaceAll(text, open, openBytes());
  text = rt::replaceAll(text, close, closeBytes());
}

// The marks replaced as applyPrinterMarkup() says, every code text evaluated when its pair is applied.
std::string markedUp(std::string_view text, const PrinterCodes& codes, const rt::expr::Functions& functions,
                     const rt::expr::Scope& scope) {
  auto code = [&functions, &scope](const std::string& codeText) -> Bytes {
    const std::string* source = &codeText;
    return [source, &functions, &scope]() { return rt::expr::printerCodeBytes(*source, functions, scope); };
  };
  auto fixed = [](std::string bytes) -> Bytes { return [bytes]() { return bytes; }; };
  Bytes normal = code(codes.nor);

  std::string out(text);
  applyPair(out, "{", "}", code(codes.gra), [&]() { return normal() + " "; });
  applyPair(out, "[", "]", code(codes.neg), normal);
  applyPair(out, "((", "))", fixed(std::string("\x1b~1\x02", 4)), fixed(std::string("\x1b~1\x00", 4)));
  applyPair(out, "(", ")", code(codes.xgr), normal);
  applyPair(out, "<", ">", fixed(std::string("\x1b-\x01", 3)), fixed(std::string("\x1b-\x00", 3)));
  return out;
}

// The texts already marked up with code texts that are constant (printerCodeIsConstant): the same
// text and codes always give the same bytes then, so the agency's header rows, printed on every
// ticket, are marked up once per thread.
class KeptMarkup {
 public:
  // The key of a text and its codes: each piece after its length, so that no two differ only in
  // where one piece ends.
  static std::string keyOf(std::string_view text, const PrinterCodes& codes) {
    std::string key;
    key.reserve(text.size() + codes.gra.size() + codes.neg.size() + codes.xgr.size() + codes.nor.size() + 20);
    for (std::string_view piece : {text, std::string_view(codes.gra), std::string_view(codes.neg),
                                   std::string_view(codes.xgr), std::string_view(codes.nor)}) {
      key += std::to_string(piece.size());
      key += ':';
      key += piece;
    }
    return key;
  }
  const std::string* find(const std::string& key) const {
    const auto it = kept_.find(key);
    return it == kept_.end() ? nullptr : &it->second;
  }
  void keep(std::string key, const std::string& marked) {
    if (kept_.size() >= kMostKept) kept_.clear();  // a few texts are printed at a time
    kept_.emplace(std::move(key), marked);
  }

 private:
  static constexpr size_t kMostKept = 64;
  std::unordered_map<std::string, std::string> kept_;
};

KeptMarkup& keptMarkup() {
  thread_local KeptMarkup kept;
  return kept;
}

}  // namespace

bool hasOpeningMark(std::string_view text) {
  for (const char c : text)
    if (c == '{' || c == '[' || c == '(' || c == '<') return true;
  return false;
}

std::string applyPrinterMarkup(std::string_view text, const PrinterCodes& codes,
                               const rt::expr::Functions& functions, const rt::expr::Scope& scope) {
  if (!hasOpeningMark(text)) return std::string(text);
  if (&functions != &rt::expr::Functions::standard()) return markedUp(text, codes, functions, scope);
  std::string key = KeptMarkup::keyOf(text, codes);
  if (const std::string* kept = keptMarkup().find(key)) return *kept;
  std::string out = markedUp(text, codes, functions, scope);
  if (rt::expr::printerCodeIsConstant(codes.gra, functions) && rt::expr::printerCodeIsConstant(codes.neg, functions) &&
      rt::expr::printerCodeIsConstant(codes.xgr, functions) && rt::expr::printerCodeIsConstant(codes.nor, functions))
    keptMarkup().keep(std::move(key), out);
  return out;
}

std::string stripMarkup(std::string_view text) {
  std::string out(text);
  for (const char* mark : {"{", "}", "[", "]", "((", "))", "(", ")", "<", ">"}) {
    out = rt::replaceAll(out, mark, "");
  }
  return out;
}

}  // namespace shell
