// An in-memory file system for unit tests and fuzz targets: files read
// byte by byte (a capture file, the label file), record files, and the
// files of the raw store, the event log and the tools' outputs, all kept
// as strings under their names. It never fails unless told to: then the
// N-th operation (counted from 1 over all files: a record file's open,
// read, size, write, truncate, sync; mkdir, create, append, open, write,
// sync, size, read, truncate, rename, remove, folder sync of the others)
// throws std::system_error, a failing write optionally putting down part
// of its bytes first. Every counted operation is logged in order; reading
// byte by byte is neither counted nor logged.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "ports/files.h"

namespace support {

class MemoryFolder : public ports::FileSystem {
 public:
  std::map<std::string, std::string> files;  // name or path -> bytes
  std::set<std::string> folders;
  std::map<std::string, ports::FileMode> modes;  // path -> how CreateNew made it
  // "write CLTR.DAT 1", "sync CLTR.NDX", "write RAW/x.tmp",
  // "rename RAW/x.tmp RAW/x.raw", ...
  std::vector<std::string> log;

  // Fault plan.
  int fail_at = 0;  // 0: never
  int error = ENOSPC;
  std::size_t partial = 0;    // bytes a failing write puts down first
  bool keep_failing = false;  // every operation from fail_at on fails
  int ops = 0;

  std::unique_ptr<ports::ByteReader> OpenForReading(std::string_view name) override {
    const auto it = files.find(std::string(name));
    if (it == files.end()) return nullptr;
    return std::make_unique<Reader>(it->second);
  }

  // Opening creates a missing file, as the record files' open does.
  std::unique_ptr<ports::RecordFile> OpenRecordFile(std::string_view name,
                                                    std::size_t record_length) override {
    std::string n(name);
    Step("open " + n, n);
    files.try_emplace(n);
    return std::make_unique<Records>(*this, std::move(n), record_length);
  }

  // An existing file only; nothing is created.
  std::unique_ptr<ports::RecordFile> OpenRecordFileForReading(std::string_view name,
                                                              std::size_t record_length) override {
    std::string n(name);
    Step("open " + n + " for reading", n);
    if (files.count(n) == 0) return nullptr;
    return std::make_unique<Records>(*this, std::move(n), record_length);
  }

  // Counts and logs operation `what` on file `name`; throws when it is the
  // one planned to fail (telling a write how much to put down first).
  void Step(const std::string& what, const std::string& name, std::size_t* partial_out = nullptr) {
    ++ops;
    log.push_back(what);
    const bool fail = fail_at > 0 && (ops == fail_at || (keep_failing && ops > fail_at));
    if (!fail) return;
    if (partial_out) *partial_out = partial;
    throw std::system_error(error, std::generic_category(), name);
  }

  bool MakeFolder(const std::string& path, unsigned = 0755) override {
    Step("mkdir " + path, path);
    if (files.count(path)) throw std::system_error(ENOTDIR, std::generic_category(), path);
    return folders.insert(path).second;
  }
  std::unique_ptr<ports::DiskFile> CreateNew(const std::string& path,
                                             ports::FileMode mode = {}) override {
    Step("create " + path, path);
    modes[path] = mode;
    if (files.count(path)) throw std::system_error(EEXIST, std::generic_category(), path);
    files[path];
    return std::make_unique<File>(*this, path);
  }
  ports::OpenedForAppend OpenAppending(const std::string& path) override {
    Step("append " + path, path);
    const bool created = files.try_emplace(path).second;
    return {std::make_unique<File>(*this, path), created};
  }
  std::unique_ptr<ports::DiskFile> OpenReading(const std::string& path) override {
    Step("open " + path, path);
    if (!files.count(path)) return nullptr;
    return std::make_unique<File>(*this, path);
  }
  void Rename(const std::string& from, const std::string& to) override {
    Step("rename " + from + " " + to, to);
    auto it = files.find(from);
    if (it == files.end()) throw std::system_error(ENOENT, std::generic_category(), from);
    files[to] = it->second;
    files.erase(from);
    if (const auto mode = modes.find(from); mode != modes.end()) {
      modes[to] = mode->second;
      modes.erase(mode);
    }
  }
  void Remove(const std::string& path) override {
    Step("remove " + path, path);
    files.erase(path);
  }
  void SyncFolder(const std::string& path) override { Step("syncdir " + path, path); }

