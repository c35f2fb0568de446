// Configuration files through inih. Each line is looked at here before
// inih splits it, so that every line keeps its number in the reports, an
// indented line is a line of its own (never the continuation of the one
// before) and a line too long for inih is refused rather than cut.
#include "config_file.h"

#include <ini.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <sstream>
#include <system_error>

#include "ports/files.h"
#include "trail/durable_files.h"

namespace settings {
namespace {

struct Reading {
  const std::string& path;
  std::istringstream in;
  int line = 0;
  FileText& out;

  void Problem(const std::string& what) {
    out.Problems.push_back({line, path + ":" + std::to_string(line) + ": " + what});
  }
};

// Why a line that is neither blank nor a comment cannot be an assignment;
// empty when it can be.
std::string NotAnAssignment(const std::string& text) {
  if (text.empty() || text[0] == '#' || text[0] == ';') return "";
  if (text[0] == '[') return "sections are not used in this file: write key = value lines";
  const std::size_t equals = text.find('=');
  // inih would also split at a colon before the equals sign.
  if (equals == std::string::npos || text.find(':') < equals)
    return "not a key = value line: " + Quoted(text);
  return "";
}

// inih's line reader (as fgets): hands over the lines it may parse, and an
// empty line in place of each one reported here.
char* NextLine(char* buffer, int size, void* stream) {
  auto& r = *static_cast<Reading*>(stream);
  std::string text;
  if (!std::getline(r.in, text)) return nullptr;
  ++r.line;
  if (r.line == 1 && text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);  // a UTF-8 mark
  const std::size_t start = text.find_first_not_of(" \t");
  text.erase(0, std::min(start, text.size()));
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t'))
    text.pop_back();
  std::string why;
  if (text.size() + 2 > static_cast<std::size_t>(size))
    why = "line longer than " + std::to_string(size - 2) + " characters";
  else
    why = NotAnAssignment(text);
  if (!why.empty()) {
    r.Problem(why);
    text.clear();
  }
  text += '\n';
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return buffer;
}

std::string Value(std::string value) {
  for (std::size_t at = value.find('#'); at != std::string::npos; at = value.find('#', at + 1)) {
    if (at > 0 && (value[at - 1] == ' ' || value[at - 1] == '\t')) {
      value.erase(at);
      break;
    }
  }
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    value = value.substr(1, value.size() - 2);
  return value;
}

int OnAssignment(void* user, const char* /*section*/, const char* name, const char* value) {
  auto& r = *static_cast<Reading*>(user);
  std::string key(name);
  if (key.empty()) {
    r.Problem("no key before the =");
    return 1;
  }
  std::transform(key.begin(), key.end(), key.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  r.out.Assignments.push_back({r.line, std::move(key), Value(value)});
  return 1;
}

// No configuration file needs more: a few dozen short lines.
constexpr std::int64_t kMaxConfigBytes = std::int64_t{1} << 20;

// The whole file; nullopt when it does not exist or cannot be read (then
// `error` holds the reason). Only a regular file is read: a device or a
// pipe under the name is refused without waiting on it, and a file larger
// than kMaxConfigBytes from its size, unread.
std::optional<std::string> Contents(ports::FileSystem& files, const std::string& path,
                                    std::string& error) {
  error.clear();
  try {
    return trail::ReadBounded(files, path, kMaxConfigBytes);
  } catch (const std::system_error& e) {
    if (e.code() == std::errc::not_a_directory) return std::nullopt;  // as a missing file
    if (e.code() == std::errc::file_too_large)
      error = "larger than " + std::to_string(kMaxConfigBytes) + " bytes; not a settings file";
    else
      error = e.code().message();
  }
  return std::nullopt;
}

}  // namespace

std::string Quoted(const std::string& text) {
  std::string s = "'";
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      s += hex;
    } else {
      s += static_cast<char>(c);
    }
  }
  return s + "'";
}

FileText ReadConfigFile(ports::FileSystem& files, const std::string& path) {
  FileText out;
  std::string error;
  const std::optional<std::string> bytes = Contents(files, path, error);
  if (!error.empty()) {
    out.Found = true;
    out.Problems.push_back({0, path + ": " + error});
    return out;
  }
  if (!bytes) return out;
  out.Found = true;
  if (bytes->find('\0') != std::string::npos) {
    out.Problems.push_back({0, path + ": not a text file"});
    return out;
  }
  Reading r{path, std::istringstream(*bytes), 0, out};
  const int failed = ini_parse_stream(NextLine, &r, OnAssignment, &r);
  if (failed > 0) {
    r.line = failed;
    r.Problem("not a key = value line");
  }
  return out;
}

}  // namespace settings
