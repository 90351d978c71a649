/*
 * Parses a picture text into function flags and a template, and gives the kind of character each
 * template position accepts. Parsing is a single left-to-right pass, and place() looks up one
 * position at a time.
 */
#include "runtime/forms/picture.h"

namespace rt::forms {

namespace {
bool isFunctionLetter(char c) {
  switch (c) {
    case '!': case 'K': case 'k': case 'X': case 'x': case 'Z': case 'z':
    case 'R': case 'r': case 'B': case 'b': case 'S': case 's':
      return true;
    default:
      return false;
  }
}
}  // namespace

bool isLetter(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  return (c >= 128 && c <= 154) || (c >= 160 && c <= 165);
}


Picture Picture::parse(std::string_view text) {
  Picture p;
  size_t i = 0;
  if (!text.empty() && text[0] == '@') {
    i = 1;
    // A blank or any other character ends the letters. In "@K999" the 9 is no function letter, so
    // the template starts there.
    while (i < text.size() && text[i] != ' ' && isFunctionLetter(text[i])) {
      switch (text[i]) {
        case '!': p.upper_ = true; break;
        case 'K': case 'k': p.clear_ = true; break;
        case 'Z': case 'z': p.blankZero_ = true; break;
        default: break;  // "@X" and letters this program does not use put no template
      }
      ++i;
    }
    // A single blank after the letters only separates them from the template and is dropped.
    if (i < text.size() && text[i] == ' ') ++i;
  }
  p.templ_ = std::string(text.substr(i));
  return p;
}

Place Picture::place(size_t i) const {
  // Positions past the end, such as 3 in "999", count as literals.
  if (i >= templ_.size()) return Place::Literal;
  switch (templ_[i]) {
    case '9': return Place::Digit;
    case '#': return Place::DigitSign;
    case '!': return Place::Upper;
    case 'X': case 'x': return Place::Any;
    case 'A': case 'a': return Place::Letter;
    case 'N': case 'n': return Place::Alnum;
    case 'L': case 'l': return Place::Logical;
    case 'Y': case 'y': return Place::YesNo;
    default: return Place::Literal;
  }
}

}  // namespace rt::forms
