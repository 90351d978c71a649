// The way out of a step's journal that cannot be finished (its replay met records it did not
// plan): the start-up and the maintenance screens say which step it is and what its finishing met,
// and offer to finish what can be finished and leave the rest out (store/planreplay.h:
// salvagePlan), so that no step of any terminal waits on it any more. No ticket, line, prize or
// payment mark is left out; what is (a sum of one record per key, a change of a record gone) is
// told, with the totals to run again.
#pragma once
#include <string>
#include <vector>

#include "store/hotjournals.h"

namespace shell {
struct Session;
}

namespace store {

// What the window of the offer says above its question, a line each.
std::vector<std::string> wayOutLines(const Stuck& stuck);
// What the window after the way out says, a line each.
std::vector<std::string> salvagedLines(const Stuck& stuck, const Salvaged& salvaged);

// The window "A L E R T A" with the stuck step, what its finishing met and the question
// "¿Terminar lo que se pueda y anular el resto?" (Sí / No); with Sí the journal's way out
// (salvageJournal) and a window saying what became of it, until a key. True when the journal is
// settled.
bool offerWayOut(shell::Session& s, const Stuck& stuck);

// Every hot journal that writes one of `tables` (any when empty) finished (finishHotJournalsOn,
// with `afterCut`); each one that cannot be is offered the way out in turn. False when one stays
// unfinished (the way out declined, or failing too).
bool finishOrOfferWayOut(shell::Session& s, const std::vector<std::string>& tables, bool afterCut = false);

}  // namespace store
