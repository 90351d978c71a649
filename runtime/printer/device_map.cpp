// Printer device names and their mapping from the environment.
#include "runtime/printer/device_map.h"

#include <cctype>
#include <cstdlib>

namespace rt::printer {
namespace {
// The only names canonicalDevice() accepts, in the spelling it returns; fromEnvironment() reads
// one variable per name, e.g. QUIMBARA_COM2.
const char* const kDevices[] = {"LPT1", "LPT2", "COM1", "COM2"};
}

DeviceMap DeviceMap::fromEnvironment() {
  DeviceMap m;
  for (const char* dev : kDevices) {
    std::string var = std::string("QUIMBARA_") + dev;
    // An unset variable and one set to "" both leave the device unmapped, so mapping() gives
    // nullopt rather than "".
    if (const char* v = std::getenv(var.c_str()); v && *v) m.set(dev, v);
  }
  return m;
}

void DeviceMap::set(const std::string& device, const std::string& mapping) {
  auto dev = canonicalDevice(device);
  if (!dev) return;
  // An empty mapping removes the entry instead of storing "".
  if (mapping.empty())
    map_.erase(*dev);
  else
    map_[*dev] = mapping;
}

std::optional<std::string> DeviceMap::mapping(const std::string& device) const {
  auto dev = canonicalDevice(device);
  if (!dev) return std::nullopt;
  auto it = map_.find(*dev);
  if (it == map_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> DeviceMap::canonicalDevice(const std::string& name) {
  size_t b = 0, e = name.size();
  while (b < e && name[b] == ' ') ++b;
  while (e > b && name[e - 1] == ' ') --e;
  // Only one colon is dropped, so "LPT1::" is five characters long and is not a device name.
  if (e > b && name[e - 1] == ':') --e;
  // Worked case: " lpt1: " trims to b=1, e=6, the colon makes e=5, and four characters are left,
  // which upper-case to "LPT1".
  if (e - b != 4) return std::nullopt;
  std::string up;
  for (size_t i = b; i < e; ++i) up += static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
  for (const char* dev : kDevices)
    if (up == dev) return up;
  return std::nullopt;
}

}  // namespace rt::printer
