// Transfer files, the DBF tables that carry one lottery's day of sales between agencies: their
// names, the checks of their field list, and reading and writing them. Files that come from other
// agencies are read through here too, so every reader assumes nothing about what it opens.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/fs/fs.h"
#include "runtime/value/date.h"
#include "runtime/value/money.h"
#include "runtime/workarea/workarea.h"

namespace exchange {

inline constexpr const char* kTransferPattern = "AT??????.DBF";
inline constexpr const char* kTemplateTable = "ENGLOBE.AT";

// A file holds at most one record per number and mode: 100 terminals and 1,000 triples.
inline constexpr size_t kMaxNumberRecords = 1100;

// An agency number that may stand in a transfer file's name: exactly three digits ("001").
bool validAgency(std::string_view agency);

// "AT" + agency + lottery code with every blank as "_" + ".DBF". nullopt when the agency number is
// not three digits or the code is not three characters.
std::optional<std::string> transferFileName(std::string_view agency, std::string_view lottery);

// What a transfer file's name says: characters 3-5 the agency, 6-8 the lottery code ("_" back to
// blanks). nullopt for a name that does not match AT??????.DBF.
struct TransferName {
  std::string agency;
  std::string lottery;
};
std::optional<TransferName> parseTransferName(std::string_view fileName);

// One record of a transfer file. Record 1, the summary, carries the count of number records in
// nroJug and their total in monJug, and no game mode.
struct TransferRecord {
  rt::Date fecha;
  double nroAge = 0;   // the agency number as a number
  std::string codLot;  // the lottery code with its blanks
  double tipJug = 0;   // game mode: 2 terminal, 3 triple
  double nroJug = 0;   // the number (summary: the count)
  rt::Money monJug;    // the amount sold on it (summary: the total)
};

// What is wrong with the field list of the table open in `table` for a transfer file ("" when
// sound): FECHA a date, COD_LOT text as wide as a lottery code, and the numbers NRO_AGE, TIP_JUG,
// NRO_JUG and MON_JUG no wider, and with no more decimals, than the fields of the sales tables
// their values go to (the agency's three digits, the one-character game mode, a number or the
// summary's count up to kMaxNumberRecords, an amount of a ticket line).
std::string layoutProblem(const rt::WorkArea& table);

enum class ReadStatus {
  Ok,
  Missing,  // no such file (or the drive is not ready)
  InUse,    // another terminal holds it alone
  Damaged,  // not a sound table, or not a transfer file's field list
};

struct TransferContents {
  ReadStatus status = ReadStatus::Missing;
  std::string problem;                  // what is wrong, for a damaged file
  TransferRecord summary;               // record 1 (blank when the file has no record)
  std::vector<TransferRecord> numbers;  // the live records after it (readTransfer only)
  uint64_t fileSize = 0;                // the file's size in bytes when it was read
};

// Opens the file (a name `names` resolves, a drive letter allowed) shared in `area`, closed again
// afterwards, and reads its summary record. Before any record is read, the header's record count
// is checked against the file's size (the header, the records and at most an end-of-file mark)
// and against the summary and kMaxNumberRecords: a file that fails is damaged, whatever its size.
// Every field read is read strictly: a number is digits (a "-" before them), with a point and
// exactly its declared decimals when it has decimals, nothing else (blank is no number); a date
// is eight digits of a real day; a record's mark is a blank or "*". The summary counts whatever
// its mark.
TransferContents readSummary(rt::WorkArea& area, const rt::fs::Names& names, const std::string& fileName);
// The same, with every live record after the summary, in file order: a record marked deleted is no
// number record and is passed over.
TransferContents readTransfer(rt::WorkArea& area, const rt::fs::Names& names, const std::string& fileName);

// Writes a transfer file. The records go into a private temporary table made with the template's
// field list; finish() puts the whole file in place under its name in one step, so no terminal
// ever lists, copies or reads a file half built. A writer that is not finished leaves nothing.
class TransferWriter {
 public:
  // Builds in `area` (closed by the writer); names resolve through `names`.
  TransferWriter(rt::WorkArea& area, const rt::fs::Names& names) : area_(area), names_(names) {}
  ~TransferWriter();
  TransferWriter(const TransferWriter&) = delete;
  TransferWriter& operator=(const TransferWriter&) = delete;

  // Creates the temporary table with the field list of the table open in `templ`, opens it alone
  // and appends the blank summary record. False (nothing left behind) when it cannot.
  bool begin(rt::WorkArea& templ);
  // Appends a number record; false when it could not (then finish() is not to be called).
  bool add(const TransferRecord& r);
  // Writes the summary into record 1, closes the table and puts it in place as `fileName`,
  // replacing a file of that name. False when it could not (the temporary is removed and a file
  // already under `fileName` stays as it was).
  bool finish(const TransferRecord& summary, const std::string& fileName);
  // Drops what was built.
  void abandon();

 private:
  void put(const TransferRecord& r);

  rt::WorkArea& area_;
  const rt::fs::Names& names_;
  std::string temp_;  // the temporary table's name while one exists
};

}  // namespace exchange
