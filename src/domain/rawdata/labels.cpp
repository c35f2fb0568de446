// ReadLabels: the 48 header labels from the laboratory's MS_LABEL.DAT.
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "rawdata/header.h"
#include "state/program_end.h"
#include "state/record_layout.h"

namespace rawdata {

namespace {

constexpr std::string_view kLabelFile = "MS_LABEL.DAT";
constexpr int kLabels = 48;
constexpr int kCr = 13;
constexpr int kLf = 10;
constexpr int kNul = 0;

// A DOS text file read line by line, with one byte of look-ahead for the
// line feed that may follow a carriage return.
class LabelLines {
 public:
  explicit LabelLines(ports::ByteReader& reader) : reader_(reader) {}

  // Reads the next line into `line`; false when the file was already at its
  // end, so that there is no further line.
  bool Next(std::string& line) {
    line.clear();
    if (AtEnd()) return false;
    bool after_lf = false;  // a CR right after an ordinary LF is an ordinary character
    while (!AtEnd()) {
      const int c = Take();
      if (c == kCr && !after_lf) {
        if (!AtEnd() && peeked_ == kLf) Take();
        return true;
      }
      after_lf = (c == kLf);
      if (c != kNul) line.push_back(static_cast<char>(c));
    }
    return true;  // the last line, ended by the end of the file
  }

 private:
  bool AtEnd() {
    if (!ended_ && !has_peeked_) {
      peeked_ = reader_.Next();
      has_peeked_ = true;
      ended_ = (peeked_ < 0 || peeked_ == state::kCtrlZ);
    }
    return ended_;
  }
  int Take() {
    has_peeked_ = false;
    return peeked_;
  }

  ports::ByteReader& reader_;
  int peeked_ = 0;
  bool has_peeked_ = false;
  bool ended_ = false;
};

}  // namespace

void ReadLabels(ports::FileSystem& files, state::TextTable& MsLabel) {
  std::unique_ptr<ports::ByteReader> reader = files.OpenForReading(kLabelFile);
  if (!reader) throw state::ProgramEnd::Error("File not found: " + std::string(kLabelFile));
  LabelLines lines(*reader);
  state::TextTable read{};
  for (int k = 1; k <= kLabels; ++k) {
    if (!lines.Next(read[k])) {
      throw state::ProgramEnd::Error("Input past end of file: " + std::string(kLabelFile));
    }
  }
  // Only a complete set replaces the labels; the file closes with the reader.
  for (int k = 1; k <= kLabels; ++k) MsLabel[k] = std::move(read[k]);
}

}  // namespace rawdata
