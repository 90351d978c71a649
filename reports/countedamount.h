// The amount a ticket line counts for in the sums of the day: its stake, ten times over for a run.
#pragma once
#include "runtime/value/money.h"
#include "runtime/workarea/workarea.h"
#include "shell/bettexts.h"

namespace reports {

// BOLIVARES of the current ticket line of `lines` (DETASERI), times ten for a run ("*" in NUMERO).
inline rt::Money countedAmount(const rt::WorkArea& lines) {
  return lines.amount("BOLIVARES") * shell::timesCounted(lines.field("NUMERO").asText());
}

}  // namespace reports
