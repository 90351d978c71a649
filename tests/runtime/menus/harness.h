// A headless terminal for the menus tests.
#pragma once
#include "tests/support/headless.h"

namespace rt::menus::test {

using Harness = qbtest::HeadlessScreen;

}  // namespace rt::menus::test
