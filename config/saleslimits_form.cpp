// One-form reads, the refusal beep and the list drawing of the sales-limits screen.
#include "config/saleslimits_form.h"

#include "runtime/forms/forminput.h"
#include "runtime/keys/keys.h"
#include "runtime/screen/colour.h"

namespace config::limits {

int readForm(shell::Session& s, std::initializer_list<rt::forms::Field> fields, int first) {
  rt::forms::FormInput& forms = s.t.forms();
  for (const rt::forms::Field& f : fields) forms.add(f);
  forms.read(kProcedure, 0, first);
  using rt::forms::Exit;
  switch (forms.lastExit()) {
    case Exit::Enter:
    // A field filled to its last place ends the form the same way Enter does.
    case Exit::Filled: return rt::key::Enter;
    case Exit::Up: return rt::key::Up;
    case Exit::Down: return rt::key::Down;
    case Exit::PgUp: return rt::key::PgUp;
    case Exit::PgDn: return rt::key::PgDn;
    case Exit::Escape: return rt::key::Esc;
    // Killed means a hot-key handler ended the form, so the key the form stored is returned.
    case Exit::Killed: return forms.lastExitKey();
  }
  // Any other exit value counts as Esc.
  return rt::key::Esc;
}


void showIn(shell::Session& s, int row, int col, const rt::Value& value, const std::string& picture,
            const std::string& colour) {
  s.t.forms().show(row, col, value, picture, rt::firstPairAttr(colour));
}

void rowDown(shell::Session& s, int& linea) {
  // A throwaway scroll list over the list region, placed at linea, does the move. linea is then
  // written back from it so the caller's cursor stays in step.
  rt::menus::ScrollList rows(s.t.screen(), kListArea, {});
  rows.setRow(linea);
  rows.shift(1);
  linea = rows.row();
}

void drawLine(shell::Session& s, int row, const std::string& number, rt::Money amount, int amountCol,
              const std::string& picture) {
  const uint8_t attr = rt::firstPairAttr(s.g.colrvent);
  s.t.screen().write(row, kListLeft, number, attr);
  s.t.screen().write(row, amountCol, amount.picture(picture), attr);
}

}  // namespace config::limits
