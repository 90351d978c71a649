// The settings screens in the registry.
#include "settings/register.h"

#include "dictionary/menucodes.h"
#include "settings/activityprint.h"
#include "settings/clockdate.h"
#include "settings/colours.h"
#include "settings/listheaders.h"
#include "settings/passwordscreens.h"
#include "settings/printersetup.h"
#include "settings/tablebrowser.h"
#include "settings/unblockdraw.h"

namespace settings {

void registerSettings(shell::Registry& reg) {
  reg.screens[code(dictionary::MenuCode::kColours)] = CONFIG;
  reg.screens[code(dictionary::MenuCode::kPrinter)] = SET_PRIN;
  reg.screens[code(dictionary::MenuCode::kSetDate)] = FECHA;
  reg.screens[code(dictionary::MenuCode::kSetTime)] = FHORA;
  reg.screens[code(dictionary::MenuCode::kManagerPassword)] = CLAV_GER;
  reg.screens[code(dictionary::MenuCode::kSupervisorPassword)] = CLAV_SUP;
  reg.screens[code(dictionary::MenuCode::kCancelPassword)] = CAMB_CLA;
  reg.screens[code(dictionary::MenuCode::kListAgencyName)] = NOMB_LIS;
  reg.screens[code(dictionary::MenuCode::kActivityLog)] = ACCIONES;
  reg.screens[code(dictionary::MenuCode::kUnblockDraw)] = DLISTAS;
  reg.screens[code(dictionary::MenuCode::kBrowse)] = INDAGAR;
}

}  // namespace settings
