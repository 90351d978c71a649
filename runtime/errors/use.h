// Opening a table for the program: an open that another terminal refuses is tried again for a
// moment and then reported in the standard error box, never passed over in silence.
#pragma once
#include <optional>
#include <string>

#include "runtime/errors/error_box.h"
#include "runtime/fs/fs.h"
#include "runtime/value/date.h"
#include "runtime/workarea/workareas.h"

namespace rt {

// How long a refused open keeps trying before the error box: attempts and the pause between two.
inline constexpr int kUseAttempts = 5;
inline constexpr double kUsePause = 0.3;

inline constexpr const char* kInUseDescription = "Tabla en uso por otra terminal";
// A refusal that no other open explains: the data directory or the file cannot be written.
inline constexpr const char* kNotWritableDescription = "No se puede grabar la tabla (sin permiso de escritura)";

// Opens `name` in the selected work area (in `mode`, else the areas' default mode). A refusal
// because the table is open elsewhere is tried kUseAttempts times, kUsePause seconds apart on
// `clock`, then shown in `box` as "in use" (retry starts the attempts again, ignore gives up);
// a missing or damaged table goes to the box as its open reported it. True when the table is
// open; false when the user ignored the failure (the area is then closed). Quitting in the box
// ends the program (ProgramExit).
// With `names`, a refused table that no other open holds and that this process may not write is
// reported as kNotWritableDescription instead.
bool use(WorkAreas& areas, ErrorBox& box, Clock& clock, const std::string& name,
         std::optional<OpenMode> mode = std::nullopt, const fs::Names* names = nullptr);

}  // namespace rt
