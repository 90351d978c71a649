// The form input of one running program: the pending form (fields added one by one, then read
// together), the reading itself with its exits and hot keys, and what a caller asks afterwards.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "runtime/forms/exitrules.h"
#include "runtime/forms/field.h"
#include "runtime/keys/keyboard.h"
#include "runtime/screen/screen.h"

namespace rt::forms {

// A pending form set aside by saveForm(); the fields themselves are shared, not copied.
using PendingForm = std::shared_ptr<std::vector<Field>>;

class FormInput {
 public:
  // Reads keys from `keyboard` and draws on `screen`; both must outlive this object.
  FormInput(Screen& screen, Keyboard& keyboard);
  FormInput(const FormInput&) = delete;
  FormInput& operator=(const FormInput&) = delete;

  // --- settings of the run
  // Up at the first field and Down at the last end the form (otherwise they stay there).
  void setEdgesLeave(bool on) { edgesLeave_ = on; }
  bool edgesLeave() const { return edgesLeave_; }
  // A field filled to its last place waits for Enter instead of moving on by itself.
  void setConfirm(bool on) { confirm_ = on; }
  bool confirm() const { return confirm_; }
  // Insert mode (Ins toggles it while a field is edited; the cursor is a block while it is on).
  bool insert() const { return insert_; }

  // --- the pending form
  // Adds a field to the pending form and shows its value at its place in the colour of fields
  // that are not being edited.
  void add(Field field);
  // Sets the pending form aside and leaves an empty one in its place.
  PendingForm saveForm();
  // Makes `form` the pending form again; false (and an empty pending form) when it is null.
  bool restoreForm(PendingForm form);
  // The number of pending fields.
  int count() const { return static_cast<int>(pending_->size()); }
  // The position (from 1) in the pending form of the field being edited; 0 when none of its
  // fields is being edited.
  int current() const;
  // Row, column and variable name of pending field `pos` (from 1; 0 means current()); -1, -1 and
  // "" when the position is out of range.
  int fieldRow(int pos = 0) const;
  int fieldCol(int pos = 0) const;
  std::string fieldVar(int pos = 0) const;

  // --- reading
  // Reads the pending form: each field is edited in turn under its picture until an exit ends
  // the form; then the pending form is emptied. `procedure` and `line` are handed to hot-key
  // handlers. Returns true when some field took a changed value. A form without fields returns
  // false at once. The read starts at field `first` (from 1; a position past the last is the
  // last): the fields before it keep what they show, as if each had been left with Enter, and Up
  // reaches them as usual.
  bool read(const std::string& procedure = "", int line = 0, int first = 1);
  // Reads the pending form with its first `answered` fields taken as they stand, as if each had
  // been left with Enter (for a screen that answers them for the user): the read starts at field
  // answered + 1. When `answered` covers every field no key is read: the fields keep their values
  // and what they show, lastExit() says Enter and the pending form is emptied. Returns how many
  // answered fields are left over, for the forms that come next (0 once a field was read).
  int readPastAnswered(int answered, const std::string& procedure = "", int line = 0);
  // Ends the form being read at once (for hot-key handlers), as if abandoned, and empties the
  // pending form. Without a form being read it only empties the pending form.
  void endForm();
  // How the last form read ended, and the key read last when it ended (the hot key, or the last
  // key of a form its handler ran, when a handler ended it).
  Exit lastExit() const { return lastExit_; }
  int lastExitKey() const { return lastExitKey_; }
  // The name of the variable being edited ("" when no form is being read).
  const std::string& editingVar() const { return editingVar_; }

  // Draws a value under a picture at row, col in the given attribute (what a field shows).
  void show(int row, int col, const Value& value, const std::string& picture, uint8_t attr);

 private:
  struct Reading;  // the state of one read() call
  Exit editField(Reading& r, Field& field);
  uint8_t unselectedAttr() const;
  void applyCursorShape();

  Screen& screen_;
  Keyboard& keyboard_;
  bool edgesLeave_ = false;
  bool confirm_ = false;
  bool insert_ = false;
  PendingForm pending_;
  Reading* reading_ = nullptr;  // the innermost read() running, or null
  Exit lastExit_ = Exit::Enter;
  int lastExitKey_ = 0;
  std::string editingVar_;
};

// The text a value shows under a picture (numbers right-aligned with their decimals, dates as
// dd/mm/yyyy, templates with their literal characters).
std::string transform(const Value& value, const std::string& picture);

}  // namespace rt::forms
