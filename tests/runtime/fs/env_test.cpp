// Environment variables.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "runtime/fs/env.h"

namespace rt::env {
namespace {

// get returns the value exactly as set, spaces kept, and an empty string for an unset variable.
TEST(Env, ReadsUnchangedAndEmptyWhenUnset) {
  ::setenv("QB_TEST_AGENCIA", " 07 ", 1);
  EXPECT_EQ(get("QB_TEST_AGENCIA"), " 07 ");
  ::unsetenv("QB_TEST_AGENCIA");
  EXPECT_EQ(get("QB_TEST_AGENCIA"), "");
}

}  // namespace
}  // namespace rt::env
