// ReadLabels over arbitrary bytes as MS_LABEL.DAT: no crash; either 48
// labels, each as the line rule gives it (worked out independently here),
// or the end-of-file report with the labels left as they were.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzzing/check.h"
#include "rawdata/header.h"
#include "state/program_end.h"
#include "state/run_state.h"
#include "support/memory_folder.h"

namespace {

using fuzzing::Check;

// The lines of a DOS text file: a line ends at a CR (a LF right after it is
// skipped); a LF elsewhere, and a CR right after such a LF, are label
// characters; NUL bytes are dropped; CTRL-Z or the end ends the file. A
// line counts when at least one byte of it was read.
std::vector<std::string> Lines(std::string_view bytes) {
  const std::size_t end = std::min(bytes.find('\x1a'), bytes.size());
  std::vector<std::string> lines;
  std::size_t i = 0;
  while (i < end) {
    std::string line;
    for (char prev = 0; i < end; prev = bytes[i++]) {
      const char c = bytes[i];
      if (c == '\r' && prev != '\n') {
        ++i;
        if (i < end && bytes[i] == '\n') ++i;
        break;
      }
      if (c != '\0') line.push_back(c);
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  support::MemoryFolder folder;
  folder.files["MS_LABEL.DAT"] = std::string(bytes);

  state::TextTable labels{};
  labels[1] = "before";
  const std::vector<std::string> expected = Lines(bytes);
  try {
    rawdata::ReadLabels(folder, labels);
  } catch (const state::ProgramEnd& end) {
    Check(end.Report() == "Input past end of file: MS_LABEL.DAT", "unexpected report",
          end.Report());
    Check(expected.size() < 48, "a file of 48 lines was refused");
    Check(labels[1] == "before", "a short file changed the labels");
    return 0;
  }
  Check(expected.size() >= 48, "a short file was accepted");
  for (int k = 1; k <= 48; ++k) {
    Check(labels[k] == expected[static_cast<std::size_t>(k - 1)], "label differs", labels[k]);
  }
  Check(labels[0].empty() && labels[49].empty() && labels[50].empty(), "entries 0, 49, 50 written");
  return 0;
}
