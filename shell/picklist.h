// The generic pick list over the table of the selected work area: one row per record, one column
// per expression, a moving bar, paging, type-to-search over index files and the manager's delete.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "runtime/expr/functions.h"
#include "runtime/value/value.h"
#include "shell/session.h"

namespace shell {

// The arguments of runPickList, in the order the program passes them.
struct PickListArgs {
  std::optional<int> top;     // frame rows and columns; omitted: 0, 0, last row, last column
  std::optional<int> left;
  std::optional<int> bottom;
  std::optional<int> right;
  // Column expressions in display order (field names or expression texts). Omitted: the list
  // shows nothing and returns nothing.
  std::optional<std::vector<std::string>> columns;
  std::vector<std::string> headings;    // one per column; a missing heading is the column text
  std::vector<std::string> indexFiles;  // index file k serves the search of column k
  // Evaluated after every key but Esc and a search carried out. Omitted: "''" (which is not
  // empty, so Enter does not end the list); "" makes Enter end the list.
  std::optional<std::string> action;
  std::string resultVar;                // the named variable whose value Esc returns
};

// Names of the variables the list keeps while it runs (its own; their earlier values come back
// when it ends). _TECLA: the code of the key just handled. _LOCATE: true once an action has
// started a search with a condition (Ctrl+L goes on with it). _CONTROL: a number an action may
// leave for the next key: 0 ends the list as Esc does, 1 goes straight to the next key, 3
// repaints the page from the current record; it is read once and then cleared.
inline constexpr const char* kListKeyVar = "_TECLA";
inline constexpr const char* kListLocateVar = "_LOCATE";
inline constexpr const char* kListControlVar = "_CONTROL";

// Runs the pick list over the selected work area, in the frame given, starting on the current
// record. Column and action texts are compiled with `functions` against the table's fields and
// the named variables (nothing else can run); a text that does not compile throws rt::Error
// before anything is drawn. Returns nothing when `columns` is omitted; on Esc the value of the
// result variable; on Enter (empty action text only) the first column's value for the
// highlighted record. Afterwards the screen, the pending form and the cursor shape are as at the
// call (also when an error escapes), and the table stays on the highlighted record, with only the
// searched index file open after a search.
std::optional<rt::Value> runPickList(Session& s, const PickListArgs& args,
                                     const rt::expr::Functions& functions);

}  // namespace shell
