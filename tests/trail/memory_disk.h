// An in-memory disk for the logic tests of the raw store and the event
// log, with fault injection: the N-th operation (counted from 1 over all
// files: create, open, write, sync, size, read, truncate, rename, remove,
// mkdir, folder sync) throws std::system_error, a failing write first
// putting down `partial` bytes.
#pragma once

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "trail/disk.h"

namespace trail_test {

class MemoryDisk : public trail::Disk {
 public:
  std::map<std::string, std::string> files;  // path -> bytes
  std::set<std::string> folders;
  std::map<std::string, trail::FileMode> modes;  // path -> how CreateNew made it
  std::vector<std::string> log;  // "write RAW/x.tmp", "rename RAW/x.tmp RAW/x.raw", ...

  // Fault plan.
  int fail_at = 0;  // 0: never
  int error = ENOSPC;
  std::size_t partial = 0;
  bool keep_failing = false;  // every operation from fail_at on fails
  int ops = 0;

  bool MakeFolder(const std::string& path, unsigned = 0755) override {
    Step("mkdir " + path, path);
    if (files.count(path)) throw std::system_error(ENOTDIR, std::generic_category(), path);
    return folders.insert(path).second;
  }
  std::unique_ptr<trail::DiskFile> CreateNew(const std::string& path,
                                             trail::FileMode mode = {}) override {
    Step("create " + path, path);
    modes[path] = mode;
    if (files.count(path)) throw std::system_error(EEXIST, std::generic_category(), path);
    files[path];
    return std::make_unique<File>(*this, path);
  }
  trail::OpenedForAppend OpenAppending(const std::string& path) override {
    Step("append " + path, path);
    const bool created = files.try_emplace(path).second;
    return {std::make_unique<File>(*this, path), created};
  }
  std::unique_ptr<trail::DiskFile> OpenReading(const std::string& path) override {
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

  // The operations that change the disk, in order.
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
  void Step(const std::string& what, const std::string& path, std::size_t* cut = nullptr) {
    ++ops;
    log.push_back(what);
    const bool fail = fail_at > 0 && (ops == fail_at || (keep_failing && ops > fail_at));
    if (!fail) return;
    if (cut) *cut = partial;
    throw std::system_error(error, std::generic_category(), path);
  }

  class File : public trail::DiskFile {
   public:
    File(MemoryDisk& disk, std::string path) : disk_(disk), path_(std::move(path)) {}
    void Write(std::string_view bytes) override {
      std::size_t cut = 0;
      try {
        disk_.Step("write " + path_, path_, &cut);
      } catch (...) {
        disk_.files[path_].append(bytes.substr(0, std::min(cut, bytes.size())));
        throw;
      }
      disk_.files[path_].append(bytes);
    }
    void Sync() override { disk_.Step("sync " + path_, path_); }
    std::int64_t Size() override {
      disk_.Step("size " + path_, path_);
      return static_cast<std::int64_t>(disk_.files[path_].size());
    }
    std::string ReadAt(std::int64_t offset, std::size_t count) override {
      disk_.Step("read " + path_, path_);
      const std::string& b = disk_.files[path_];
      const auto at = static_cast<std::size_t>(offset);
      return at >= b.size() ? std::string() : b.substr(at, count);
    }
    void Truncate(std::int64_t length) override {
      disk_.Step("truncate " + path_, path_);
      disk_.files[path_].resize(static_cast<std::size_t>(length));
    }

   private:
    MemoryDisk& disk_;
    std::string path_;
  };
};

}  // namespace trail_test
