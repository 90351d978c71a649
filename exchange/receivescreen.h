// Option 215: receiving another agency's sales from the transfer files on drive A:, each
// accepted file stored as one ticket of that agency.
#pragma once
#include "shell/session.h"

namespace exchange {

void receiveSales(shell::Session& s);

}  // namespace exchange
