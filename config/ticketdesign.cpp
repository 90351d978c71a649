// The ticket design screen: fifteen texts at column 32 over a ticket-shaped preview, each read on
// its own; the agency record written after the confirmation; Tab switching the ticket type.
#include "config/ticketdesign.h"

#include <array>
#include <string>

#include "runtime/forms/field.h"
#include "runtime/fs/fs.h"
#include "runtime/keys/keys.h"
#include "runtime/memfile/memfile.h"
#include "runtime/screen/colour.h"
#include "shell/confirm.h"
#include "shell/namedvalues.h"
#include "shell/waitred.h"
#include "shell/windows.h"

namespace config {
namespace {

using rt::Value;
using rt::forms::Exit;

// Labels sit left of the preview frame; the texts are read at kValueCol, two columns inside the
// frame's left edge at kFrameLeft.
constexpr int kLabelCol = 19;
constexpr int kValueCol = 32;

struct Entry {
  const char* field;
  int row;
  const char* label;  // nullptr: none
};

// Array order is both the edit order and the index into TicketDesign::mvar_; save() copies entries
// 0, 1 and 2 into nom1, nom2 and taquilla. Entries 9 and 10 (rows 11 and 14) have no label and sit
// between the preview's sample rows.
constexpr std::array<Entry, 15> kEntries = {{
    {"NOMBRE1", 2, " Nombre de"},   {"NOMBRE2", 3, "la Agencia"},   {"VENDEDOR", 4, "  Taquilla"},
    {"MENSAJE_A1", 5, "     Texto"}, {"MENSAJE_A2", 6, "     Texto"}, {"MENSAJE_A3", 7, "     Texto"},
    {"MENSAJE_A4", 8, "     Texto"}, {"DIRECCION1", 9, "     Texto"}, {"DIRECCION2", 10, "     Texto"},
    {"MENSAJE_A5", 11, nullptr},     {"MENSAJE_B3", 14, nullptr},     {"MENSAJE_B1", 18, "     Texto"},
    {"MENSAJE_B2", 19, "     Texto"}, {"MENSAJE_B4", 20, "     Texto"}, {"MENSAJE_B5", 21, "     Texto"},
}};

// The preview frame and its sample rows.
constexpr int kFrameTop = 2, kFrameLeft = 30, kFrameBottom = 22, kFrameRight = 73;
constexpr const char* kSingleFrame = "\xda\xc4\xbf\xb3\xd9\xc4\xc0\xb3";

// The sample lottery heading and the sample bets of a ticket type; `switched` is the form the Tab
// handler draws (one more blank before the amount of type 1).
void drawSampleBets(shell::Session& s, bool switched) {
  rt::Screen& scr = s.t.screen();
  const uint8_t attr = rt::firstPairAttr(s.g.colrvent);
  scr.write(12, 34, "CARACAS", attr);
  if (s.g.tiptic == 1)
    scr.write(13, 37, switched ? "143 x  50" : "143 x 50", attr);
  else
    scr.write(13, 34, "146x  50  567x  50", attr);
}

// The sample bets go to rows 12 and 13, which switchTicketType clears and redraws; the serial and
// date rows follow at 15 to 17.
void drawPreview(shell::Session& s) {
  rt::Screen& scr = s.t.screen();
  const uint8_t attr = rt::firstPairAttr(s.g.colrvent);
  drawSampleBets(s, false);
  scr.write(15, 34, "Serial : 000001", attr);
  scr.write(16, 35, "\xb3\xdd\xb3\xb3\xde\xde\xb3\xb3\xb3\xdd\xb3\xdd\xde", attr);
  scr.write(17, 32, "99/99/99 99:99:99 AM", attr);
  scr.box(kFrameTop, kFrameLeft, kFrameBottom, kFrameRight, kSingleFrame, attr);
}

// tiptic becomes 2 when the file is missing or cannot be restored; otherwise it is left to what
// the restore sets.
void loadTicketType(shell::Session& s) {
  if (!rt::fs::exists(s.t.names(), "TIP_TICK.MEM") || !shell::restoreNamedValues(s, "TIP_TICK.MEM"))
    s.g.tiptic = 2;
}

class TicketDesign {
 public:
  explicit TicketDesign(shell::Session& s) : s_(s) {}
  void run();

 private:
  // Edits the texts; true when the confirmation is to be asked, false after Esc.
  bool edit();
  void save();

