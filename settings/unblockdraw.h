// "Desbloquear sorteo" (518): today's issued-list records of one lottery deleted, so that the
// sales screen sells it again.
#pragma once
#include "shell/session.h"

namespace settings {

void unblockDraw(shell::Session& s);

}  // namespace settings
