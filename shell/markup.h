// The header markup of the agency's texts: {large}, [bold], (extra large), ((double)) and
// <underlined> turned into printer codes for the printer, or removed for the screen.
#pragma once
#include <string>
#include <string_view>

#include "runtime/expr/functions.h"
#include "runtime/expr/scope.h"

namespace shell {

// The four printer code texts of the printer settings (expression texts such as "CHR(27)+'E'");
// an empty or blank text stands for no bytes.
struct PrinterCodes {
  std::string gra;  // init_gra: opens large print, put for "{"
  std::string neg;  // init_neg: opens bold print, put for "["
  std::string xgr;  // init_xgr: opens extra-large print, put for "("
  std::string nor;  // init_nor: normal print, put for "}" (with one blank after it), "]" and ")"
};

// The text with each kind of mark, in the order {} [] (()) () <>, replaced by its printer bytes
// when the kind's first opening mark stands before its first closing mark (then every mark of
// that kind is replaced); otherwise that kind is left as written. A code text is evaluated (with
// `functions` and `scope`) only when its pair is applied; a code text that does not compile or
// gives no text throws rt::Error.
std::string applyPrinterMarkup(std::string_view text, const PrinterCodes& codes,
                               const rt::expr::Functions& functions, const rt::expr::Scope& scope);

// Whether the text holds an opening mark of any kind ("{", "[", "(", "<"): without one,
// applyPrinterMarkup gives it back as written and evaluates no code.
bool hasOpeningMark(std::string_view text);

// The text with every mark removed ("{", "}", "[", "]", "((", "))", "(", ")", "<", ">"), paired or not.
std::string stripMarkup(std::string_view text);

}  // namespace shell
