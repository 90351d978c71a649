// The three printed layouts of a number list (grid 00-99, six columns over pages, numbers with
// their names), printed through the printer layer to the printer or to the viewer's text file.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "lists/grouping.h"
#include "lists/listcontext.h"
#include "shell/ticketprinter.h"

namespace lists {

// Called with the time of issue where the issued-list record belongs (six columns: after the
// foot; names: before the head).
using IssueHook = std::function<void(const std::string& hora)>;

// The date a list prints: the list date, or today for the amount-filtered list.
rt::Date printedDate(shell::Session& s, const ListContext& c);

// Grid of the numbers 00 to 99 in four columns of 25, with column totals and the total sold.
void printGrid(shell::ticket::Output& out, const ListContext& c, const std::vector<GroupedRow>& rows);

// Six columns of numbers, fifty lines a page, through the page table open in work area 2, with
// page totals, the grand total and the commission.
void printSixColumns(shell::ticket::Output& out, const ListContext& c, const std::vector<GroupedRow>& rows,
                     const IssueHook& issue);

// Numbers with their names (DESC_NUM open with its index in work area 2), three to a line; the
// amount-filtered list prints every number of the mode's range instead of the rows.
void printNames(shell::ticket::Output& out, const ListContext& c, const std::vector<GroupedRow>& rows,
                const IssueHook& issue);

// Internal helpers shared by the layouts.
namespace layout {
inline const std::string kSO = std::string(1, '\x0e');
// The first grouped row of number `m`, or nullptr.
const GroupedRow* firstOf(const std::vector<GroupedRow>& rows, int m);
}  // namespace layout

}  // namespace lists
