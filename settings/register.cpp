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

// Each line maps a menu option code to the function that runs its screen. Clock date and clock
// time are separate entries. A code assigned twice would keep only the later function.
void registerSettings(shell::Registry& reg) {
  reg.screens[code(dictionary::MenuCode::kColours)] = editColours;
  reg.screens[code(dictionary::MenuCode::kPrinter)] = setUpPrinter;
  reg.screens[code(dictionary::MenuCode::kSetDate)] = setClockDate;
  reg.screens[code(dictionary::MenuCode::kSetTime)] = setClockTime;
  reg.screens[code(dictionary::MenuCode::kManagerPassword)] = changeManagerPassword;
  reg.screens[code(dictionary::MenuCode::kSupervisorPassword)] = changeSupervisorPassword;
  reg.screens[code(dictionary::MenuCode::kCancelPassword)] = changeAccessPassword;
  reg.screens[code(dictionary::MenuCode::kListAgencyName)] = editListHeaders;
  reg.screens[code(dictionary::MenuCode::kActivityLog)] = printActivityLog;
  reg.screens[code(dictionary::MenuCode::kUnblockDraw)] = unblockDraw;
  reg.screens[code(dictionary::MenuCode::kBrowse)] = browseTable;
}

}  // namespace settings
