// Reading the sold amounts (NUM_JUGA) of one date, list, lottery and mode in the order of
// NUM_JUGA.NTX straight from the index entries and the records, read-only and without locks, as
// the lists read them while other terminals go on selling.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/dbf/field.h"
#include "runtime/value/money.h"
#include "shell/session.h"

namespace lists {

// One sold-amount row as the walk gives it.
struct SoldRow {
  std::string tipo;
  int numero = 0;
  std::string signo;
  rt::Money bolivares;
};

// Every live NUM_JUGA row whose index key begins with `prefix`, in key order, into `rows`, and the
// table's field list into `fields`. False when no row has that prefix, or when the table or its
// index cannot be read (the error box has then been shown).
bool readSoldRows(shell::Session& s, const std::string& prefix, std::vector<SoldRow>& rows, rt::dbf::Layout& fields);

}  // namespace lists
