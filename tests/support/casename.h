// The name gtest lists a case of a table by: the case's own words (its `name` member), every
// character that is not a letter or a digit made '_'.
#pragma once
#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace qbtest {

struct CaseName {
  template <class Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    std::string n;
    for (char c : std::string(info.param.name)) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return n;
  }
};

}  // namespace qbtest
