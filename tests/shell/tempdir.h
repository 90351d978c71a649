// The temporary data directory of the shell tests.
#pragma once
#include "tests/support/tempdir.h"

namespace shell::testsupport {

using TempDir = qbtest::TempDir;

}  // namespace shell::testsupport
