// A lottery code as every table holds it.
#include "dictionary/lotterycode.h"

#include "runtime/value/text.h"

namespace dictionary {

std::string lotteryCode(std::string_view text) { return rt::padRight(text, static_cast<size_t>(kLotteryCodeWidth)); }

}  // namespace dictionary
