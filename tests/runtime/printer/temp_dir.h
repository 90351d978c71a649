// The temporary directory of these tests.
#pragma once
#include "tests/support/tempdir.h"
