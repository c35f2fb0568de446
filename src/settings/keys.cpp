// The keys of the configuration: what each one accepts and how it is shown.
#include <algorithm>
#include <cctype>

#include "settings/settings.h"

namespace settings {
namespace {

std::string Lower(std::string_view text) {
  std::string s(text);
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::optional<std::string> SerialDevice(std::string_view text, std::string& device) {
  // A relative name would depend on the folder the program is started in.
  if (text.empty() || text.front() != '/')
    return "not an absolute device path (such as /dev/ttyUSB0)";
  device = std::string(text);
  return std::nullopt;
}

// lp's queue names; a name can never be taken for one of lp's options.
bool QueueName(std::string_view name) {
  if (name.empty() || name.front() == '-') return false;
  return std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '-' || c == '.' || c == '@' || c == '/';
  });
}

std::optional<std::string> ApplyPrinter(std::string_view text, Settings& s) {
  using Kind = PrinterChoice::Kind;
  const std::string lower = Lower(text);
  if (lower == "auto") {
    s.Printer = {Kind::Automatic, ""};
  } else if (lower == "lp") {
    s.Printer = {Kind::Lp, ""};
  } else if (lower.starts_with("lp:")) {
    const std::string_view queue = text.substr(3);
    if (!QueueName(queue))
      return "a queue name after lp: is letters, digits and _ - . @ /, not beginning with -";
    s.Printer = {Kind::Lp, std::string(queue)};
  } else if (text.empty()) {
    return "auto, lp, lp:QUEUE or a file or device path";
  } else {
    s.Printer = {Kind::Path, std::string(text)};
  }
  return std::nullopt;
}

std::string ShowPrinter(const Settings& s) {
  switch (s.Printer.How) {
    case PrinterChoice::Kind::Lp:
      return s.Printer.Target.empty() ? "lp" : "lp:" + s.Printer.Target;
    case PrinterChoice::Kind::Path:
      return s.Printer.Target;
    case PrinterChoice::Kind::Automatic:
      break;
  }
  return "auto";
}

std::optional<std::string> ApplyRawStore(std::string_view text, Settings& s) {
  const std::string lower = Lower(text);
  if (lower == "on" || lower == "yes" || lower == "true" || lower == "1") {
    s.RawStore = true;
  } else if (lower == "off" || lower == "no" || lower == "false" || lower == "0") {
    s.RawStore = false;
  } else {
    return "on or off";
  }
  return std::nullopt;
}

std::optional<std::string> ApplyTrailKey(std::string_view text, Settings& s) {
  // A relative name would depend on the folder the program is started in.
  if (!text.empty() && text.front() != '/')
    return "not an absolute path of a key file (or empty for none)";
  s.TrailKey = std::string(text);
  return std::nullopt;
}

}  // namespace

const std::vector<Key>& Keys() {
  static const std::vector<Key> keys = {
      {"com1", "GRANULOG_COM1",
       [](std::string_view t, Settings& s) { return SerialDevice(t, s.Serial.Com1); },
       [](const Settings& s) { return s.Serial.Com1; }},
      {"com2", "GRANULOG_COM2",
       [](std::string_view t, Settings& s) { return SerialDevice(t, s.Serial.Com2); },
       [](const Settings& s) { return s.Serial.Com2; }},
      {"printer", "GRANULOG_PRINTER", ApplyPrinter, ShowPrinter},
      {"raw_store", "GRANULOG_RAW_STORE", ApplyRawStore,
       [](const Settings& s) { return std::string(s.RawStore ? "on" : "off"); }},
      {"trail_key", "GRANULOG_TRAIL_KEY", ApplyTrailKey,
       [](const Settings& s) { return s.TrailKey; }},
  };
  return keys;
}

}  // namespace settings
