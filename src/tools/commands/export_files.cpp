/*
 * Turns the samples a walk hands over into files: one workbook for them all, or a LIMS file for
 * each sample. Both exports go through the folders in turn and pass each sample on as it comes, so
 * no list of them is gathered here. A folder that could not be read whole does not stop the
 * folders after it; a flag remembers it until the exit status is made.
 */
#include "export_files.h"

#include <cstdio>
#include <filesystem>

#include "cli_options.h"
#include "commands/commands.h"
#include "export/lims_file.h"
#include "output_files.h"
#include "platform/platform.h"
#include "ports/files.h"
#include "saved_samples.h"
#include "settings/settings.h"
#include "trail/durable_files.h"

namespace commands {
namespace fs = std::filesystem;

bool WriteWorkbook(const std::string& path, const std::function<void(exporter::Workbook&)>& fill) {
  platform::Files disk;
  try {
    const std::string temp = trail::HiddenBeside(path, ".part");
    disk.Remove(temp);  // left by a run that stopped while writing it
    // Made as a new file of the tool's would be; the workbook library then
    // writes it by name, and the open file is what is synced.
    trail::ReplacingFile file(disk, trail::FolderOf(path), temp, path,
                              ports::FileMode{0666, false});
    {
      exporter::Workbook book(temp);
      fill(book);
      // Closed before Commit(), so that the file synced and renamed is the finished one, and
      // inside the try, so that a throw here or in fill() skips the rename.
      book.Close();
    }
    file.Commit();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "granulog: %s\n", e.what());
    return false;
  }
  return true;
}

int ExportWorkbook(const std::string& path, const std::vector<std::string>& folders,
                   const SampleWalk& walk, const std::function<void(exporter::Workbook&)>& after) {
  bool well = true;
  const bool written = WriteWorkbook(path, [&](exporter::Workbook& book) {
    for (const std::string& folder : folders)
      well &= walk(folder, [&](const std::string& f, archive::SampleValues&& s) {
        book.Add({f, std::move(s)});
      });
    if (after) after(book);
  });
  // A folder read only in part still leaves a workbook at path, with the samples that came; the
  // status alone tells of it.
  return written && well ? kAllWell : kProblem;
}

int ExportLims(const CLI::App& app, const std::string& dir, const std::vector<std::string>& folders,
               const SampleWalk& walk) {
  std::string into = dir;
  if (into.empty() || into == "-") {
    platform::Files config_files;
    const settings::Loaded loaded = settings::Load(settings::ProcessEnvironment(), config_files);
    for (const std::string& problem : loaded.Problems)
      std::fprintf(stderr, "granulog: %s\n", problem.c_str());
    if (!loaded.Ok()) return kProblem;
    into = loaded.Value.LimsFolder;
    if (into.empty())
      return UsageError(app, "--format lims needs -o DIR, or the lims_folder setting");
  } else if (!MakeOutputFolder(into)) {
    return kProblem;
  }
  platform::Files disk;
  bool well = true;
  long written = 0;
  for (const std::string& folder : folders) {
    // The walk runs before well is read for the &=, so a false set inside the lambda stays: false
    // & true is false.
    well &= walk(folder, [&](const std::string& f, archive::SampleValues&& s) {
      const exporter::LimsOutcome made = exporter::MakeLimsFile(s);
      if (!made.File) {
        std::fprintf(stderr, "granulog: %s: %s: %s\n", f.c_str(), SampleName(s).c_str(),
                     made.Refusal.c_str());
        well = false;
        return;
      }
      try {
        exporter::DropLimsFile(disk, into, *made.File);
        // Counted once the drop has returned: of 5 samples with one refused and one throwing, 3
        // are reported and the status is kProblem.
        ++written;
      } catch (const std::exception& e) {
        std::fprintf(stderr, "granulog: %s\n", e.what());
        well = false;
      }
    });
  }
  std::fprintf(stderr, "granulog: %s: %ld LIMS files written\n", into.c_str(), written);
  return well ? kAllWell : kProblem;
}

}  // namespace commands