  // The operations that change the files, in the order they happened.
  std::vector<std::string> Changes() const {
    std::vector<std::string> out;
    for (const auto& l : log)
      if (l.rfind("open ", 0) != 0 && l.rfind("size ", 0) != 0 && l.rfind("read ", 0) != 0)
        out.push_back(l);
    return out;
  }

  // Names of the files in a folder ("RAW/").
  std::vector<std::string> FilesUnder(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& [path, bytes] : files)
      if (path.rfind(prefix, 0) == 0) out.push_back(path.substr(prefix.size()));
    return out;
  }

 private:
  class Reader : public ports::ByteReader {
   public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    int Next() override {
      if (pos_ >= bytes_.size()) return -1;
      return static_cast<unsigned char>(bytes_[pos_++]);
    }

   private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
  };

  class Records : public ports::RecordFile {
   public:
    Records(MemoryFolder& folder, std::string name, std::size_t length)
        : folder_(folder), name_(std::move(name)), length_(length) {}

    std::string Read(std::int64_t n) override {
      folder_.Step("read " + name_ + " " + std::to_string(n), name_);
      std::string out(length_, '\0');
      const std::string& b = folder_.files[name_];
      const std::size_t at = static_cast<std::size_t>(n - 1) * length_;
      if (at < b.size()) {
        std::copy_n(b.begin() + static_cast<std::ptrdiff_t>(at), std::min(length_, b.size() - at),
                    out.begin());
      }
      return out;
    }
    void Write(std::int64_t n, std::string_view bytes) override {
      std::string& b = folder_.files[name_];
      const std::size_t at = static_cast<std::size_t>(n - 1) * length_;
      std::size_t cut = 0;
      try {
        folder_.Step("write " + name_ + " " + std::to_string(n), name_, &cut);
      } catch (...) {
        Put(b, at, bytes.substr(0, std::min(cut, bytes.size())));
        throw;
      }
      Put(b, at, bytes);
    }
    std::int64_t SizeInBytes() override {
      folder_.Step("size " + name_, name_);
      return static_cast<std::int64_t>(folder_.files[name_].size());
    }
    void Truncate(std::int64_t bytes) override {
      folder_.Step("truncate " + name_ + " " + std::to_string(bytes), name_);
      folder_.files[name_].resize(static_cast<std::size_t>(bytes), '\0');
    }
    void Sync() override { folder_.Step("sync " + name_, name_); }

   private:
    static void Put(std::string& b, std::size_t at, std::string_view bytes) {
      if (bytes.empty()) return;
      if (b.size() < at + bytes.size()) b.resize(at + bytes.size(), '\0');
      std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    }
    MemoryFolder& folder_;
    std::string name_;
    std::size_t length_;
  };

  // A file written from start to end or appended to.
  class File : public ports::DiskFile {
   public:
    File(MemoryFolder& folder, std::string path) : folder_(folder), path_(std::move(path)) {}
    void Write(std::string_view bytes) override {
      std::size_t cut = 0;
      try {
        folder_.Step("write " + path_, path_, &cut);
      } catch (...) {
        folder_.files[path_].append(bytes.substr(0, std::min(cut, bytes.size())));
        throw;
      }
      folder_.files[path_].append(bytes);
    }
    void Sync() override { folder_.Step("sync " + path_, path_); }
    std::int64_t Size() override {
      folder_.Step("size " + path_, path_);
      return static_cast<std::int64_t>(folder_.files[path_].size());
    }
    std::string ReadAt(std::int64_t offset, std::size_t count) override {
      folder_.Step("read " + path_, path_);
      const std::string& b = folder_.files[path_];
      const auto at = static_cast<std::size_t>(offset);
      return at >= b.size() ? std::string() : b.substr(at, count);
    }
    void Truncate(std::int64_t length) override {
      folder_.Step("truncate " + path_, path_);
      folder_.files[path_].resize(static_cast<std::size_t>(length));
    }

   private:
    MemoryFolder& folder_;
    std::string path_;
  };
};

}  // namespace support
