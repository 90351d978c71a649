// The failure the runtime reports to its caller when an operation cannot be done (a damaged
// table, a value too wide for its field, a file that cannot be written). The program's standard
// error box shows `description` and offers the choices the failed operation allows.
#pragma once
#include <stdexcept>
#include <string>

namespace rt {

class Error : public std::runtime_error {
 public:
  Error(std::string description, std::string subject = {}, bool canRetry = false, bool canIgnore = false)
      : std::runtime_error(subject.empty() ? description : description + ": " + subject),
        description_(std::move(description)), subject_(std::move(subject)),
        canRetry_(canRetry), canIgnore_(canIgnore) {}

  const std::string& description() const { return description_; }  // what failed, in the program's words
  const std::string& subject() const { return subject_; }          // the file, field or name involved
  bool canRetry() const { return canRetry_; }
  bool canIgnore() const { return canIgnore_; }

 private:
  std::string description_;
  std::string subject_;
  bool canRetry_;
  bool canIgnore_;
};

}  // namespace rt
