#include "export_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "cli_options.h"
#include "commands/commands.h"
#include "export/lims_file.h"
#include "saved_samples.h"
#include "settings/settings.h"
#include "trail/disk.h"

namespace commands {
namespace {

namespace fs = std::filesystem;

// The workbook library writes a file by name and cannot sync it: it is
// opened again for that.
bool Synced(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

bool WriteWorkbook(const std::string& path, const std::function<void(exporter::Workbook&)>& fill) {
  const fs::path target(path);
  const std::string temp =
      (target.parent_path() / ("." + target.filename().string() + ".part")).string();
  try {
    {
      exporter::Workbook book(temp);
      fill(book);
      book.Close();
    }
    if (!Synced(temp)) throw std::runtime_error(temp + ": " + std::strerror(errno));
    if (std::rename(temp.c_str(), path.c_str()) != 0)
      throw std::runtime_error(path + ": " + std::strerror(errno));
  } catch (const std::exception& e) {
    std::remove(temp.c_str());
    std::fprintf(stderr, "granulog: %s\n", e.what());
    return false;
  }
  return true;
}

int ExportWorkbook(const std::string& path, const std::vector<std::string>& folders,
                   const SampleWalk& walk) {
  bool well = true;
  const bool written = WriteWorkbook(path, [&](exporter::Workbook& book) {
    for (const std::string& folder : folders)
      well &= walk(folder, [&](const std::string& f, archive::SampleValues&& s) {
        book.Add({f, std::move(s)});
      });
  });
  return written && well ? kAllWell : kProblem;
}

int ExportLims(const CLI::App& app, const std::string& dir, const std::vector<std::string>& folders,
               const SampleWalk& walk) {
  std::string into = dir;
  if (into.empty() || into == "-") {
    const settings::Loaded loaded = settings::Load(settings::ProcessEnvironment());
    for (const std::string& problem : loaded.Problems)
      std::fprintf(stderr, "granulog: %s\n", problem.c_str());
    if (!loaded.Ok()) return kProblem;
    into = loaded.Value.LimsFolder;
    if (into.empty())
      return UsageError(app, "--format lims needs -o DIR, or the lims_folder setting");
  } else {
    std::error_code ec;
    fs::create_directories(into, ec);
    if (ec) {
      std::fprintf(stderr, "granulog: %s: %s\n", into.c_str(), ec.message().c_str());
      return kProblem;
    }
  }
  trail::PosixDisk disk;
  bool well = true;
  long written = 0;
  for (const std::string& folder : folders) {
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
