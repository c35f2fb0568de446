#include "output_files.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "archive/layout.h"
#include "eventlog/event_log.h"
#include "platform/platform.h"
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

bool IsStandardOutput(const std::string& path) { return path.empty() || path == "-"; }

// The file that takes the place of the regular file (or missing name) that
// path leads to, through any symbolic links, with the permissions of the
// one it replaces; written under a hidden name beside it.
std::unique_ptr<trail::ReplacingFile> ReplacementOf(ports::FileSystem& disk,
                                                    const std::string& path) {
  const std::string target = Target(path);
  // A file that is replaced keeps its permissions; a new one gets the usual.
  struct stat st {};
  const ports::FileMode mode = ::stat(target.c_str(), &st) == 0
                                   ? ports::FileMode{st.st_mode & 0777, true}
                                   : ports::FileMode{0666, false};
  // The process number keeps two tools writing one file off each other's
  // temporary file; one left by a tool that was stopped is never read.
  const std::string temp = trail::HiddenBeside(target, "." + std::to_string(::getpid()) + ".part");
  disk.Remove(temp);
  return std::make_unique<trail::ReplacingFile>(disk, trail::FolderOf(target), temp, target, mode);
}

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
  const std::string target = Target(path_);
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    out_ = std::fopen(target.c_str(), "w");
    if (out_ == nullptr) throw Failure(path_, errno);
    return;
  }
  try {
    replacing_ = ReplacementOf(disk_, path_);
  } catch (const std::system_error& e) {
    throw Failure(path_, e.code().value());
  }
}

OutputFile::~OutputFile() {
  if (out_ != nullptr && out_ != stdout) std::fclose(out_);
}

void OutputFile::WritePending() {
  if (error_ == 0) {
    try {
      replacing_->File().Write(pending_);
    } catch (const std::system_error& e) {
      error_ = e.code().value();
    }
  }
  pending_.clear();
}

void OutputFile::Put(std::string_view text) {
  if (!replacing_) {
    if (std::fwrite(text.data(), 1, text.size(), out_) != text.size() && error_ == 0)
      error_ = errno;
    return;
  }
  // Written in blocks, as a stream would: a tool puts many short pieces.
  constexpr std::size_t kBlock = 64 * 1024;
  pending_.append(text);
  if (pending_.size() >= kBlock) WritePending();
}

void OutputFile::Finish() {
  if (out_ == stdout) return;  // checked once the tool has returned (RunCommandLine)
  if (replacing_) {
    WritePending();
    if (error_ != 0) throw Failure(path_, error_);
    try {
      replacing_->Commit();
    } catch (const std::system_error& e) {
      throw Failure(path_, e.code().value());
    }
    return;
  }
  errno = 0;
  bool ok = std::fflush(out_) == 0 && !std::ferror(out_);
  int err = error_ != 0 ? error_ : errno;
  if (std::fclose(out_) != 0 && ok) {
    ok = false;
    err = errno;
  }
  out_ = nullptr;
  if (!ok) throw Failure(path_, err);
}

bool MakeOutputFolder(const std::string& dir) {
  platform::Files disk;
  try {
    trail::MakeFolders(disk, dir, 0777);  // as a shell's mkdir -p
    return true;
  } catch (const std::system_error& e) {
    std::fprintf(stderr, "granulog: %s: %s\n", dir.c_str(), e.code().message().c_str());
    return false;
  }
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
