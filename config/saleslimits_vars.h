// The memory variables of the sales-limits screen: the lottery, mode and limits being set and the
// exception list of per-number maximums, which the list editor, F6, F7 and the star expansion share.
#pragma once
#include <string>
#include <vector>

#include "runtime/value/money.h"
#include "runtime/value/value.h"

namespace config {

struct LimitsVars {
  rt::Value lot = rt::Value::text("   ");   // lottery code
  rt::Value rowPerSign = rt::Value::text("N");    // "S": give every number one row per zodiac sign
  rt::Value modo = rt::Value::text(" ");    // game mode
  rt::Value deleteNumberRows = rt::Value::text("N");  // "S": delete every per-number row of the lottery
  rt::Value jug_max2 = rt::Value::number(0, 2);  // normal limit
  rt::Value jug_max1 = rt::Value::number(0, 2);  // lay-off limit
  int ndig = 3;                             // digits of a number of the mode

  // The exception list, one entry per line: number text, amount and the sign of the row it came
  // from (blank for lines typed, expanded or permuted here).
  std::vector<std::string> anum;
  std::vector<rt::Money> abol;
  std::vector<std::string> asig;

  int n = 1;         // line under the cursor, 1 … size() + 1 (size() + 1 is the free line)
  int linea = 13;    // its screen row, 13 … 21
  rt::Value num = rt::Value::text("   ");       // number text of that line while it is edited
  rt::Value bs = rt::Value::number(0, 2);       // amount of that line while it is edited
  bool edit = false;  // the list was loaded from stored rows
  // First line added by the permutation window and not drawn yet (-1: none); the list editor
  // draws such lines from row linea on once the field in which F7 was pressed has ended.
  int drawFrom = -1;

  int size() const { return static_cast<int>(anum.size()); }
  // Appends a line at the end of the list.
  void push(const std::string& number, rt::Money amount, const std::string& sign = " ") {
    anum.push_back(number);
    abol.push_back(amount);
    asig.push_back(sign);
  }
  // Removes line i (from 1).
  void erase(int i) {
    const auto k = static_cast<std::ptrdiff_t>(i - 1);
    anum.erase(anum.begin() + k);
    abol.erase(abol.begin() + k);
    asig.erase(asig.begin() + k);
  }
};

}  // namespace config
