// A headless terminal for the form tests, with the form input over it.
#pragma once
#include "runtime/forms/forminput.h"
#include "tests/support/headless.h"

namespace rt::forms::test {

struct Harness : qbtest::HeadlessScreen {
  FormInput forms{screen, keyboard};
};

}  // namespace rt::forms::test
