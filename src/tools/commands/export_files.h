// The formats of export that are files of their own: the .xlsx workbook
// and the LIMS drop files.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <string>
#include <vector>

#include "archive/reader.h"
#include "export/workbook.h"

namespace commands {

// Calls each(folder, sample) for the selected samples of one folder; false
// when the folder could not be read whole (as ForEachSample).
using SampleWalk = std::function<bool(
    const std::string& folder,
    const std::function<void(const std::string&, archive::SampleValues&&)>& each)>;

// Writes the workbook that fill() makes at path: under a temporary name
// beside it, synced, then renamed, so that path holds a whole workbook or
// what it held before. Failures are reported on stderr; false then.
bool WriteWorkbook(const std::string& path, const std::function<void(exporter::Workbook&)>& fill);

// export --format xlsx -o FILE: the exit status. `after` adds what comes
// after the archives' samples.
int ExportWorkbook(const std::string& path, const std::vector<std::string>& folders,
                   const SampleWalk& walk,
                   const std::function<void(exporter::Workbook&)>& after = {});

// export --format lims [-o DIR]: a LIMS file per sample into DIR (made when
// missing), or into the folder of the lims_folder setting. The exit status.
int ExportLims(const CLI::App& app, const std::string& dir, const std::vector<std::string>& folders,
               const SampleWalk& walk);

}  // namespace commands
