// A lottery code as the tables hold it (every LOTERIA field, COD_LOT of the transfer file): three
// characters, blanks after a shorter code. A code typed, read from a screen or kept in a bet is
// brought to this form before it is compared, sought or stored.
#pragma once
#include <string>
#include <string_view>

namespace dictionary {

// Width of every field that holds a lottery code.
inline constexpr int kLotteryCodeWidth = 3;

// `text` as a lottery code: cut to kLotteryCodeWidth characters or padded with blanks to it ("" gives
// three blanks, "ZU" gives "ZU ", "ZULIA" gives "ZUL").
std::string lotteryCode(std::string_view text);

}  // namespace dictionary
