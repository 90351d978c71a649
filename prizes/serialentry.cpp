// The serial entry of the payment and cancellation screens.
#include "prizes/serialentry.h"

#include <string>

#include "runtime/expr/keyfuncs.h"
#include "runtime/screen/colour.h"
#include "shell/keyline.h"

namespace prizes {

namespace {
constexpr const char* kSingleFrame = "\xda\xc4\xbf\xb3\xd9\xc4\xc0\xb3";
}

void drawSerialBox(shell::Session& s) {
  rt::Screen& scr = s.t.screen();
  scr.box(6, 30, 8, 50, kSingleFrame, rt::firstPairAttr(s.g.colbvent));
  scr.setColour(s.g.colvent);
  scr.write(7, 34, "N\xa7 :");
}

bool readSerial(shell::Session& s, double& ser, std::string_view enter) {
  shell::keyLine(s, "N\xa7 del ticket  [Enter] " + std::string(enter) + "  [Esc] Vuelve al men\xa3");
  rt::Value v = rt::Value::number(ser, 0);
  rt::forms::FormInput& forms = s.t.forms();
  // The check keeps the field open while the serial is 0 or below, so Esc is the only way out
  // without a serial.
  forms.add(rt::forms::Field::over(7, 39, "SER", v, "99999999", [&v] { return v.asNumber() > 0; }));
  forms.read();
  // On Esc `ser` is left as it came in.
  if (forms.lastExit() == rt::forms::Exit::Escape) return false;
  ser = v.asNumber();
  // NTOS with width 8 writes the serial over the field's place as eight digits with leading zeros,
  // in colrvent.
  s.t.screen().write(7, 39, rt::expr::NTOS(ser, 8), rt::firstPairAttr(s.g.colrvent));
  return true;
}

}  // namespace prizes
