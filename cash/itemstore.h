// Writing cash line items (TAB_RENG) so that no two records hold one code, also when two terminals
// write at once: the check and the write happen under the table's line-item gate, and every write
// is locked, committed and unlocked at once.
#pragma once
#include <cstdint>
#include <string>

#include "shell/session.h"

namespace cash {

enum class ItemWrite {
  Written,    // the record holds the values, committed and unlocked
  CodeTaken,  // another record holds the code; nothing written
  Failed,     // the table refused the append or the gate; nothing written
};

struct ItemValues {
  std::string code;         // 3 characters, upper case
  std::string description;  // 15 characters, upper case
  std::string type;         // "I" or "G"
};

// The TCODIGO key of a line-item code (CODIGO, 3 characters): every seek of a code goes through it.
rt::Value itemKey(const std::string& code);

// Appends the item to TAB_RENG in the selected work area (TCODIGO controlling) unless a record
// holds its code. Written: the new record is current.
ItemWrite addItem(shell::Session& s, const ItemValues& v);

// Writes the values into record `recno` unless another record holds the code (the record's own
// code is accepted). The record is current afterwards whatever the outcome.
ItemWrite changeItem(shell::Session& s, uint32_t recno, const ItemValues& v);

}  // namespace cash
