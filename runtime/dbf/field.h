// The description of one field of a DBF table, as the header's 32-byte descriptor holds it.
#pragma once
#include <string>
#include <vector>

namespace rt::dbf {

struct FieldDef {
  std::string name;  // up to 10 characters, upper case
  char type = 'C';   // 'C' text, 'N' number, 'D' date (8), 'L' logical (1)
  int length = 1;
  int decimals = 0;
};

using Layout = std::vector<FieldDef>;

}  // namespace rt::dbf
