// The lottery table screen "Añadir/Modificar Loterias": adds lotteries to LOTERIAS and changes
// them one at a time, keeping both of its index files (code and closing time) in step.
#pragma once
#include "shell/registry.h"
#include "shell/session.h"

namespace config {

// Option code 11. Opens LOTERIAS shared in work area 1 with LOTERIAS.NTX (order) and HORA.NTX,
// then asks codes until Esc at the code: a new code is added after "Es correcto ?", a stored one
// is changed under its record lock (asked once; "Registro en uso ..." and nothing written when
// another terminal holds it). Never deletes a lottery nor changes a code. Closes every table at
// the end; the index files must exist.
void editLotteries(shell::Session& s);

}  // namespace config
