// Printer code texts (set-up strings, bold, large and normal print codes) turned into the bytes
// sent to the printer.
#pragma once
#include <string>
#include <string_view>

#include "runtime/expr/functions.h"
#include "runtime/expr/scope.h"

namespace rt::expr {

// The bytes of a printer code text: none for an empty or blank text, which is not evaluated;
// otherwise the text value of the expression, NUL bytes included ("CHR(27)+'@'" gives ESC "@").
// Throws rt::Error when the text does not compile or its value is not a text.
std::string printerCodeBytes(std::string_view codeText, const Functions& functions, const Scope& scope);

// Whether printerCodeBytes() gives the code text the same bytes whatever the scope and never fails:
// a blank text, or one with the standard functions that names nothing and gives a text.
bool printerCodeIsConstant(std::string_view codeText, const Functions& functions);

}  // namespace rt::expr
