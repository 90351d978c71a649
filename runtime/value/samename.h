// A name as the program is given it (letters of either case, blanks around) against a name kept
// upper-cased without blanks (an area's alias, a field's name), compared as it is read, with no
// copy made: the look-ups that run on every field and alias a screen or a step names.
#pragma once
#include <string_view>

namespace rt {

// `name` without its blanks around, as a view of it.
inline std::string_view namePart(std::string_view name) {
  size_t from = 0, to = name.size();
  while (from < to && name[from] == ' ') ++from;
  while (to > from && name[to - 1] == ' ') --to;
  return name.substr(from, to - from);
}

// Whether `part` (namePart() of a name) with its letters a-z upper-cased is `kept`.
inline bool sameName(std::string_view kept, std::string_view part) {
  if (kept.size() != part.size()) return false;
  for (size_t j = 0; j < kept.size(); ++j) {
    const char c = part[j];
    if (kept[j] != (c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c)) return false;
  }
  return true;
}

}  // namespace rt
