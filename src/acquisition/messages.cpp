#include "messages.h"

#include "state/run_state.h"

namespace acquisition {

std::string EndedEarlyMessage(int values) {
  return " Transfer ended early after " + std::to_string(values) + " of " +
         std::to_string(state::kRecordValues) + " values - record incomplete.";
}

std::string OutOfRangeMessage(int position) {
  return " Value " + std::to_string(position) + " of the record is out of range - record refused.";
}

std::string PortFailedMessage(int port, std::string_view device, std::string_view reason) {
  return " Serial port COM" + std::to_string(port) + " (" + std::string(device) +
         "): " + std::string(reason);
}

std::string ShortFileMessage(std::string_view name, int values) {
  return " Warning: " + std::string(name) + " holds only " + std::to_string(values) + " of " +
         std::to_string(state::kRecordValues) + " values.";
}

}  // namespace acquisition
