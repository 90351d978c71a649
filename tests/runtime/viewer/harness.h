// A headless terminal for the viewer tests.
#pragma once
#include "tests/support/headless.h"

namespace rt::viewer::test {

using Harness = qbtest::HeadlessScreen;

}  // namespace rt::viewer::test
