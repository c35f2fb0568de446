#include "messages.h"

#include "state/run_state.h"

namespace acquisition {
namespace {

std::string OfTheRecord(int values) {
  return std::to_string(values) + " of " + std::to_string(state::kRecordValues) + " values";
}

}  // namespace

std::string EndedEarlyMessage(int values) {
  return " Transfer ended early after " + OfTheRecord(values) + " - record incomplete.";
}

std::string StalledMessage(int values) {
  return " Transfer stalled after " + OfTheRecord(values) + " - no data for 10 s.";
}

std::string RefusedMessage(const rawdata::ScanResult& scan) {
  std::string reason = rawdata::RefusalReason(scan);
  reason[0] = static_cast<char>(reason[0] - 'a' + 'A');
  return " " + reason + " - record refused.";
}

std::string PortFailedMessage(int port, std::string_view device, std::string_view reason) {
  return " Serial port COM" + std::to_string(port) + " (" + std::string(device) +
         "): " + std::string(reason);
}

std::string ShortFileMessage(std::string_view name, int values) {
  return " Warning: " + std::string(name) + " holds only " + OfTheRecord(values) + ".";
}

}  // namespace acquisition
