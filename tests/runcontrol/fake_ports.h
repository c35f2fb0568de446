// In-memory files and a serial side with no instrument, for driving the
// whole per-sample loop without the machine.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "console/ports.h"
#include "support/memory_folder.h"

namespace runcontrol_test {

using MemoryFiles = support::MemoryFolder;

// The capture-file tests never open a port; if one is opened, it is not there.
class NoInstrument : public console::SerialPorts {
 public:
  std::unique_ptr<console::SerialLine> Open(int port) override {
    throw std::system_error(std::make_error_code(std::errc::no_such_device), DeviceName(port));
  }
  std::string DeviceName(int port) const override { return "COM" + std::to_string(port); }
};

}  // namespace runcontrol_test
