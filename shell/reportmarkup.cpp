// The agency's texts through the header markup with the settings' codes.
#include "shell/reportmarkup.h"

namespace shell {

PrinterCodes settingsCodes(const Globals& g) { return {g.init_gra, g.init_neg, g.init_xgr, g.init_nor}; }

std::string markedText(Session& s, std::string_view text, const rt::expr::Functions& functions,
                       const rt::expr::Scope& scope) {
  std::string out(text);
  s.t.errors().run([&] { out = applyPrinterMarkup(text, settingsCodes(s.g), functions, scope); });
  return out;
}

}  // namespace shell
