// Test support: runs a program with arguments (no shell) and gives its exit code and output.
#pragma once
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child.h"

namespace install::testsupport {

struct ProcessResult {
  int exitCode = -1;   // -1 when the program could not be started or did not exit normally
  std::string out;     // standard output
  std::string err;     // standard error
};

inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs `argv[0]` with `argv`; its output goes through files under `scratchDir`. With `cwd` it runs
// in that directory; `env` adds "NAME=value" entries to its environment (an empty value unsets).
inline ProcessResult runProgram(const std::vector<std::string>& argv, const std::string& scratchDir,
                                const std::string& cwd = "", const std::vector<std::string>& env = {}) {
  const std::string outPath = scratchDir + "/.stdout", errPath = scratchDir + "/.stderr";
  const qbtest::Ending end = qbtest::Child(qbtest::Program{argv, cwd, env, outPath, errPath}).wait();
  ProcessResult r;
  if (end.exited) r.exitCode = end.code;
  r.out = slurp(outPath);
  r.err = slurp(errPath);
  ::unlink(outPath.c_str());
  ::unlink(errPath.c_str());
  return r;
}

}  // namespace install::testsupport