  shell::Session& s_;
  // One value per entry of kEntries, loaded from the first AGENCIA record and written back by
  // save().
  std::array<Value, 15> mvar_;
};

bool TicketDesign::edit() {
  rt::forms::FormInput& forms = s_.t.forms();
  const uint8_t bright = rt::firstPairAttr(s_.g.colrvent);
  // Each pass builds and reads a one-field form for entry i. Moving past either end ends the edit
  // with true, so the confirmation is asked; for example, Enter at entry 14 makes i 15 and returns
  // true, and Up at entry 0 makes i -1 and also returns true.
  for (int i = 0;;) {
    const Entry& e = kEntries[static_cast<size_t>(i)];
    Value& value = mvar_[static_cast<size_t>(i)];
    forms.add(rt::forms::Field::over(e.row, kValueCol, e.field, value, "@X"));
    forms.read("AGENCIA");
    forms.show(e.row, kValueCol, value, "@X", bright);
    switch (forms.lastExit()) {
      case Exit::Enter:
      case Exit::Down:
        if (++i == static_cast<int>(kEntries.size())) return true;
        break;
      case Exit::Up:
        if (--i < 0) return true;
        break;
      case Exit::Escape:
        return false;
      // i is unchanged, so the next pass reads the same field again.
      default:  // a filled field, PgUp, PgDn: the same entry again
        break;
    }
  }
}

// Only the first record is written. When the table is empty and the append fails, nothing is
// written, the globals keep their values and TIP_TICK is not saved.
void TicketDesign::save() {
  s_.t.areas().select(1);
  rt::WorkArea& a = s_.t.areas().current();
  a.goTop();
  if (a.eof()) {
    if (!a.append()) return;
  } else {
    shell::lockRecordWaiting(s_);
  }
  s_.g.nom1 = mvar_[0].asText();
  s_.g.nom2 = mvar_[1].asText();
  s_.g.taquilla = mvar_[2].asText();
  for (size_t i = 0; i < kEntries.size(); ++i) a.setField(kEntries[i].field, mvar_[i]);
  s_.t.areas().commitAll();
  // The ticket type is saved with the texts, so a Tab switch made during the edit is kept only
  // after Sí.
  rt::Variables vars;
  vars.set("TIPTIC", Value::number(s_.g.tiptic));
  rt::memfile::save(s_.t.names(), "TIP_TICK", vars, "TIPTIC");
}

void TicketDesign::run() {
  rt::HotKeys& keys = s_.t.keyboard().hotKeys();
  shell::ventWindow(s_, 0, 18, 24, 74, "Dise\xa4o del Ticket");
  keys.set(rt::key::Tab, [this](const rt::HotKeyArgs&) { switchTicketType(s_); });
  // The destructor clears Tab on every return from run(), including the early ones when AGENCIA
  // cannot be opened or the edit is left with Esc.
  struct Release {
    rt::HotKeys& keys;
    ~Release() { keys.clear(rt::key::Tab); }
  } release{keys};

  loadTicketType(s_);
  rt::Screen& scr = s_.t.screen();
  const uint8_t plain = rt::firstPairAttr(s_.g.colvent);
  // Both loops skip entries 9 and 10, the two without a label.
  for (size_t i = 0; i < 9; ++i) scr.write(kEntries[i].row, kLabelCol, kEntries[i].label, plain);
  drawPreview(s_);
  for (size_t i = 11; i < kEntries.size(); ++i) scr.write(kEntries[i].row, kLabelCol, kEntries[i].label, plain);

  s_.t.areas().select(1);
  // When the table cannot be opened, the labels and the preview stay drawn and nothing is read.
  if (!s_.t.use("AGENCIA", rt::OpenMode::Shared)) return;
  rt::WorkArea& a = s_.t.areas().current();
  a.goTop();
  if (a.eof()) {
    mvar_.fill(a.field("NOMBRE1"));  // blanks as wide as the field
  } else {
    const uint8_t bright = rt::firstPairAttr(s_.g.colrvent);
    for (size_t i = 0; i < kEntries.size(); ++i) {
      mvar_[i] = a.field(kEntries[i].field);
      s_.t.forms().show(kEntries[i].row, kValueCol, mvar_[i], "@X", bright);
    }
  }

  // Only Esc closes the tables; a No at the confirmation returns with them open.
  if (!edit()) {
    s_.t.areas().closeAll();
    return;
  }
  if (shell::confirmYesNo(s_, 23, 30)) save();
}

}  // namespace

void switchTicketType(shell::Session& s) {
  s.g.tiptic = s.g.tiptic == 1 ? 2 : 1;
  rt::Screen& scr = s.t.screen();
  const uint8_t attr = rt::firstPairAttr(s.g.colrvent);
  // Clears rows 12 and 13 between the frame's sides (columns 31 to 72) so that the longer type-2
  // sample leaves nothing behind when type 1 is drawn.
  scr.fill(12, kFrameLeft + 1, 13, kFrameRight - 1, ' ', attr);
  drawSampleBets(s, true);
}

void editTicketDesign(shell::Session& s) {
  TicketDesign screen(s);
  screen.run();
}


}  // namespace config
