#include "trail/record_source.h"

namespace trail {

RecordSource SerialSource(std::string port, std::string device, std::string line_settings) {
  RecordSource s;
  s.Port = std::move(port);
  s.Device = std::move(device);
  s.LineSettings = std::move(line_settings);
  return s;
}

RecordSource FileSource(std::string file) {
  RecordSource s;
  s.File = std::move(file);
  return s;
}

std::vector<Field> SourceFields(const RecordSource& source, bool with_settings) {
  if (source.Port.empty()) return {{"file", source.File}};
  std::vector<Field> out = {{"port", source.Port}, {"device", source.Device}};
  if (with_settings) out.push_back({"line", source.LineSettings});
  return out;
}

RecordSource SourceFromLine(const Line& line) {
  RecordSource s;
  auto take = [&line](std::string_view key, std::string& to) {
    if (const std::string* v = line.Find(key)) to = *v;
  };
  take("port", s.Port);
  take("device", s.Device);
  take("line", s.LineSettings);
  take("file", s.File);
  return s;
}

std::string Describe(const RecordSource& source) {
  if (source.Port.empty()) return source.File;
  std::string out = source.Port + " (" + source.Device;
  if (!source.LineSettings.empty()) out += ", " + source.LineSettings;
  return out + ")";
}

}  // namespace trail
