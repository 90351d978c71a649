// Writing the seller extract: each seller's gross sales per date and lottery of a period, the
// empty prize table and the period file, copied to drive A:, then the agency's prizes added to
// the last seller's table.
#pragma once
#include <string>

#include "runtime/value/date.h"
#include "shell/session.h"

namespace reports {

// True when a seller id can go into a file name: 1 to 3 ASCII letters or digits.
bool extractSellerIdOk(const std::string& id);

// What a run of the extract came to.
enum class ExtractEnd {
  Written,        // the files of every seller with lines in the period were written and copied
  NoLines,        // the period holds no ticket line: nothing written
  BadSeller,      // a seller id that cannot name a file: nothing written (`detail` holds it)
  DriveNotReady,  // drive A: is not there or cannot be written: nothing written
  Failed,         // a table, index or copy failed (`detail` says which)
};

struct ExtractResult {
  ExtractEnd end = ExtractEnd::Failed;
  std::string detail;
};

// Writes the extract of the period from..to (both given, from not after to). The tables must be
// closed; they are closed again at the end. Shows its progress on row 15 of the extract's window.
ExtractResult writeSellerExtract(shell::Session& s, rt::Date from, rt::Date to);

}  // namespace reports
