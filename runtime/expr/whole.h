// Turning a number argument into a whole count or position without overflow: the fraction is cut
// and anything beyond a billion either way (or not a number at all) is held at that bound.
#pragma once
#include <cmath>

namespace rt::expr {

inline int wholeNumber(double v) {
  if (std::isnan(v)) return 0;
  if (v > 1e9) return 1000000000;
  if (v < -1e9) return -1000000000;
  return static_cast<int>(std::trunc(v));
}

}  // namespace rt::expr
