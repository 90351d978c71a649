// The pending-form helpers, over the terminal's form input.
#include "shell/pendingforms.h"

namespace shell {

rt::forms::PendingForm SAVEGETS(Session& s) { return s.t.forms().saveForm(); }

bool RESTGETS(Session& s, rt::forms::PendingForm form) { return s.t.forms().restoreForm(std::move(form)); }

int COUNTGETS(Session& s) { return s.t.forms().count(); }

int GETFLDROW(Session& s, int pos) { return s.t.forms().fieldRow(pos); }

int GETFLDCOL(Session& s, int pos) { return s.t.forms().fieldCol(pos); }

std::string GETFLDVAR(Session& s, int pos) { return s.t.forms().fieldVar(pos); }

}  // namespace shell
