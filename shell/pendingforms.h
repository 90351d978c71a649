// Setting the pending form aside while a routine runs forms of its own, bringing it back, and
// what can be asked about the pending form.
#pragma once
#include <string>

#include "runtime/forms/forminput.h"
#include "shell/session.h"

namespace shell {

// The pending form, set aside: the pending form becomes empty. Keep the result for restorePendingForm.
rt::forms::PendingForm setPendingFormAside(Session& s);
// Makes a form set aside by setPendingFormAside the pending form again, the very same fields in the same
// order. True when a form was given; false (and an empty pending form) for none.
bool restorePendingForm(Session& s, rt::forms::PendingForm form);

// The number of pending fields.
int pendingFieldCount(Session& s);
// Screen row, screen column and variable name of pending field `pos` (from 1; 0 means the one
// being edited); -1, -1 and "" when the position is out of range.
int pendingFieldRow(Session& s, int pos = 0);
int pendingFieldColumn(Session& s, int pos = 0);
std::string pendingFieldVariable(Session& s, int pos = 0);

}  // namespace shell
