// The checks a transfer file from another agency passes before anything of it is stored: the name,
// every field of every record, the count and the total of the summary.
#pragma once
#include <string>
#include <vector>

#include "exchange/transferfile.h"

namespace exchange {

// The problems that the receiving screen answers in its own way.
inline constexpr const char* kTotalProblem = "el total no coincide";
inline constexpr const char* kOwnAgencyProblem = "es de esta misma agencia";

// What is wrong with a transfer file read whole under the name `fileName` (no directory): "" when
// the name's agency is three digits other than `ownAgency`, the file was read whole, it holds at
// most kMaxNumberRecords number records, its records carry the name's agency and lottery and the summary's date, every number record is of mode 2, 3
// or 4 with a whole number in range for its mode (4: any whole number from 0), every amount is
// >= 0, and the summary counts the number records and declares their
// total to the cent. The total is tested last.
std::string transferProblem(const std::string& fileName, const TransferContents& c, const std::string& ownAgency);

// The file's number records of mode 2 or 3 (the ones that are stored), in file order.
std::vector<TransferRecord> storedRecords(const TransferContents& c);

// A number record's number as the ticket line holds it: two digits for a terminal, three for a
// triple.
std::string lineNumber(const TransferRecord& r);

}  // namespace exchange
