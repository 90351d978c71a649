// How the index engine reports a file it cannot trust: one rt::Error, "damaged index", naming the
// file. Raised on open or on the first use that meets the damage; never a crash or an endless walk.
#pragma once
#include <string>

#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"

namespace rt::ntx {

[[noreturn]] inline void damaged(const std::string& subject) { throw rt::Error(rt::texts::kIndexDamaged, subject); }

}  // namespace rt::ntx
