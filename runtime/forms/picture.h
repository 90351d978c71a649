// The picture of a form field: its function letters ("@!", "@K", "@X", "@Z") and its template,
// one place kind per screen position ("9" digit, "!" upper case, "X" any, literals kept in place).
#pragma once
#include <string>
#include <string_view>

namespace rt::forms {

// What a template position accepts; Literal positions show their own character and are skipped.
enum class Place : char {
  Digit = '9',     // "9": a digit (numbers: also a leading "-")
  DigitSign = '#', // "#": a digit, a blank or a sign
  Upper = '!',     // "!": any character, letters turned to upper case
  Any = 'X',       // "X": any character
  Letter = 'A',    // "A": a letter
  Alnum = 'N',     // "N": a letter or a digit
  Logical = 'L',   // "L": T/F (Y/N accepted)
  YesNo = 'Y',     // "Y": Y/N (T/F accepted)
  Literal = ' ',
};

class Picture {
 public:
  Picture() = default;
  // Reads a picture text. "@" starts the function letters, which end at a blank or at the first
  // character that is not a function letter (so "@K999" is "@K" over the template "999", and
  // "@K!!!" is "@K" plus "@!" with no template). Unknown function letters are ignored.
  static Picture parse(std::string_view text);

  bool upperAll() const { return upper_; }        // "@!"
  bool clearOnFirstKey() const { return clear_; }  // "@K"
  bool blankZero() const { return blankZero_; }    // "@Z"
  // The template part ("" when the picture has none).
  const std::string& templ() const { return templ_; }
  bool hasTemplate() const { return !templ_.empty(); }
  // The kind of template position i (0-based); Literal past the end or for a literal character.
  Place place(size_t i) const;

 private:
  bool upper_ = false;
  bool clear_ = false;
  bool blankZero_ = false;
  std::string templ_;
};

// True when a byte is a letter: a-z, A-Z and the CP437 accented letters and Ñ/ñ.
bool isLetter(unsigned char c);

}  // namespace rt::forms
