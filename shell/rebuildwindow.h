// The window a terminal shows while it builds again an index file a power cut may have torn, so
// that the seller knows why the screen waits and how far the build has come.
#pragma once
#include <cstdint>
#include <string>

#include "shell/session.h"

namespace shell {

inline constexpr const char* kRebuildTitle = "Reconstruyendo \xa1ndices";  // "índices"

// The window's lines for the build of `file` with `done` of `total` records read.
std::string rebuildCause(const std::string& file);
std::string rebuildProgressLine(uint32_t done, uint32_t total);

// While alive, every build of a torn index in this process (rt::indexorder::setRebuildProgress)
// shows a window on `s`'s screen with the file's name and the records read so far, drawn again as
// the share read grows by a percent, and puts the screen back when the build ends.
class RebuildsShown {
 public:
  explicit RebuildsShown(Session& s);
  ~RebuildsShown();
  RebuildsShown(const RebuildsShown&) = delete;
  RebuildsShown& operator=(const RebuildsShown&) = delete;
};

}  // namespace shell
