#include "runtime/forms/forminput.h"

#include <algorithm>
#include <utility>

#include "runtime/forms/editbuffer.h"
#include "runtime/forms/picture.h"
#include "runtime/keys/keys.h"

namespace rt::forms {

struct FormInput::Reading {
  PendingForm list;       // the fields being read
  int active = -1;        // 0-based position of the field being edited
  bool killed = false;    // a hot-key handler ended the form
  bool updated = false;   // some field took a changed value
  std::string procedure;  // handed to hot-key handlers
  int line = 0;
  CursorShape shape = CursorShape::Underline;  // the caller's cursor shape
};

std::string transform(const Value& value, const std::string& picture) {
  return EditBuffer(value, Picture::parse(picture)).text();
}

FormInput::FormInput(Screen& screen, Keyboard& keyboard)
    : screen_(screen), keyboard_(keyboard), pending_(std::make_shared<std::vector<Field>>()) {}

void FormInput::add(Field field) {
  show(field.row(), field.col(), field.get(), field.picture(), unselectedAttr());
  pending_->push_back(std::move(field));
}

PendingForm FormInput::saveForm() {
  PendingForm saved = pending_;
  pending_ = std::make_shared<std::vector<Field>>();
  return saved;
}

bool FormInput::restoreForm(PendingForm form) {
  if (!form) {
    pending_ = std::make_shared<std::vector<Field>>();
    return false;
  }
  pending_ = std::move(form);
  return true;
}

int FormInput::current() const {
  if (!reading_ || reading_->list != pending_ || reading_->active < 0) return 0;
  return reading_->active + 1;
}

int FormInput::fieldRow(int pos) const {
  if (pos == 0) pos = current();
  return pos >= 1 && pos <= count() ? (*pending_)[static_cast<size_t>(pos - 1)].row() : -1;
}

int FormInput::fieldCol(int pos) const {
  if (pos == 0) pos = current();
  return pos >= 1 && pos <= count() ? (*pending_)[static_cast<size_t>(pos - 1)].col() : -1;
}

std::string FormInput::fieldVar(int pos) const {
  if (pos == 0) pos = current();
  return pos >= 1 && pos <= count() ? (*pending_)[static_cast<size_t>(pos - 1)].name() : std::string();
}

void FormInput::show(int row, int col, const Value& value, const std::string& picture, uint8_t attr) {
  screen_.write(row, col, transform(value, picture), attr);
}

uint8_t FormInput::unselectedAttr() const {
  // Fields not being edited use the fifth colour pair when the colour text names one, else the
  // highlighted pair.
  const std::string text = screen_.colourText();
  if (std::count(text.begin(), text.end(), ',') >= 4) return screen_.colours().attr(ColourSlot::Unselected);
  return screen_.enhancedAttr();
}

void FormInput::applyCursorShape() {
  CursorShape normal = reading_ && reading_->shape != CursorShape::None ? reading_->shape : CursorShape::Underline;
  if (!insert_) {
    screen_.setCursorShape(normal);
  } else {
    screen_.setCursorShape(normal == CursorShape::Block ? CursorShape::LowerHalf : CursorShape::Block);
  }
}

void FormInput::endForm() {
  if (reading_) reading_->killed = true;
  pending_ = std::make_shared<std::vector<Field>>();
}

bool FormInput::read(const std::string& procedure, int line, int first) {
  PendingForm list = pending_;
  if (list->empty()) {
    pending_ = std::make_shared<std::vector<Field>>();
    return false;
  }
  Reading r;
  r.list = list;
  r.procedure = procedure;
  r.line = line;
  r.shape = screen_.cursorShape();
  Reading* outer = reading_;
  std::string outerVar = editingVar_;
  reading_ = &r;
  // Whatever ends the read, an exception included, the outer read (if any) becomes current again
  // and the pending form is cleared, so no pointer to this read outlives it.
  struct Restore {
    FormInput& f;
    Reading* outer;
    std::string& outerVar;
    Reading& r;
    ~Restore() {
      f.reading_ = outer;
      f.editingVar_ = outerVar;
      f.screen_.setCursorShape(r.shape);
      f.pending_ = std::make_shared<std::vector<Field>>();
    }
  } restore{*this, outer, outerVar, r};

  int pos = std::clamp(first, 1, static_cast<int>(list->size())) - 1;
  Exit exit = Exit::Enter;
  while (pos >= 0 && pos < static_cast<int>(list->size())) {
    r.active = pos;
    Field field = (*list)[static_cast<size_t>(pos)];  // a copy: handlers may add to the list
    editingVar_ = field.name();
    exit = editField(r, field);
    if (r.killed) {
      exit = Exit::Killed;
      break;
    }
    pos = nextField(pos, static_cast<int>(list->size()), exit, edgesLeave_);
  }

  lastExit_ = exit;
  lastExitKey_ = keyboard_.lastKey();
  return r.updated;
}

int FormInput::readPastAnswered(int answered, const std::string& procedure, int line) {
  const int fields = count();
  if (fields == 0) {
    read(procedure, line);  // nothing to read, nothing answered
    return answered;
  }
  if (answered < fields) {
    read(procedure, line, answered + 1);
    return 0;
  }
  pending_ = std::make_shared<std::vector<Field>>();
  lastExit_ = Exit::Enter;
  lastExitKey_ = key::Enter;
  return answered - fields;
}

Exit FormInput::editField(Reading& r, Field& field) {
  const Value original = field.get();
  const Picture picture = Picture::parse(field.picture());
  EditBuffer buf(original, picture);
  bool assigned = false;  // the variable was written during this edit

  auto finish = [&] { show(field.row(), field.col(), field.get(), field.picture(), unselectedAttr()); };
  // Takes the buffer into the variable and asks the validity condition; false keeps the field.
  auto leave = [&]() -> bool {
    if (!buf.valueOk()) return false;
    if (buf.changed()) {
      field.set(buf.value());
      assigned = true;
      r.updated = true;
    }
    if (!field.valid()) {
      // Asked again as on its first entry: the first character typed replaces what is shown.
      buf.reset(field.get());
      return false;
    }
    finish();
    return true;
  };

  applyCursorShape();
  for (;;) {
    screen_.write(field.row(), field.col(), buf.text(), screen_.enhancedAttr());
    screen_.setCursor(field.row(), field.col() + std::max(buf.cursor(), 0));
    const int k = keyboard_.wait(0);

    if (const HotKeyHandler* bound = keyboard_.hotKeys().find(k)) {
      // What was typed counts when it passes the validity condition; otherwise the old value stays.
      if (buf.changed() && buf.valueOk()) {
        field.set(buf.value());
        assigned = true;
        if (field.valid()) {
          r.updated = true;
        } else {
          field.set(original);
        }
      }
      HotKeyHandler handler = *bound;  // the handler may change the bindings
      HotKeyArgs args{r.procedure, r.line, field.name(), &field};
      handler(args);
      buf.refresh(field.get());
      applyCursorShape();
      if (r.killed) {
        finish();
        return Exit::Killed;
      }
      continue;
    }

    Exit exit;
    if (exitForKey(k, &exit)) {
      if (exit == Exit::Escape) {
        if (assigned) field.set(original);
        finish();
        return exit;
      }
      if (leave()) return exit;
      continue;
    }

    switch (k) {
      case key::Left: buf.left(); break;
      case key::Right: buf.right(); break;
      case key::Home: buf.home(); break;
      case key::End: buf.end(); break;
      case key::Backspace: buf.backspace(); break;
      case key::Del: buf.del(); break;
      case key::Ins:
        insert_ = !insert_;
        applyCursorShape();
        break;
      default:
        if (k >= 32 && k <= 255) {
          if (buf.type(static_cast<unsigned char>(k), insert_) == EditBuffer::Typed::Filled && !confirm_) {
            if (leave()) return Exit::Filled;
          }
        }
        break;
    }
  }
}

}  // namespace rt::forms
