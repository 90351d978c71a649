/*
 * Scans the text once from left to right and turns each run of characters into a Token that
 * carries its 1-based position. The list ends with an End token placed one past the last
 * character. Names are upper-cased, quoted texts keep their bytes and numbers are built from their
 * digits. Anything that is not recognized throws rt::Error naming the text and the position.
 */
#include "runtime/expr/lexer.h"

#include "runtime/value/error.h"
#include "runtime/value/text.h"

namespace rt::expr {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isNameChar(char c) { return isNameStart(c) || isDigit(c); }

// index is 0-based, and the message shows it 1-based.
[[noreturn]] void syntaxError(std::string_view source, size_t index, const char* what) {
  throw Error(what, std::string(source) + " (posici\xa2n " + std::to_string(index + 1) + ")");
}

// The dotted words: .T. .F. .AND. .OR. .NOT. (any case). Returns the token kind and sets `len`.
bool dottedWord(std::string_view s, size_t i, Tok& kind, size_t& len) {
  static const struct { const char* word; Tok kind; } words[] = {
      {".T.", Tok::True}, {".F.", Tok::False}, {".AND.", Tok::And}, {".OR.", Tok::Or}, {".NOT.", Tok::Not},
  };
  for (const auto& w : words) {
    std::string_view word(w.word);
    // The length check keeps substr inside the text, and upper-casing lets ".and." match.
    if (s.size() - i >= word.size() && upper(s.substr(i, word.size())) == word) {
      kind = w.kind;
      len = word.size();
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<Token> tokenize(std::string_view s) {
  std::vector<Token> out;
  size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    // Only blanks and tabs separate tokens.
    if (c == ' ' || c == '\t') { ++i; continue; }
    Token t;
    t.pos = i + 1;
    if (isNameStart(c)) {
      size_t j = i;
      while (j < s.size() && isNameChar(s[j])) ++j;
      t.kind = Tok::Name;
      t.text = upper(s.substr(i, j - i));
      i = j;
    } else if (c == '\'' || c == '"') {
      // A text closes at the next quote of the same kind, with no escape, so the other kind of
      // quote may appear inside it.
      size_t close = s.find(c, i + 1);
      if (close == std::string_view::npos) syntaxError(s, i, "Comillas sin cerrar");
      t.kind = Tok::Text;
      t.text = std::string(s.substr(i + 1, close - i - 1));
      i = close + 1;
    } else if (isDigit(c) || (c == '.' && i + 1 < s.size() && isDigit(s[i + 1]))) {
      double whole = 0;
      while (i < s.size() && isDigit(s[i])) whole = whole * 10 + (s[i++] - '0');
      // The point is taken only when a digit follows it. In "1.AND..T." the number is 1, and
      // ".AND." is read next through the dotted-word branch.
      if (i + 1 < s.size() && s[i] == '.' && isDigit(s[i + 1])) {
        ++i;
        double scale = 1;
        while (i < s.size() && isDigit(s[i])) {
          whole = whole * 10 + (s[i++] - '0');
          scale *= 10;
          ++t.decimals;
        }
        whole /= scale;  // digits gathered whole, then scaled once: "1.15" is the double nearest 1.15
      }
      t.kind = Tok::Number;
      t.number = whole;
    } else if (c == '.') {
      size_t len = 0;
      if (!dottedWord(s, i, t.kind, len)) syntaxError(s, i, "Error de sintaxis");
      i += len;
    } else {
      // n is NUL at the end of the text, so a trailing "=", "!" or "<" becomes a one-character
      // token.
      char n = i + 1 < s.size() ? s[i + 1] : '\0';
      size_t len = 1;
      switch (c) {
        case '(': t.kind = Tok::LParen; break;
        case ')': t.kind = Tok::RParen; break;
        case ',': t.kind = Tok::Comma; break;
        case '+': t.kind = Tok::Plus; break;
        case '-': t.kind = Tok::Minus; break;
        case '*': t.kind = Tok::Star; break;
        case '/': t.kind = Tok::Slash; break;
        case '#': t.kind = Tok::NotEq; break;
        case '=': t.kind = n == '=' ? Tok::ExactEq : Tok::Eq; len = n == '=' ? 2 : 1; break;
        case '!': t.kind = n == '=' ? Tok::NotEq : Tok::Not; len = n == '=' ? 2 : 1; break;
        case '<':
          if (n == '>') { t.kind = Tok::NotEq; len = 2; }
          else if (n == '=') { t.kind = Tok::LessEq; len = 2; }
          else t.kind = Tok::Less;
          break;
        case '>':
          if (n == '=') { t.kind = Tok::GreaterEq; len = 2; }
          else t.kind = Tok::Greater;
          break;
        default: syntaxError(s, i, "Error de sintaxis");
      }
      i += len;
    }
    out.push_back(std::move(t));
  }
  Token end;
  // The End token sits one past the last character, so a parser error at the end of the text
  // points there.
  end.pos = s.size() + 1;
  out.push_back(end);
  return out;
}

}  // namespace rt::expr
