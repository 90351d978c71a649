// The temporary directory of the file tests.
#pragma once
#include "tests/support/tempdir.h"

namespace rt::fs::testing {

using TempDir = qbtest::TempDir;

}  // namespace rt::fs::testing
