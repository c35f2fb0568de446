// An in-memory folder for unit tests and fuzz targets: files read byte by
// byte (a capture file, the label file) and record files kept as strings.
// Never fails, so every finding is the program's own.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "console/ports.h"

namespace support {

class MemoryFolder : public console::FileSystem {
 public:
  std::map<std::string, std::string, std::less<>> files;  // name -> bytes

  std::unique_ptr<console::ByteReader> OpenForReading(std::string_view name) override {
    const auto it = files.find(name);
    if (it == files.end()) return nullptr;
    return std::make_unique<Reader>(it->second);
  }

  std::unique_ptr<console::RecordFile> OpenRecordFile(std::string_view name,
                                                      std::size_t record_length) override {
    return std::make_unique<Records>(files[std::string(name)], record_length);
  }

 private:
  class Reader : public console::ByteReader {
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

  class Records : public console::RecordFile {
   public:
    Records(std::string& bytes, std::size_t length) : bytes_(bytes), length_(length) {}
    std::string Read(std::int64_t n) override {
      std::string out(length_, '\0');
      const std::size_t at = static_cast<std::size_t>(n - 1) * length_;
      if (at < bytes_.size()) {
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at),
                    std::min(length_, bytes_.size() - at), out.begin());
      }
      return out;
    }
    void Write(std::int64_t n, std::string_view bytes) override {
      const std::size_t at = static_cast<std::size_t>(n - 1) * length_;
      if (bytes_.size() < at + bytes.size()) bytes_.resize(at + bytes.size(), '\0');
      std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at));
    }
    std::int64_t SizeInBytes() override { return static_cast<std::int64_t>(bytes_.size()); }
    void Truncate(std::int64_t bytes) override {
      bytes_.resize(static_cast<std::size_t>(bytes), '\0');
    }
    void Sync() override {}

   private:
    std::string& bytes_;
    std::size_t length_;
  };
};

}  // namespace support
