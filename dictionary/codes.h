// The codes every terminal writes and reads the same way: the sales list number, the sign codes
// and the number-names fields that hold a sign's name.
#pragma once
#include <string>
#include <string_view>

namespace dictionary {

// The sales list (NO_LISTA) every sale, sold amount and draw belongs to.
inline constexpr int kSalesListNumber = 2;
inline constexpr std::string_view kSalesList = "2";

// The sign codes in sign-menu order: option k (1 … 13) is the code kSignCodes[k - 1]. The first
// twelve are the zodiac signs, in the order of the number-names fields NOMB01 … NOMB12; "D" (the
// thirteenth, NOMB13) stands for all twelve.
inline constexpr std::string_view kSignCodes = "123456789ABCD";
inline constexpr std::string_view kZodiacSignCodes = kSignCodes.substr(0, 12);
inline constexpr std::string_view kAllSignsCode = kSignCodes.substr(12, 1);
inline constexpr int kSignOptions = 13;

// The sign code of sign-menu option k (1 … 13); " " for any other option.
std::string signCode(int option);

// The number-names field (DESC_NUM) of sign-menu option k (1 … 13): "NOMB01" … "NOMB13".
std::string signNameField(int option);

// The number-names field of a sign code ("1" … "9" NOMB01 … NOMB09, "A" … "D" NOMB10 … NOMB13);
// empty for any other code.
std::string signNameFieldOf(std::string_view code);

}  // namespace dictionary
