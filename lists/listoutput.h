// Producing a number list once its entry is done: the grouped table, the agency lines, the
// collection, and the output to the viewer or the printer with the issued-list record.
#pragma once
#include <string>

#include "lists/grouping.h"
#include "lists/listcontext.h"
#include "lists/listfiles.h"
#include "shell/session.h"

namespace lists {

// The list's heading lines: nom1 and nom2 from the agency record's list lines, or its name lines when both list
// lines are blank.
void agencyLines(shell::Session& s);

// The list on the screen or the printer: collects the rows of the list date (today for the
// amount-filtered list), prints them in the layout the mode asks for, shows the screen list in the
// viewer, and for the daily list printed on the printer in the six-column or names layout writes
// the issued-list record (as the step of the issued lists, store/lotteryclosing.h). Nothing sold:
// the screen ends without output.
void produceList(shell::Session& s, ListContext& c, ListFiles& files, const std::string& saved);

}  // namespace lists
