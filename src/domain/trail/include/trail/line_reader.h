// The trail's text files read line by line in blocks, so that a file of
// any length costs one block and one line, however the file is made: a line
// longer than the reader keeps is cut in what it hands out (and says so),
// but its digests are of the whole line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "ports/files.h"
#include "trail/line_hash.h"

namespace trail {

// No line the program writes is nearly this long.
inline constexpr std::size_t kMaxReadLineBytes = std::size_t{1} << 20;

struct ReadLine {
  std::string Text;          // without its line end; its first kMaxReadLineBytes bytes
  bool TooLong = false;      // the line was longer than Text
  bool Terminated = true;    // false for a last line without a line end
  LineHash::Digests Digest;  // of the whole line, without its line end
};

class LineReader {
 public:
  // Reads `file` (which must outlive the reader) from its start. With a
  // key, each line's HMAC is taken as well.
  explicit LineReader(ports::DiskFile& file, const std::string* key = nullptr,
                      std::size_t max_line = kMaxReadLineBytes);
  // A reader that takes no digests (ReadLine::Digest stays empty), for a
  // file read for its contents alone.
  struct NoDigests {};
  LineReader(ports::DiskFile& file, NoDigests, std::size_t max_line = kMaxReadLineBytes);
  // The next line; nullopt at the end of the file.
  std::optional<ReadLine> Next();

 private:
  ports::DiskFile& file_;
  std::optional<LineHash> hash_;
  std::size_t max_line_;
  std::int64_t offset_ = 0;  // of block_ in the file
  std::string block_;
  std::size_t at_ = 0;  // next unread byte of block_
  bool end_ = false;
};

}  // namespace trail
