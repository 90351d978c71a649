// The settings screens in the registry.
#include "settings/register.h"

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
  reg.screens[51] = CONFIG;
  reg.screens[52] = SET_PRIN;
  reg.screens[54] = FECHA;
  reg.screens[55] = FHORA;
  reg.screens[58] = CLAV_GER;
  reg.screens[59] = CLAV_SUP;
  reg.screens[510] = CAMB_CLA;
  reg.screens[513] = NOMB_LIS;
  reg.screens[516] = ACCIONES;
  reg.screens[518] = DLISTAS;
  reg.screens[520] = INDAGAR;
}

}  // namespace settings
