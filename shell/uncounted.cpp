// Lotteries kept out of every total.
#include "shell/uncounted.h"

namespace shell {

bool leftOutOfTotals(const std::string& code) {
  return code.rfind("-N", 0) == 0 || code.rfind("\xa5", 0) == 0;
}

}  // namespace shell
