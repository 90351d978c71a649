// The editing state of one form field: the display buffer built from a value under a picture,
// the cursor, the editing commands, and the conversion of the buffer back to a typed value.
#pragma once
#include <string>
#include <vector>

#include "runtime/forms/picture.h"
#include "runtime/value/value.h"

namespace rt::forms {

class EditBuffer {
 public:
  // What typing a character did.
  enum class Typed {
    Stayed,   // taken; the cursor moved to the next place
    Filled,   // taken into the last place: the field is full (it ends unless Enter is required)
    Refused,  // not accepted at the cursor's place; nothing changed
  };

  // A buffer showing `value` under `picture`. Numbers and "@K" pictures clear on the first
  // character typed before any other editing key.
  EditBuffer(const Value& value, const Picture& picture);

  // The display text, one byte per screen column.
  const std::string& text() const { return buf_; }
  int width() const { return static_cast<int>(buf_.size()); }
  // The cursor's position in the text (0-based), always on an editable place when one exists.
  int cursor() const { return pos_; }
  // True once a character was typed or deleted.
  bool changed() const { return changed_; }

  // Types a character at the cursor, replacing (or, in insert mode, pushing right) what is there.
  Typed type(unsigned char c, bool insert);
  void left();
  void right();
  void home();       // the first place
  void end();        // after the last character that is not blank (at most the last place)
  void backspace();  // deletes the character left of the cursor
  void del();        // deletes the character under the cursor

  // False when the buffer cannot become a value of the field's type (an impossible date).
  bool valueOk() const;
  // The buffer as a value of the type the buffer was built from (number decimals from the
  // picture; a text keeps the length of the original value when that is longer than the buffer).
  Value value() const;
  // Shows `value` again from scratch (the cursor on the first place, unchanged).
  void reset(const Value& value);
  // Shows `value` again keeping the cursor's place (after a hot key ran while editing).
  void refresh(const Value& value);

 private:
  bool editable(int i) const { return i >= 0 && i < width() && places_[static_cast<size_t>(i)] != Place::Literal; }
  int firstPlace() const;
  int nextPlace(int from) const;  // first editable > from, or -1
  int prevPlace(int from) const;  // last editable < from, or -1
  int runEnd(int from) const;     // last editable position of the run of places holding `from`
  bool accepts(int i, unsigned char c, unsigned char* stored) const;
  void clearPlaces();
  void pointKey();  // "." in a number: the whole part goes right, the cursor to the decimals
  void build(const Value& value);
  void deleteAt(int i);
  void fixCommas();  // numbers: a "," shows only with a digit on its left

  Picture pic_;
  Type type_ = Type::Text;
  std::string original_;  // the text value at construction (its length is kept)
  std::string buf_;
  std::vector<Place> places_;  // one per buffer position
  int pos_ = 0;
  int decimals_ = 0;   // numbers: places after the point
  int pointAt_ = -1;   // numbers: position of the "." in the template, -1 without one
  bool clearPending_ = false;
  bool full_ = false;  // the last place was typed and the cursor could not move on
  bool changed_ = false;
};

}  // namespace rt::forms
