// The acquisition's own notices, beyond the instrument dialogue's fixed lines.
#pragma once

#include <string>
#include <string_view>

namespace acquisition {

// The serial input ended (CTRL-Z) before the record was complete.
std::string EndedEarlyMessage(int values);
// A value of the record does not fit single precision.
std::string OutOfRangeMessage(int position);
// The serial port could not be opened or was lost while reading.
std::string PortFailedMessage(int port, std::string_view device, std::string_view reason);
// A capture file that ends before the record is complete.
std::string ShortFileMessage(std::string_view name, int values);

}  // namespace acquisition
