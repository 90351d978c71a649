// The pending-form helpers, over the terminal's form input.
#include "shell/pendingforms.h"

namespace shell {

rt::forms::PendingForm setPendingFormAside(Session& s) { return s.t.forms().saveForm(); }

bool restorePendingForm(Session& s, rt::forms::PendingForm form) {
  return s.t.forms().restoreForm(std::move(form));
}

int pendingFieldCount(Session& s) { return s.t.forms().count(); }

int pendingFieldRow(Session& s, int pos) { return s.t.forms().fieldRow(pos); }

int pendingFieldColumn(Session& s, int pos) { return s.t.forms().fieldCol(pos); }

std::string pendingFieldVariable(Session& s, int pos) { return s.t.forms().fieldVar(pos); }

}  // namespace shell
