// In-memory files and a serial side with no instrument, for driving the
// whole per-sample loop without the machine.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "console/ports.h"

namespace runcontrol_test {

class MemoryReader : public console::ByteReader {
 public:
  explicit MemoryReader(std::string bytes) : bytes_(std::move(bytes)) {}
  int Next() override {
    return pos_ < bytes_.size() ? static_cast<unsigned char>(bytes_[pos_++]) : -1;
  }

 private:
  std::string bytes_;
  std::size_t pos_ = 0;
};

class MemoryRecordFile : public console::RecordFile {
 public:
  MemoryRecordFile(std::string& bytes, std::size_t length) : bytes_(bytes), length_(length) {}
  std::string Read(std::int64_t n) override {
    std::string rec(length_, '\0');
    const std::size_t at = static_cast<std::size_t>(n - 1) * length_;
    if (at < bytes_.size())
      std::copy_n(bytes_.begin() + at, std::min(length_, bytes_.size() - at), rec.begin());
    return rec;
  }
  void Write(std::int64_t n, std::string_view rec) override {
    const std::size_t at = static_cast<std::size_t>(n - 1) * length_;
    if (bytes_.size() < at + rec.size()) bytes_.resize(at + rec.size(), '\0');
    std::copy(rec.begin(), rec.end(), bytes_.begin() + at);
  }
  std::int64_t SizeInBytes() override { return static_cast<std::int64_t>(bytes_.size()); }
  void Truncate(std::int64_t n) override { bytes_.resize(static_cast<std::size_t>(n)); }
  void Sync() override {}

 private:
  std::string& bytes_;
  std::size_t length_;
};

class MemoryFiles : public console::FileSystem {
 public:
  std::unique_ptr<console::ByteReader> OpenForReading(std::string_view name) override {
    auto it = files.find(std::string(name));
    if (it == files.end()) return nullptr;
    return std::make_unique<MemoryReader>(it->second);
  }
  std::unique_ptr<console::RecordFile> OpenRecordFile(std::string_view name,
                                                      std::size_t length) override {
    return std::make_unique<MemoryRecordFile>(files[std::string(name)], length);
  }
  std::map<std::string, std::string> files;
};

// The capture-file tests never open a port; if one is opened, it is not there.
class NoInstrument : public console::SerialPorts {
 public:
  std::unique_ptr<console::SerialLine> Open(int port) override {
    throw std::system_error(std::make_error_code(std::errc::no_such_device), DeviceName(port));
  }
  std::string DeviceName(int port) const override { return "COM" + std::to_string(port); }
};

}  // namespace runcontrol_test
