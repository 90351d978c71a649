// The text of a write plan's journal lines (store/writeplan.h): each record write of the plan as
// one line, written and read back. The journal file that holds them is store/journal.h.
//   "C <table> <recno> <at>:<before>:<after>,…"  a changed record: each field the plan changes
//                                                 (and the deleted mark), its offset in the record
//                                                 and its bytes before and after, in hexadecimal;
//   "A <table> <recno> <bytes>"                  a new record at its place: its bytes in
//                                                 hexadecimal, or "~" and its differences from
//                                                 the new record of the line before when that
//                                                 one is of the same table.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/workarea/workarea.h"
#include "store/journal.h"

namespace store {

// One field of a changed record (or its deleted mark) as a plan changes it.
struct FieldChange {
  size_t at = 0;  // its offset in the record
  std::string before, after;
};

// The fields (and the deleted mark) of a record of `a`'s table whose bytes differ between
// `before` and `after`.
std::vector<FieldChange> fieldChanges(const rt::WorkArea& a, const std::string& before, const std::string& after);
// `rec` with the changed fields' bytes after (or, when `after` is false, before) put in.
std::string withChanges(std::string rec, const std::vector<FieldChange>& changes, bool after);
// The same into `rec` in place.
void putChanges(std::string& rec, const std::vector<FieldChange>& changes, bool after);
// The new record `rec` as its append may have left it on its way to `after`: each byte the one
// written or what the place held before (blanks, or zero bytes where the file grew).
bool partOf(const std::string& rec, const std::string& after);

// A write as a journal line tells it.
struct JournalWrite {
  std::string table;
  uint32_t recno = 0;
  bool added = false;
  std::vector<FieldChange> changes;  // a changed record
  std::string after;                 // a new record
};

// Appends the line of a changed record (its line end included).
void appendChangeLine(std::string& out, const std::string& table, uint32_t recno, const std::vector<FieldChange>& changes);
// Appends the line of a new record `after`; `prev`, when given, is the new record of the line
// before, of the same table and length: the line then holds only the differences from it.
void appendNewLine(std::string& out, const std::string& table, uint32_t recno, const std::string& after,
                   const std::string* prev);

// The error text of a table whose records are not where a plan made under its gate put them.
extern const std::string kNotPlanned;

// The writes the lines of `c` tell; false when a line is not one (a journal of another kind).
bool readWrites(const JournalContents& c, std::vector<JournalWrite>& out);
// The tables the lines of a journal write.
std::vector<std::string> tablesOf(const JournalContents& c);

}  // namespace store
