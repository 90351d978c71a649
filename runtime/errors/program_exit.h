// The end of the program as an exception: thrown when the user quits from the error box (or any
// other place that ends the program), caught by the program's entry point, which returns `code`.
#pragma once

namespace rt {

// Deliberately not a std::exception, so that no handler of ordinary failures swallows it.
struct ProgramExit {
  int code = 0;
};

}  // namespace rt
