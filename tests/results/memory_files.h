// An in-memory folder of record files for the archive's logic tests, with
// fault injection: the N-th file operation (open, read, size, write,
// truncate, sync; counted from 1 over all files) throws std::system_error,
// optionally after writing part of its record.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "console/ports.h"

namespace results_test {

class MemoryFiles : public console::FileSystem {
 public:
  std::map<std::string, std::string> files;  // name -> bytes
  std::vector<std::string> log;              // "write CLTR.DAT 1", "sync CLTR.NDX", ...

  // Fault plan.
  int fail_at = 0;  // 0: never
  int error = ENOSPC;
  std::size_t partial = 0;    // bytes a failing write puts down first
  bool keep_failing = false;  // every operation from fail_at on fails
  int ops = 0;

  std::unique_ptr<console::ByteReader> OpenForReading(std::string_view) override { return nullptr; }

  std::unique_ptr<console::RecordFile> OpenRecordFile(std::string_view name,
                                                      std::size_t record_length) override {
    std::string n(name);
    Step("open " + n, n);
    files.try_emplace(n);
    return std::make_unique<File>(*this, n, record_length);
  }

  std::unique_ptr<console::RecordFile> OpenRecordFileForReading(
      std::string_view name, std::size_t record_length) override {
    std::string n(name);
    Step("open " + n + " for reading", n);
    if (files.count(n) == 0) return nullptr;
    return std::make_unique<File>(*this, n, record_length);
  }

  // Whether operation `what` on file `name` fails now; throws if so.
  void Step(const std::string& what, const std::string& name, std::size_t* partial_out = nullptr) {
    ++ops;
    log.push_back(what);
    const bool fail = fail_at > 0 && (ops == fail_at || (keep_failing && ops > fail_at));
    if (!fail) return;
    if (partial_out) *partial_out = partial;
    throw std::system_error(error, std::generic_category(), name);
  }

  // The mutating operations in the order they happened.
  std::vector<std::string> Changes() const {
    std::vector<std::string> out;
    for (const auto& l : log)
      if (l.rfind("write", 0) == 0 || l.rfind("sync", 0) == 0 || l.rfind("truncate", 0) == 0)
        out.push_back(l);
    return out;
  }

 private:
  class File : public console::RecordFile {
   public:
    File(MemoryFiles& fs, std::string name, std::size_t length)
        : fs_(fs), name_(std::move(name)), length_(length) {}

    std::string Read(std::int64_t n) override {
      fs_.Step("read " + name_ + " " + std::to_string(n), name_);
      std::string out(length_, '\0');
      const std::string& b = fs_.files[name_];
      const std::size_t at = static_cast<std::size_t>(n - 1) * length_;
      if (at < b.size()) std::copy_n(b.begin() + at, std::min(length_, b.size() - at), out.begin());
      return out;
    }
    void Write(std::int64_t n, std::string_view bytes) override {
      std::string& b = fs_.files[name_];
      const std::size_t at = static_cast<std::size_t>(n - 1) * length_;
      try {
        fs_.Step("write " + name_ + " " + std::to_string(n), name_, &cut_);
      } catch (...) {
        Put(b, at, bytes.substr(0, std::min(cut_, bytes.size())));
        throw;
      }
      Put(b, at, bytes);
    }
    std::int64_t SizeInBytes() override {
      fs_.Step("size " + name_, name_);
      return static_cast<std::int64_t>(fs_.files[name_].size());
    }
    void Truncate(std::int64_t bytes) override {
      fs_.Step("truncate " + name_ + " " + std::to_string(bytes), name_);
      fs_.files[name_].resize(static_cast<std::size_t>(bytes), '\0');
    }
    void Sync() override { fs_.Step("sync " + name_, name_); }

   private:
    static void Put(std::string& b, std::size_t at, std::string_view bytes) {
      if (bytes.empty()) return;
      if (b.size() < at + bytes.size()) b.resize(at + bytes.size(), '\0');
      std::copy(bytes.begin(), bytes.end(), b.begin() + at);
    }
    MemoryFiles& fs_;
    std::string name_;
    std::size_t length_;
    std::size_t cut_ = 0;
  };
};

}  // namespace results_test
