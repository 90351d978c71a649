// The period of a report typed as two dates: when it can be walked.
#pragma once
#include "runtime/value/date.h"

namespace reports {

// True when both dates are given and the first is not after the last. An empty first date is
// refused as well, so that no walk ever starts from the empty date.
inline bool periodAccepted(rt::Date from, rt::Date to) { return !from.empty() && !to.empty() && from <= to; }

}  // namespace reports
