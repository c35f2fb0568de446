/*
 * Fills the label table from a folder or from one named file. The label reader asks a file system
 * for its file by name, so for a named file it is given a small file system that opens that file
 * whatever name is asked for. A ProgramEnd or a system error from the reading ends here, as a line
 * on stderr and false.
 */
#include "label_texts.h"

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "platform/platform.h"
#include "ports/files.h"
#include "rawdata/header.h"
#include "state/program_end.h"

namespace commands {
namespace {

// The label file named on the command line, found under the name the label
// reader asks for.
class LabelFile : public ports::FileSystem {
 public:
  explicit LabelFile(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // The slash stays in the folder: "/a.dat" gives "/" and "a.dat", where dropping it would leave
    // an empty folder name.
    folder_ = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    name_ = slash == std::string::npos ? path : path.substr(slash + 1);
  }
  std::unique_ptr<ports::ByteReader> OpenForReading(std::string_view) override {
    return platform::Files(folder_).OpenForReading(name_);
  }
  std::unique_ptr<ports::RecordFile> OpenRecordFile(std::string_view, std::size_t) override {
    throw std::logic_error("the label file is read only");
  }

 private:
  std::string folder_;
  std::string name_;
};

}  // namespace

bool ReadLabelTexts(const std::string& labels_path, const std::string& folder,
                    state::TextTable& MsLabel) {
  try {
    if (labels_path.empty()) {
      platform::Files here(folder);
      rawdata::ReadLabels(here, MsLabel);
    } else {
      LabelFile file(labels_path);
      // Opened once beforehand, so that a missing file is reported under the path given on the
      // command line.
      if (!file.OpenForReading("")) {
        std::fprintf(stderr, "granulog: File not found: %s\n", labels_path.c_str());
        return false;
      }
      rawdata::ReadLabels(file, MsLabel);
    }
  } catch (const state::ProgramEnd& end) {
    const std::string& where = labels_path.empty() ? folder : labels_path;
    std::fprintf(stderr, "granulog: %s%s%s\n", end.Report().c_str(), where == "." ? "" : " in ",
                 where == "." ? "" : where.c_str());
    return false;
  } catch (const std::system_error& e) {
    std::fprintf(stderr, "granulog: %s\n", e.what());
    return false;
  }
  return true;
}

}  // namespace commands
