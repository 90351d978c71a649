#include "shell/markup.h"

#include <functional>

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

}  // namespace

bool hasOpeningMark(std::string_view text) {
  for (const char c : text)
    if (c == '{' || c == '[' || c == '(' || c == '<') return true;
  return false;
}

std::string applyPrinterMarkup(std::string_view text, const PrinterCodes& codes,
                               const rt::expr::Functions& functions, const rt::expr::Scope& scope) {
  if (!hasOpeningMark(text)) return std::string(text);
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

std::string stripMarkup(std::string_view text) {
  std::string out(text);
  for (const char* mark : {"{", "}", "[", "]", "((", "))", "(", ")", "<", ">"}) {
    out = rt::replaceAll(out, mark, "");
  }
  return out;
}

}  // namespace shell
