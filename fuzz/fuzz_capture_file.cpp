// Arbitrary bytes as a real MSII.DAT in a real folder, read by the real
// file layer and the capture-file reader, against the record rules worked
// out on the same bytes in memory.
//
// Invariants: no crash; a record taken from the file holds exactly the
// values the in-memory scan gives (positions it does not reach keep what
// they held); a record refused in memory is refused from the file, with
// the same reason; an illegal start gives RawMissing.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "acquisition/acquire.h"
#include "fuzzing/check.h"
#include "platform/platform.h"
#include "rawdata/record_scan.h"
#include "support/fakes.h"

namespace {

using fuzzing::Check;

// One scratch folder for the whole run, removed at exit. Kept on the heap
// for good: the exit handler runs after static objects are gone.
const std::string& Folder() {
  static const std::string* const folder = [] {
    char name[] = "/tmp/granulog-fuzz-file.XXXXXX";
    const char* made = ::mkdtemp(name);
    Check(made != nullptr, "cannot make a scratch folder");
    const std::string* path = new std::string(made);
    std::atexit([] {
      ::unlink((Folder() + "/MSII.DAT").c_str());
      ::rmdir(Folder().c_str());
    });
    return path;
  }();
  return *folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream file(Folder() + "/MSII.DAT", std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Check(file.good(), "cannot write the capture file");
  }
  platform::Files files(Folder());
  support::TestConsole t;
  t.keys.Type("x");  // for the warning of a short record
  state::RawRecord raw{};
  raw.fill(7.0f);
  const std::optional<std::string> refusal =
      acquisition::ReadCaptureFile(t.con, files, "MSII.DAT", raw);

  if (bytes.empty() || bytes[0] != '\x02') {
    Check(raw[1] == state::RawMissing && !refusal, "an illegal start was taken");
    return 0;
  }
  state::RawRecord want{};
  want.fill(7.0f);
  const rawdata::ScanResult scan = rawdata::ScanRecord(bytes.substr(1), want);
  if (scan.Refused != rawdata::Refusal::None) {
    Check(raw[1] == state::RawMissing && refusal.has_value(), "a refused record was taken");
    Check(refusal->find(std::to_string(scan.RefusedAt)) != std::string::npos,
          "the refusal names another value", *refusal);
    return 0;
  }
  Check(!refusal, "a good record was refused", refusal.value_or(""));
  Check(std::memcmp(&raw, &want, sizeof raw) == 0, "the file gives other values");
  return 0;
}
