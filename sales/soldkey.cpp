// The key text of the day's sold amounts.
#include "sales/soldkey.h"

#include "runtime/expr/keyfuncs.h"
#include "runtime/value/text.h"

namespace sales {

std::string soldAmountKey(rt::Date date, const std::string& list, const std::string& lottery,
                          const std::string& mode, int number, const std::string& sign) {
  return date.dmy() + rt::padRight(list, 1) + rt::padRight(lottery, 3) + rt::padRight(mode, 1) +
         rt::expr::NTOS(number, 3) + rt::padRight(sign, 1);
}

}  // namespace sales
