#include "output_files.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "archive/layout.h"
#include "eventlog/event_log.h"
#include "rawstore/raw_store.h"

namespace commands {
namespace {

std::runtime_error Failure(const std::string& path, int err) {
  return std::runtime_error(path + ": " + (err != 0 ? std::strerror(err) : "write error"));
}

// The file a path names: a symbolic link followed to its end.
std::string Target(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    std::error_code ec;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, ec);
    if (!ec) return resolved.string();
  }
  return path;
}

bool SameName(const std::string& name, std::string_view wanted) {
  return strcasecmp(name.c_str(), std::string(wanted).c_str()) == 0;
}

bool IsArchiveFileName(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  return SameName(name, archive::kIndexFileName) || SameName(name, archive::kRecordFileName);
}

// The files of the trail kept beside an archive: its event log, and in its
// raw store the manifest and the records.
bool IsTrailFileName(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  if (SameName(name, eventlog::kLogName)) return true;
  if (!SameName(path.parent_path().filename().string(), rawstore::kFolderName)) return false;
  return SameName(name, rawstore::kManifestName) || SameName(path.extension().string(), ".raw");
}

// The path with every symbolic link in it followed, as far as it exists.
std::filesystem::path Resolved(const std::string& path) {
  std::error_code ec;
  std::filesystem::path resolved = std::filesystem::weakly_canonical(path, ec);
  return ec ? std::filesystem::path(path) : resolved;
}

std::optional<std::string> Refusal(const std::string& path, const std::filesystem::path& target) {
  const std::string quoted = "'" + path + "'";
  if (IsArchiveFileName(path))
    return quoted + " is an archive file's name; the archive is never written";
  if (IsTrailFileName(path))
    return quoted + " is a file of the archive's trail; the trail is never written by a tool";
  if (IsArchiveFileName(target))
    return quoted + " leads to the archive file " + target.string() +
           "; the archive is never written";
  if (IsTrailFileName(target))
    return quoted + " leads to the trail file " + target.string() +
           "; the trail is never written by a tool";
  return std::nullopt;
}

// The permissions a newly created file gets.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool IsStandardOutput(const std::string& path) { return path.empty() || path == "-"; }

}  // namespace

std::optional<std::string> RefusedOutput(const std::string& path) {
  if (IsStandardOutput(path)) return std::nullopt;
  // A link to the file, or to a folder on the way to it, leads there too.
  const std::filesystem::path target = Target(path);
  if (std::optional<std::string> why = Refusal(path, target)) return why;
  return Refusal(path, Resolved(path));
}

OutputFile::OutputFile(const std::string& path) : path_(path) {
  if (IsStandardOutput(path_)) {
    out_ = stdout;
    return;
  }
  if (std::optional<std::string> why = RefusedOutput(path_)) throw std::runtime_error(*why);
  target_ = Target(path_);
  struct stat st {};
  if (::stat(target_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    out_ = std::fopen(target_.c_str(), "w");
    if (out_ == nullptr) throw Failure(path_, errno);
    direct_ = true;
    return;
  }
  const std::filesystem::path target(target_);
  std::string temp =
      (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) throw Failure(path_, errno);
  temp_ = temp;
  // A file that is replaced keeps its permissions; a new one gets the usual.
  ::fchmod(fd, ::stat(target_.c_str(), &st) == 0 ? (st.st_mode & 0777) : NewFileMode());
  out_ = ::fdopen(fd, "w");
  if (out_ == nullptr) {
    const int err = errno;
    ::close(fd);
    ::unlink(temp_.c_str());
    throw Failure(path_, err);
  }
}

OutputFile::~OutputFile() {
  if (out_ != nullptr && out_ != stdout) std::fclose(out_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

void OutputFile::Put(std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), out_) != text.size() && error_ == 0) error_ = errno;
}

void OutputFile::Finish() {
  if (out_ == stdout) return;  // checked once the tool has returned (RunCommandLine)
  errno = 0;
  bool ok =
      std::fflush(out_) == 0 && !std::ferror(out_) && (direct_ || ::fsync(::fileno(out_)) == 0);
  int err = error_ != 0 ? error_ : errno;
  if (std::fclose(out_) != 0 && ok) {
    ok = false;
    err = errno;
  }
  out_ = nullptr;
  if (ok && !direct_ && std::rename(temp_.c_str(), target_.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (ok) temp_.clear();  // renamed: nothing left to remove
  if (!ok) throw Failure(path_, err);
}

bool WriteFileWhole(const std::string& path, std::string_view bytes) {
  try {
    OutputFile out(path);
    out.Put(bytes);
    out.Finish();
    return true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "granulog: %s\n", e.what());
    return false;
  }
}

}  // namespace commands
