// granulog export: the archive as CSV, JSON lines or an SQLite database.
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "archive/layout.h"
#include "archive_folders.h"
#include "cli_options.h"
#include "command_functions.h"
#include "export/sample_rows.h"
#include "export/sqlite_export.h"
#include "tables/csv.h"

namespace commands {
namespace {

// Where the text formats go: standard output; a regular file, which
// appears under its name only once it is complete (written beside it,
// synced, renamed); or a device or pipe, written directly.
class TextOut {
 public:
  explicit TextOut(const std::string& path) : path_(path) {
    if (path_.empty() || path_ == "-") {
      out_ = stdout;
      return;
    }
    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      out_ = std::fopen(path_.c_str(), "w");
      if (out_ == nullptr) throw std::runtime_error(path_ + ": " + std::strerror(errno));
      direct_ = true;
      return;
    }
    temp_ = path_ + ".part";
    out_ = std::fopen(temp_.c_str(), "w");
    if (out_ == nullptr) throw std::runtime_error(temp_ + ": " + std::strerror(errno));
  }
  ~TextOut() {
    if (out_ != stdout && out_ != nullptr) {
      std::fclose(out_);
      if (!direct_) std::remove(temp_.c_str());
    }
  }
  TextOut(const TextOut&) = delete;
  TextOut& operator=(const TextOut&) = delete;

  void Put(const std::string& text) { std::fwrite(text.data(), 1, text.size(), out_); }

  void Finish() {
    if (out_ == stdout || direct_) {
      const bool ok = std::fflush(out_) == 0 && !std::ferror(out_);
      const int err = errno;
      if (direct_) {
        std::fclose(out_);
        out_ = nullptr;
      }
      if (!ok)
        throw std::runtime_error((direct_ ? path_ : std::string("standard output")) + ": " +
                                 std::strerror(err));
      return;
    }
    const bool ok = std::fflush(out_) == 0 && !std::ferror(out_) && ::fsync(fileno(out_)) == 0;
    const int err = errno;
    std::fclose(out_);
    out_ = nullptr;
    if (!ok || std::rename(temp_.c_str(), path_.c_str()) != 0) {
      const int e = ok ? errno : err;
      std::remove(temp_.c_str());
      throw std::runtime_error(path_ + ": " + std::strerror(e));
    }
  }

 private:
  std::string path_, temp_;
  std::FILE* out_ = nullptr;
  bool direct_ = false;
};

// An output file must never be one of the archive's own files.
bool IsArchiveFileName(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  return strcasecmp(name.c_str(), std::string(archive::kIndexFileName).c_str()) == 0 ||
         strcasecmp(name.c_str(), std::string(archive::kRecordFileName).c_str()) == 0;
}

}  // namespace

int RunExport(const Args& args) {
  CLI::App app{"Exports the archive as CSV (RFC 4180, UTF-8), JSON lines or an SQLite database.",
               "granulog export"};
  std::string format;
  std::string output;
  bool long_form = false;
  std::vector<std::string> folders;
  app.add_option("--format", format, "csv, json or sqlite")
      ->required()
      ->check(CLI::IsMember({"csv", "json", "sqlite"}));
  app.add_option("-o,--output", output,
                 "output file (csv, json: default standard output; sqlite: required, the"
                 " database to create or add to)");
  app.add_flag("--long", long_form, "csv: one row per sample and class instead of per sample");
  app.add_option("--folder", folders,
                 "archive folder (default: the current one); may be given more than once");
  if (std::optional<int> status = ParseOptions(app, args)) return *status;
  if (folders.empty()) folders.push_back(".");
  if (format == "sqlite" && output.empty()) return UsageError(app, "--format sqlite needs -o FILE");
  if (long_form && format != "csv") return UsageError(app, "--long goes with --format csv");
  if (!output.empty() && IsArchiveFileName(output))
    return UsageError(app,
                      "'" + output + "' is an archive file's name; the archive is never written");

  bool well = true;
  try {
    if (format == "sqlite") {
      exporter::SqliteExport db(output);
      long long added = 0, known = 0;
      for (const std::string& folder : folders) {
        well &= ForEachSample(folder, [&](const std::string& f, archive::SampleValues&& s) {
          (db.Add({f, std::move(s)}) ? added : known) += 1;
        });
      }
      db.Commit();
      std::fprintf(stderr, "granulog: %s: %lld samples added, %lld already there\n", output.c_str(),
                   added, known);
    } else {
      TextOut out(output);
      if (format == "csv")
        out.Put(tables::CsvRecord(long_form ? exporter::LongHeader() : exporter::WideHeader()));
      for (const std::string& folder : folders) {
        well &= ForEachSample(folder, [&](const std::string& f, archive::SampleValues&& s) {
          const exporter::ArchivedSample a{f, std::move(s)};
          if (format == "json") {
            out.Put(exporter::JsonLine(a) + "\n");
          } else if (long_form) {
            for (const std::vector<std::string>& row : exporter::LongRows(a))
              out.Put(tables::CsvRecord(row));
          } else {
            out.Put(tables::CsvRecord(exporter::WideRow(a)));
          }
        });
      }
      out.Finish();
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "granulog: %s\n", e.what());
    return kProblem;
  }
  return well ? kAllWell : kProblem;
}

}  // namespace commands
