// The agency's texts through the header markup with the printer settings' codes, for the screens
// that print them: a code that cannot be evaluated is shown in the error box.
#pragma once
#include <string>
#include <string_view>

#include "runtime/expr/functions.h"
#include "runtime/expr/scope.h"
#include "shell/globals.h"
#include "shell/markup.h"
#include "shell/session.h"

namespace shell {

// The four printer codes of the settings: init_gra, init_neg, init_xgr, init_nor.
PrinterCodes settingsCodes(const Globals& g);

// `text` through the header markup (applyPrinterMarkup) with the settings' codes; when a code cannot be
// evaluated the error box shows it and, ignored, the text is printed as written.
std::string markedText(Session& s, std::string_view text, const rt::expr::Functions& functions,
                       const rt::expr::Scope& scope);

}  // namespace shell
