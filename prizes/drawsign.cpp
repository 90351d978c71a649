// Whether a lottery is drawn with signs.
#include "prizes/drawsign.h"

#include "dictionary/keys.h"

namespace prizes {

bool drawnWithSigns(rt::WorkArea& modes, const std::string& lottery) {
  return modes.seek(rt::Value::text(dictionary::lotteryPrefix(lottery))) && modes.field("DESC_X_NUM").asLogical();
}

}  // namespace prizes
