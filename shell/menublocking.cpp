// Reading the blocked lists and setting the enabled flags of a menu array from them.
#include "shell/menublocking.h"

#include <string>

#include "dictionary/keys.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "shell/session.h"
#include "shell/indexedopen.h"

namespace shell {

// Stops at the last comma, so "4,5" gives only {4}; this is why blockMenuItems appends a missing
// last comma.
std::vector<double> parseNumberList(std::string_view list) {
  std::vector<double> out;
  std::string_view rest = list;
  for (;;) {
    size_t comma = rest.find(',');
    if (comma == std::string_view::npos) break;
    out.push_back(rt::textToNumber(rest.substr(0, comma)));
    rest = rest.substr(comma + 1);
  }
  return out;
}

int lastPositionOf(const std::vector<double>& numbers, double number) {
  int found = 0;
  // Scans to the end instead of stopping at the first match, so the later match wins: {3,7,3} with
  // 3 gives 3.
  for (size_t i = 0; i < numbers.size(); ++i)
    if (numbers[i] == number) found = static_cast<int>(i) + 1;
  return found;
}

int menuItemCode(const MenuItem& item, int menu, int position) {
  if (item.code != 0) return item.code;
  if (menu == 0) return position;
  // Joins the decimal digits: menu 2 at position 13 gives "213", read as 213.
  return std::stoi(std::to_string(menu) + std::to_string(position));
}

MenuList blockMenuItems(const MenuList& items, int menu, std::string_view list) {
  std::string trimmed = rt::trim(list);
  // An empty list becomes "," and reads a single 0, which blocks nothing, since no code is 0.
  if (trimmed.empty() || trimmed.back() != ',') trimmed += ',';
  const std::vector<double> blocked = parseNumberList(trimmed);
  MenuList out;
  out.reserve(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    // The flag starts from true, so an earlier blocking of `items` carries no weight.
    MenuItem item{items[i].text, true, items[i].vacant, items[i].code};
    const int code = menuItemCode(item, menu, static_cast<int>(i) + 1);
    item.enabled = !item.vacant && lastPositionOf(blocked, code) == 0;
    out.push_back(std::move(item));
  }
  return out;
}

std::optional<UserLists> findUserLists(Session& s, std::string_view type) {
  if (!useIndexed(s, "USUARIOS", {"USUARIOS"})) return std::nullopt;
  rt::WorkArea& a = s.t.areas().current();
  std::optional<UserLists> out;
  // The lists are read only when the seek finds a record.
  if (a.seek(rt::Value::text(dictionary::fieldKey(std::string(type)))))
    out = UserLists{a.field("NO_ACCESO1").asText(), a.field("NO_ACCESO2").asText()};
  // All tables are closed whether or not the type was found.
  s.t.areas().closeAll();
  return out;
}

}  // namespace shell
