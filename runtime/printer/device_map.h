// Which real target stands behind the program's printer device names "LPT1", "LPT2", "COM1" and
// "COM2": a path (device node or file) or "|command" (a spooler), as the machine's owner sets it.
#pragma once
#include <map>
#include <optional>
#include <string>

namespace rt::printer {

class DeviceMap {
 public:
  DeviceMap() = default;
  // Reads QUIMBARA_LPT1, QUIMBARA_LPT2, QUIMBARA_COM1 and QUIMBARA_COM2; unset or empty ones stay
  // unmapped.
  static DeviceMap fromEnvironment();

  // Maps `device` (one of the four names) to a path or "|command"; "" unmaps it.
  void set(const std::string& device, const std::string& mapping);
  // The mapping of a device name as canonicalDevice() gives it; nullopt when unmapped.
  std::optional<std::string> mapping(const std::string& device) const;

  // "LPT1", "LPT2", "COM1" or "COM2" when `name` is one of them (any case, blanks around and a
  // trailing ":" ignored); nullopt for any other text, which names a file.
  static std::optional<std::string> canonicalDevice(const std::string& name);

 private:
  std::map<std::string, std::string> map_;
};

}  // namespace rt::printer
