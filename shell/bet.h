// One bet of the ticket in progress; the ticket is a list of them in the order of entry.
#pragma once
#include <string>

#include "runtime/value/money.h"

namespace shell {

struct Bet {
  std::string lottery;  // lottery code
  std::string mode;     // game mode ("3" triple, "2" terminal)
  std::string number;   // number text (3 characters; "*" for a run)
  rt::Money amount;
  std::string sign;     // sign code (" " for none)

  bool operator==(const Bet&) const = default;
};

}  // namespace shell
