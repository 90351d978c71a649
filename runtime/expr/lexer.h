// The tokens of an expression text: names, quoted texts, numbers, logical literals, operators
// and punctuation, each with its position in the text for error messages.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace rt::expr {

enum class Tok {
  End, Name, Text, Number, True, False, LParen, RParen, Comma,
  Plus, Minus, Star, Slash, Eq, ExactEq, NotEq, Less, LessEq, Greater, GreaterEq, And, Or, Not,
};

struct Token {
  Tok kind = Tok::End;
  std::string text;   // a name in upper case, or the bytes of a quoted text
  double number = 0;  // a number literal
  int decimals = 0;   // the digits written after the point of a number literal
  size_t pos = 0;     // 1-based position in the expression text
};

// The tokens of `source`, ending with one Tok::End. Throws rt::Error on an unclosed quote or a
// character that belongs to no token.
std::vector<Token> tokenize(std::string_view source);

}  // namespace rt::expr
