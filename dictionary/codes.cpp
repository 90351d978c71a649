// The sign codes and their number-names fields.
#include "dictionary/codes.h"

namespace dictionary {

std::string signCode(int option) {
  // Options below 1 or above 13, such as 0 or 14, give a single blank rather than a code.
  if (option < 1 || option > kSignOptions) return " ";
  return std::string(1, kSignCodes[static_cast<size_t>(option - 1)]);
}

std::string signNameField(int option) {
  return std::string("NOMB") + (option < 10 ? "0" : "") + std::to_string(option);
}

std::string signNameFieldOf(std::string_view code) {
  const size_t p = code.size() == 1 ? kSignCodes.find(code[0]) : std::string_view::npos;
  // A one-character code found at position p maps to option p + 1: "A" sits at 9, so it gives
  // option 10 and "NOMB10". Longer codes and unknown characters give empty.
  return p == std::string_view::npos ? std::string() : signNameField(static_cast<int>(p) + 1);
}

}  // namespace dictionary
