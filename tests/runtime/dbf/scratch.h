// A scratch directory for the table tests.
#pragma once
#include "tests/support/tempdir.h"

namespace rt::testing {

using Scratch = qbtest::TempDir;

}  // namespace rt::testing
