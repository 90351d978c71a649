// The pending-form helpers, over the terminal's form input.
#include "shell/pendingforms.h"

namespace shell {

rt::forms::PendingForm setPendingFormAside(Session& s) { return s.t.forms().saveForm(); }

bool restorePendingForm(Session& s, rt::forms::PendingForm form) {
  return s.t.forms().restoreForm(std::move(form));
}

}  // namespace shell
