// The reading helpers of the list window.
#include "listfixture.h"

#include <algorithm>
#include <filesystem>

#include "runtime/value/number.h"

namespace liststest {

// Sorted, because the directory iterator gives no fixed order; the tests compare and print this
// list.
std::vector<std::string> Lists::files() const {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(h.dataDir())) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Renders each record as FIELD=text pairs joined by "|", in the order the table reads from its
// top; a table that fails to open yields an empty vector rather than a failure.
std::vector<std::string> Lists::records(const std::string& table, std::initializer_list<std::string> fields) {
  std::vector<std::string> out;
  rt::WorkArea a(s.t.names());
  if (!a.open(table, rt::OpenMode::Shared)) return out;
  for (a.goTop(); !a.eof(); a.skip()) {
    std::string rec;
    for (const std::string& f : fields) {
      const rt::Value v = a.field(f);
      std::string text;
      switch (v.type()) {
        // Keeps the field's own decimals, so an amount of 3 with two decimals reads "3.00".
        case rt::Type::Number: text = rt::trim(rt::numberText(v.asNumber(), 14, v.decimals())); break;
        case rt::Type::Date: text = v.asDate().dmy(); break;
        case rt::Type::Logical: text.assign(1, v.asLogical() ? 'T' : 'F'); break;
        default: text = rt::trimRight(v.asText()); break;
      }
      // The "|" goes only between fields, never before the first.
      rec += (rec.empty() ? "" : "|") + f + "=" + text;
    }
    out.push_back(rec);
  }
  return out;
}

}  // namespace liststest
