/*
 * Holds the text being edited for one field as a fixed-width buffer, with a Place per position
 * taken from the picture and the value's type. build() fills the buffer, places_, the decimal
 * point and the flags from a value. The key methods (type, left, right, home, end, backspace, del)
 * move pos_ over the editable places and change them, while value() parses the buffer back.
 * clearPending_ makes the first typed key blank the field, and full_ marks that the last place has
 * been typed, which holds further typing until the cursor moves.
 */
#include "runtime/forms/editbuffer.h"

#include "runtime/value/number.h"
#include "runtime/value/text.h"

namespace rt::forms {

namespace {
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
unsigned char upperByte(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c; }

// The template of a number without a picture of its own: ten whole places and its decimals.
std::string defaultNumberTemplate(int decimals) {
  // With 2 decimals this gives "9999999999.99".
  std::string t(10, '9');
  if (decimals > 0) t += "." + std::string(static_cast<size_t>(decimals), '9');
  return t;
}
}  // namespace

EditBuffer::EditBuffer(const Value& value, const Picture& picture) : pic_(picture) { build(value); }

void EditBuffer::reset(const Value& value) { build(value); }

// Rebuilds from a new value while keeping the pending clear and, if that place is still editable,
// the cursor.
void EditBuffer::refresh(const Value& value) {
  const int keepPos = pos_;
  const bool keepClear = clearPending_;
  build(value);
  clearPending_ = keepClear;
  if (editable(keepPos)) pos_ = keepPos;
}

void EditBuffer::build(const Value& value) {
  type_ = value.type();
  buf_.clear();
  places_.clear();
  decimals_ = 0;
  pointAt_ = -1;
  full_ = false;
  changed_ = false;
  switch (type_) {
    case Type::Text: {
      original_ = value.asText();
      if (pic_.hasTemplate()) {
        const std::string& t = pic_.templ();
        for (size_t i = 0; i < t.size(); ++i) {
          Place p = pic_.place(i);
          places_.push_back(p);
          if (p == Place::Literal) {
            buf_ += t[i];
          } else {
            // Places past the end of the original text start blank; characters past the template's
            // width are not shown, and value() adds them back from original_.
            unsigned char c = i < original_.size() ? static_cast<unsigned char>(original_[i]) : ' ';
            if (p == Place::Upper || pic_.upperAll()) c = upperByte(c);
            buf_ += static_cast<char>(c);
          }
        }
      } else {
        // Without a template, the width is the original text's length.
        buf_ = pic_.upperAll() ? upper(original_) : original_;
        places_.assign(buf_.size(), pic_.upperAll() ? Place::Upper : Place::Any);
      }
      break;
    }
    case Type::Number: {
      std::string t = pic_.hasTemplate() ? pic_.templ() : defaultNumberTemplate(value.decimals());
      size_t point = t.find('.');
      for (size_t i = 0; i < t.size(); ++i) {
        // Only '9' and '#' are digit places; '.', ',' and every other template character are
        // literals.
        Place p = (t[i] == '9' || t[i] == '#') ? Place::Digit : Place::Literal;
        places_.push_back(p);
        // Counts the digit places after the point: "999.99" gives 2.
        if (p == Place::Digit && point != std::string::npos && i > point) ++decimals_;
      }
      pointAt_ = point == std::string::npos ? -1 : static_cast<int>(point);
      // With blank-zero, a value that rounds to 0 shows the template with its digits and commas
      // blanked, and the '.' kept.
      if (pic_.blankZero() && roundTo(value.asNumber(), decimals_) == 0) {
        buf_ = t;
        for (size_t i = 0; i < buf_.size(); ++i)
          if (places_[i] == Place::Digit || buf_[i] == ',') buf_[i] = ' ';
      } else {
        buf_ = pictureNumber(value.asNumber(), t);
      }
      break;
    }
    case Type::Date: {
      const std::string t = "99/99/9999";
      buf_ = value.asDate().dmy();
      for (char c : t) places_.push_back(c == '9' ? Place::Digit : Place::Literal);
      break;
    }
    case Type::Logical: {
      // A logical has one place, which holds Y/N with a YesNo picture and T/F otherwise.
      bool yesNo = pic_.hasTemplate() && pic_.place(0) == Place::YesNo;
      places_.push_back(yesNo ? Place::YesNo : Place::Logical);
      buf_ = value.asLogical() ? (yesNo ? "Y" : "T") : (yesNo ? "N" : "F");
      break;
    }
  }
  // Number fields always clear on the first key, so typing replaces the shown value.
  clearPending_ = pic_.clearOnFirstKey() || type_ == Type::Number;
  pos_ = firstPlace();
}

int EditBuffer::firstPlace() const { return nextPlace(-1); }


int EditBuffer::nextPlace(int from) const {
  for (int i = from + 1; i < width(); ++i)
    if (editable(i)) return i;
  return -1;
}

int EditBuffer::prevPlace(int from) const {
  for (int i = from - 1; i >= 0; --i)
    if (editable(i)) return i;
  return -1;
}

// Returns the last index of the run of adjacent editable places that starts at from; insert and
// delete shift only within this run.
int EditBuffer::runEnd(int from) const {
  int i = from;
  while (editable(i + 1)) ++i;
  return i;
}

bool EditBuffer::accepts(int i, unsigned char c, unsigned char* stored) const {
  // Control bytes below 32 are never stored.
  if (!editable(i) || c < 32) return false;
  unsigned char out = c;
  switch (places_[static_cast<size_t>(i)]) {
    case Place::Digit:
      if (isDigit(c)) break;
      if (type_ == Type::Number && c == '-') {
        // a sign only before the first digit of the whole part
        for (int j = 0; j < i; ++j)
          if (buf_[static_cast<size_t>(j)] != ' ' && buf_[static_cast<size_t>(j)] != ',') return false;
        break;
      }
      return false;
    case Place::DigitSign:
      if (!isDigit(c) && c != ' ' && c != '+' && c != '-') return false;
      break;
    case Place::Upper:
      out = upperByte(c);
      break;
    case Place::Any:
      break;
    case Place::Letter:
      if (!isLetter(c)) return false;
      break;
    case Place::Alnum:
      if (!isLetter(c) && !isDigit(c)) return false;
      break;
    case Place::Logical:
    case Place::YesNo: {
      unsigned char u = upperByte(c);
      bool yes = u == 'T' || u == 'Y';
      bool no = u == 'F' || u == 'N';
      if (!yes && !no) return false;
      bool yn = places_[static_cast<size_t>(i)] == Place::YesNo;
      out = yes ? (yn ? 'Y' : 'T') : (yn ? 'N' : 'F');
      break;
    }
    case Place::Literal:
      return false;
  }
  // The upper-all picture function applies after the place's own rule.
  if (pic_.upperAll()) out = upperByte(out);
  *stored = out;
  return true;
}

void EditBuffer::clearPlaces() {
  for (int i = 0; i < width(); ++i)
    if (editable(i)) buf_[static_cast<size_t>(i)] = ' ';
  if (type_ == Type::Number) fixCommas();
  pos_ = firstPlace();
  full_ = false;
}

// Template commas are shown only once a digit appears to their left: with "9,999" and 123, place 0
// is blank, so the comma is blanked too, giving "  123"; with 1234 it shows "1,234". The default
// template has no commas.
void EditBuffer::fixCommas() {
  if (type_ != Type::Number) return;
  const std::string t = pic_.hasTemplate() ? pic_.templ() : std::string();
  bool digitSeen = false;
  for (int i = 0; i < width(); ++i) {
    char& c = buf_[static_cast<size_t>(i)];
    if (editable(i)) {
      if (isDigit(static_cast<unsigned char>(c))) digitSeen = true;
    } else if (static_cast<size_t>(i) < t.size() && t[static_cast<size_t>(i)] == ',') {
      c = digitSeen ? ',' : ' ';
    }
  }
}

// With "999.99" and a whole part "1 2", the characters "12" are right-aligned to " 12" and the
// cursor goes to place 4.
void EditBuffer::pointKey() {
  // The whole part's characters, right-aligned in its places; the cursor to the first decimal.
  std::string whole;
  std::vector<int> slots;
  for (int i = 0; i < pointAt_; ++i) {
    if (!editable(i)) continue;
    slots.push_back(i);
    if (buf_[static_cast<size_t>(i)] != ' ') whole += buf_[static_cast<size_t>(i)];
  }
  int k = static_cast<int>(whole.size()) - 1;
  for (int s = static_cast<int>(slots.size()) - 1; s >= 0; --s)
    buf_[static_cast<size_t>(slots[static_cast<size_t>(s)])] = k >= 0 ? whole[static_cast<size_t>(k--)] : ' ';
  fixCommas();
  int next = nextPlace(pointAt_);
  if (next >= 0) pos_ = next;
  full_ = false;
  changed_ = true;
}

EditBuffer::Typed EditBuffer::type(unsigned char c, bool insert) {
  if (pos_ < 0) return Typed::Refused;
  // A '.' in a number with a point goes to pointKey() even when the field is full.
  if (type_ == Type::Number && c == '.' && pointAt_ >= 0) {
    if (clearPending_) clearPlaces();
    clearPending_ = false;
    pointKey();
    return Typed::Stayed;
  }
  if (full_) return Typed::Refused;
  // clearPlaces() may blank the buffer before accepts() refuses the key, so the copy and the
  // cursor are restored on refusal.
  std::string keep = buf_;
  int keepPos = pos_;
  if (clearPending_) clearPlaces();
  unsigned char stored = 0;
  if (!accepts(pos_, c, &stored)) {
    buf_ = keep;
    pos_ = keepPos;
    return Typed::Refused;
  }
  clearPending_ = false;
  if (insert) {
    // Insert shifts the run one place right, and the run's last character is lost.
    for (int j = runEnd(pos_); j > pos_; --j) buf_[static_cast<size_t>(j)] = buf_[static_cast<size_t>(j - 1)];
  }
  buf_[static_cast<size_t>(pos_)] = static_cast<char>(stored);
  fixCommas();
  changed_ = true;
  int next = nextPlace(pos_);
  if (next < 0) {
    // The cursor stays on the last place; Filled tells the caller that the field has been typed to
    // its end.
    full_ = true;
    return Typed::Filled;
  }
  pos_ = next;
  return Typed::Stayed;
}

void EditBuffer::left() {
  clearPending_ = false;
  if (full_) { full_ = false; }
  int p = prevPlace(pos_);
  if (p >= 0) pos_ = p;
}

void EditBuffer::right() {
  clearPending_ = false;
  full_ = false;
  int n = nextPlace(pos_);
  if (n >= 0) pos_ = n;
}

void EditBuffer::home() {
  clearPending_ = false;
  full_ = false;
  int f = firstPlace();
  if (f >= 0) pos_ = f;
}

void EditBuffer::end() {
  clearPending_ = false;
  full_ = false;
  int lastUsed = -1;
  for (int i = 0; i < width(); ++i)
    if (editable(i) && buf_[static_cast<size_t>(i)] != ' ') lastUsed = i;
  if (lastUsed < 0) {
    pos_ = firstPlace();
    return;
  }
  // The cursor goes to the place after the last non-blank one, or stays on that one when no place
  // follows it.
  int n = nextPlace(lastUsed);
  pos_ = n >= 0 ? n : lastUsed;
}

void EditBuffer::deleteAt(int i) {
  if (!editable(i)) return;
  int e = runEnd(i);
  // Shifts the rest of the run one place left and blanks its last place.
  for (int j = i; j < e; ++j) buf_[static_cast<size_t>(j)] = buf_[static_cast<size_t>(j + 1)];
  buf_[static_cast<size_t>(e)] = ' ';
  fixCommas();
  changed_ = true;
}

void EditBuffer::backspace() {
  clearPending_ = false;
  if (pos_ < 0) return;
  // Once full, the cursor is on the last place, so backspace deletes that place and does not move.
  if (full_) {
    full_ = false;
    deleteAt(pos_);
    return;
  }
  int p = prevPlace(pos_);
  if (p < 0) return;
  pos_ = p;
  deleteAt(pos_);
}

void EditBuffer::del() {
  clearPending_ = false;
  full_ = false;
  if (pos_ >= 0) deleteAt(pos_);
}

bool EditBuffer::valueOk() const {
  // Only dates can be invalid; a blank date is accepted and gives an empty date.
  if (type_ != Type::Date) return true;
  bool blank = true;
  for (int i = 0; i < width(); ++i)
    if (editable(i) && buf_[static_cast<size_t>(i)] != ' ') blank = false;
  return blank || !Date::fromDmy(buf_).empty();
}

Value EditBuffer::value() const {
  switch (type_) {
    case Type::Text: {
      std::string s = buf_;
      if (original_.size() > s.size()) s += original_.substr(s.size());
      return Value::text(s);
    }
    case Type::Number: {
      std::string digits;
      for (int i = 0; i < width(); ++i) {
        char c = buf_[static_cast<size_t>(i)];
        // Keeps the non-blank editable characters and the point, dropping commas and other
        // literals: "1,234.50" reads as "1234.50", rounded to decimals_.
        if (editable(i) ? c != ' ' : i == pointAt_) digits += c;
      }
      return Value::number(roundTo(textToNumber(digits), decimals_), decimals_);
    }
    case Type::Date:
      return Value::date(valueOk() ? Date::fromDmy(buf_) : Date());
    case Type::Logical:
      // The stored byte is upper case (see accepts()), so only "T" or "Y" means true.
      return Value::logical(buf_ == "T" || buf_ == "Y");
  }
  return Value();
}

}  // namespace rt::forms
