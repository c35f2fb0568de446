// The acquisition's own notices, beyond the instrument dialogue's fixed lines.
#pragma once

#include <string>
#include <string_view>

#include "rawdata/record_scan.h"

namespace acquisition {

// The serial input ended (CTRL-Z) before the record was complete.
std::string EndedEarlyMessage(int values);
// A begun transfer went silent before the record was complete.
std::string StalledMessage(int values);
// The serial line's notice of a refused record.
std::string RefusedMessage(const rawdata::ScanResult& scan);
// The serial port could not be opened or was lost while reading.
std::string PortFailedMessage(int port, std::string_view device, std::string_view reason);
// A capture file that ends before the record is complete.
std::string ShortFileMessage(std::string_view name, int values);

}  // namespace acquisition
