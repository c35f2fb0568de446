// The header labels for the tools that analyse records: MS_LABEL.DAT of a
// folder, or a label file named on the command line.
#pragma once

#include <string>

#include "state/run_state.h"

namespace commands {

// Reads the labels of `labels_path`, or MS_LABEL.DAT of `folder` when the
// path is empty. On failure reports it on stderr and returns false.
bool ReadLabelTexts(const std::string& labels_path, const std::string& folder,
                    state::TextTable& MsLabel);

}  // namespace commands
