// Setting the pending form aside while a routine runs forms of its own, and bringing it back (what
// can be asked about the pending form, the form input itself tells: rt::forms::FormInput).
#pragma once
#include "runtime/forms/forminput.h"
#include "shell/session.h"

namespace shell {

// The pending form, set aside: the pending form becomes empty. Keep the result for restorePendingForm.
rt::forms::PendingForm setPendingFormAside(Session& s);
// Makes a form set aside by setPendingFormAside the pending form again, the very same fields in the same
// order. True when a form was given; false (and an empty pending form) for none.
bool restorePendingForm(Session& s, rt::forms::PendingForm form);

}  // namespace shell
