// The grouped table of a list: the day's sold amounts (NUM_JUGA) of one lottery summed per number
// and sign, per number through the amount filter, or per game mode and number for the export;
// kept in TEMPnnnn.DBF with its index while the list is printed.
#pragma once
#include <string>
#include <vector>

#include "lists/listcontext.h"
#include "runtime/dbf/field.h"
#include "lists/listfiles.h"
#include "runtime/value/date.h"
#include "runtime/value/money.h"
#include "shell/session.h"

namespace lists {

struct GroupedRow {
  rt::Date fecha;
  std::string loteria;
  std::string tipo;
  int numero = 0;
  std::string signo = " ";
  rt::Money bolivares;
};

enum class Gather {
  BySign,        // the daily list: one row per number and sign of the chosen mode
  ByNumber,      // the amount-filtered list: rows passing the filter, one per number of the mode
  WholeLottery,  // the export: every mode, one row per mode and number, no filter
};

// The key of NUM_JUGA.NTX up to the game mode: DTOC(date) + list + lottery + mode ("" for none).
std::string soldKeyPrefix(rt::Date date, const std::string& list, const std::string& lottery, const std::string& mode);

// The key text of the grouped table's index: with signs for the daily list, without otherwise.
const char* groupedKeyText(Gather how);

// The rows of a list summed, and the field list of the NUM_JUGA they were read from.
struct Grouped {
  std::vector<GroupedRow> rows;
  rt::dbf::Layout soldFields;
};

// Reads the rows of NUM_JUGA (shared, without locks, in the order of its index) of the date, list,
// lottery and (except for the export) mode of `c`, and sums them as `how` says. False when no row
// is found. Closes every table first.
bool collect(shell::Session& s, const ListContext& c, rt::Date date, Gather how, Grouped& out);

// Creates the grouped table (a copy of NUM_JUGA's field list) with its index, filled with the rows.
// False (after the error box) when it could not be written.
bool writeGrouped(shell::Session& s, const ListFiles& files, Gather how, const Grouped& grouped);

}  // namespace lists
