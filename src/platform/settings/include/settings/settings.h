// The program's settings: the serial devices of COM1 and COM2, where the
// printer's pages go, whether the raw store is kept, and the limits and
// reference materials of the tools that look at samples together. They come from
// /etc/granulog.conf, then the user's granulog.conf, then the environment,
// each overriding the one before, and are checked before the program
// starts: a setting that cannot be used is reported, never half applied.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ports/files.h"
#include "samplesets/merge.h"
#include "samplesets/reference_material.h"
#include "samplesets/replicates.h"

namespace settings {

struct SerialDevices {
  std::string Com1 = "/dev/ttyS0";
  std::string Com2 = "/dev/ttyS1";
};

// Where the printer's pages go.
struct PrinterChoice {
  enum class Kind {
    Automatic,  // through lp when it is on the PATH, else LPT1.PRN
    Lp,         // through lp, to Target as its queue (empty: lp's own choice)
    Path,       // appended to the file or device Target
  };
  Kind How = Kind::Automatic;
  std::string Target;
  bool operator==(const PrinterChoice&) const = default;
};

// One value object, loaded once at start-up and handed to what needs it.
struct Settings {
  SerialDevices Serial;
  PrinterChoice Printer;
  bool RawStore = true;  // keep each sample's raw record beside the archive
  // The tools that look at samples together: merge, replicates, qc.
  samplesets::MergeLimits Merge;
  samplesets::ReplicateLimits Replicates;
  std::vector<samplesets::ReferenceMaterial> References;
  int QcBaselineRuns = 20;  // runs that give a control chart's mean and SD
  // The folder a laboratory information system watches: each saved sample
  // is also dropped there as a LIMS file. Empty: none.
  std::string LimsFolder;
  // The file of the trail's key (an absolute path); empty: the chains are
  // not keyed.
  std::string TrailKey;
};

// An environment variable's value; nullopt when it is not set. Handed in so
// that tests give their own environment.
using Environment = std::function<std::optional<std::string>(const std::string& name)>;
Environment ProcessEnvironment();

// A configuration file in the order read, and whether it was there.
struct ConfigFile {
  std::string Path;
  bool Read = false;
};

struct Loaded {
  Settings Value;
  // Per key of Keys(), in that order: where its value came from
  // ("default", "/etc/granulog.conf:3", "environment GRANULOG_COM1").
  std::vector<std::string> Origins;
  std::vector<ConfigFile> Files;
  // Each problem as one line naming the file and line (or the environment
  // variable) and the key: "/etc/granulog.conf:3: unknown key 'comm1'".
  std::vector<std::string> Problems;
  bool Ok() const { return Problems.empty(); }
};

// The system file (GRANULOG_TEST_SYSTEM_CONFIG replaces /etc/granulog.conf,
// for tests only), then the user's: $XDG_CONFIG_HOME/granulog/granulog.conf
// when XDG_CONFIG_HOME is an absolute path, else
// $HOME/.config/granulog/granulog.conf (none without HOME).
std::vector<std::string> ConfigPaths(const Environment& env);

// Reads every layer. A missing file is no problem; an unreadable one, a
// line that is not `key = value`, an unknown key or a value that cannot be
// used is one Problem each, and the value of Value is then not to be used.
// The files are read through `files` (their paths are absolute).
Loaded Load(const Environment& env, ports::FileSystem& files);

// A key of the files and its environment variable.
struct Key {
  std::string_view Name;      // in the files: "com1"
  std::string_view Variable;  // in the environment: "GRANULOG_COM1"
  // Sets the value from its text; the reason when the text is not usable.
  std::optional<std::string> (*Apply)(std::string_view text, Settings& s);
  // The value as the text Apply takes.
  std::string (*Show)(const Settings& s);
};
const std::vector<Key>& Keys();

}  // namespace settings
