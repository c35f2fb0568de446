// Where a raw data record came from: a serial port with its device and
// line settings, or a capture file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "trail/line_format.h"

namespace trail {

struct RecordSource {
  std::string Port;          // "COM1" or "COM2"; empty for a capture file
  std::string Device;        // the port's device, "/dev/ttyS0"
  std::string LineSettings;  // "9600 8N1"
  std::string File;          // the capture file, "MSII.DAT"; empty for a port
};

RecordSource SerialSource(std::string port, std::string device, std::string line_settings);
RecordSource FileSource(std::string file);

// As fields of a line: port=, device= and (with `with_settings`) line=, or file=.
std::vector<Field> SourceFields(const RecordSource& source, bool with_settings);
// Back from a line's fields; missing fields stay empty.
RecordSource SourceFromLine(const Line& line);

// "COM1 (/dev/ttyS0, 9600 8N1)" or "MSII.DAT", for messages.
std::string Describe(const RecordSource& source);

}  // namespace trail
