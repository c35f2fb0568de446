#include "archive_verify_run.h"

#include <sys/wait.h>

#include <cstdio>

#include "archive/writer.h"
#include "state/run_state.h"

namespace faults {

VerifyRun RunVerify(const support::TempDir& dir) {
  VerifyRun run;
  const std::string command =
      "'" + support::ProgramPath() + "' verify --folder '" + dir.Path() + "' 2>&1";
  FILE* out = ::popen(command.c_str(), "r");
  if (out == nullptr) return run;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
    run.Output.append(buffer, n);
  const int status = ::pclose(out);
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

Archive SeedWrittenArchive(const support::TempDir& dir, int samples) {
  SeedArchive(dir, 0);  // the demo files
  Archive a;
  a.Index = archive::IndexHeader(samples, "");
  for (int n = 1; n <= samples; ++n) {
    state::SampleInfo s;
    s.LabLetters = "ZZ";
    s.LabDigits = std::to_string(100 + n);
    s.TubeDia = 200.0f;
    s.SampleId = "EARLIER " + std::to_string(n);
    state::ResultTable table{};
    for (std::size_t k = 1; k <= 12; ++k)
      table[k] = {state::TaBounds[k + 13], k == 1 ? 45.0f : 5.0f};
    a.Index += archive::IndexEntry(s);
    a.Records +=
        archive::SampleRecord(s, state::DateStamp{"09", "30", "00", 4.0f, "02", "1999"}, table);
  }
  dir.Write("CLTR.NDX", a.Index);
  dir.Write("CLTR.DAT", a.Records);
  return a;
}

}  // namespace faults
