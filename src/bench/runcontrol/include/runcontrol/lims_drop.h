// The LIMS drop folder of the bench program: each saved sample, read back
// from the archive as saved, is written into the folder the laboratory
// information system watches (export/lims_file.h). A drop never throws:
// what went wrong comes back as a line to show.
#pragma once

#include <optional>
#include <string>

#include "console/ports.h"
#include "ports/files.h"

namespace runcontrol {

class LimsDrop {
 public:
  // `archive` is the folder of the archive the samples are saved in;
  // `folder` the drop folder.
  LimsDrop(console::FileSystem& archive, ports::FileSystem& disk, std::string folder)
      : archive_(archive), disk_(disk), folder_(std::move(folder)) {}

  struct Outcome {
    std::string Path;     // the file written, when it was
    std::string Failure;  // otherwise why not, as one line
  };
  // Writes the file of archived sample `archive_number`.
  Outcome Drop(long archive_number) noexcept;

 private:
  console::FileSystem& archive_;
  ports::FileSystem& disk_;
  std::string folder_;
};

}  // namespace runcontrol
