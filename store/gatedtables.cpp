// The tables ordered by one gate.
#include "store/gatedtables.h"

#include <algorithm>

namespace store {

std::optional<Gate> writersGate(std::string_view table) {
  // A linear look through kGatedTables by exact name; a table not listed there, such as TIPOLOTE,
  // gives nullopt.
  for (const GatedTable& t : kGatedTables)
    if (t.table == table) return t.gate;
  return std::nullopt;
}

bool soleWriter(std::string_view table, const std::vector<Gate>& gates) {
  const std::optional<Gate> gate = writersGate(table);
  // An unlisted table always gives false.
  return gate && std::find(gates.begin(), gates.end(), *gate) != gates.end();
}

}  // namespace store
