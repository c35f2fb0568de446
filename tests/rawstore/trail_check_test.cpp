// granulog verify --trail through the built program, on a folder saved as
// the bench program saves (archive, raw store, ties, the log's save lines),
// then damaged one way per case: each inconsistency named with its sample,
// file and line, exit 1; the untouched folder clean, exit 0, in one line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "eventlog/event_log.h"
#include "eventlog/events.h"
#include "platform/platform.h"
#include "ports/files.h"
#include "rawstore/stored_records.h"
#include "support/tmux_session.h"

namespace {

// Saves six samples into a fresh folder, damages it in one way, runs the program's verify on it
// and checks the exit status and the printed text. One table of cases drives the single test:
// SaveSix builds the folder, the case's function damages it, and Verify runs the built program
// through the shell and hands back what it gave. The damage functions get the store as it was
// loaded before the damage, because they find their files by the digests in it.
struct Outcome {
  int Status = -1;
  std::string Out, Err;
};

// The two output files lie beside the checked folder, not in it, so they add nothing to what is
// verified. A status of -1 means the command did not end by a normal exit, which no case expects.
Outcome Verify(const support::TempDir& dir, const std::string& folder) {
  const std::string line = "cd '" + folder + "' && HOME='" + dir.Path() + "' '" +
                           support::ProgramPath() + "' verify --trail > '" + dir.File("out") +
                           "' 2> '" + dir.File("err") + "'";
  const int raw = std::system(line.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, dir.Read("out").value_or(""),
          dir.Read("err").value_or("")};
}

// Six samples AB1..AB6 saved and tied, and the log's line for each save.
std::string SaveSix(const support::TempDir& dir) {
  const std::string folder = dir.File("lab");
  const std::string command = "mkdir -p '" + folder + "' && cp '" + support::SourceDir() +
                              "/demo/MS_LABEL.DAT' '" + folder + "/' && '" SAVED_ARCHIVE "' '" +
                              folder + "' '" + support::SourceDir() + "/demo/MSII.DAT' AB 1 6 1 1";
  // EXPECT, because ASSERT returns without a value and cannot be used in a function that returns a
  // string. The caller's check for six samples stops the test if the save went wrong.
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  platform::Files disk;
  const rawstore::StoredRecords stored = rawstore::StoredRecords::Load(disk, folder);
  eventlog::EventLog log(disk, folder);
  for (const rawstore::StoredRecord& r : stored.Saved())
    log.Append(eventlog::SampleSaved(r.ArchiveNumber, r.LabNumber, r.Digest));
  return folder;
}

// Text after the last newline is dropped, so Lines and then Joined give a file back unchanged only
// if it ends in a newline.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(text.substr(at, end - at));
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// Removes the line of `file` (in the folder) that holds `text`.
void RemoveLine(const support::TempDir& dir, const std::string& file, const std::string& text) {
  std::vector<std::string> lines = Lines(*dir.Read(file));
  // Every line that holds the text goes, so callers pass one that fits a single line: the space
  // after the number keeps "archive=4 " from matching archive=40.
  std::erase_if(lines, [&](const std::string& l) { return l.find(text) != std::string::npos; });
  dir.Write(file, Joined(lines));
}

struct Damage {
  const char* name;
  // on the folder "lab" of the test's folder
  std::function<void(const support::TempDir& dir, const rawstore::StoredRecords& stored)> apply;
  // Empty means that the folder must pass as clean.
  std::vector<std::string> named;  // each in the output
};

TEST(VerifyTrail, EachInconsistencyNamedCleanFolderInOneLine) {
  const std::vector<Damage> cases = {
      {"clean", [](const auto&, const auto&) {}, {}},
      {"forged save of a seventh sample",
       [](const support::TempDir& dir, const rawstore::StoredRecords& stored) {
         platform::Files disk;
         eventlog::EventLog(disk, dir.File("lab"))
             .Append(eventlog::SampleSaved(7, "AB7", stored.Saved()[0].Digest));
       },
       {"problem: GRANULOG.LOG line 7: sample-saved archive=7: the archive holds 6 samples; "
        "there is no sample 7"}},
      // The tie removed: the chain breaks there too.
      {"missing tie",
       [](const support::TempDir& dir, const rawstore::StoredRecords&) {
         RemoveLine(dir, "lab/RAW/MANIFEST.TXT", " archive=4 ");
       },
       {"problem: sample 4 (AB4): no tie in RAW/MANIFEST.TXT", "problem: RAW/MANIFEST.TXT line "}},
      {"missing save line",
       [](const support::TempDir& dir, const rawstore::StoredRecords&) {
         // Sample 6 has the last line of the log, so no later line follows the gap.
         RemoveLine(dir, "lab/GRANULOG.LOG", "archive=6 ");
       },
       {"problem: sample 6 (AB6): no sample-saved line in GRANULOG.LOG"}},
      {"record missing",
       [](const support::TempDir& dir, const rawstore::StoredRecords& stored) {
         // The list counts from 0, so index 1 is sample 2.
         std::remove(dir.File("lab/RAW/" + stored.Saved()[1].Digest + ".raw").c_str());
       },
       {"problem: RAW/MANIFEST.TXT line ", ": tie of sample 2: its record RAW/",
        ".raw is missing"}},
      {"record changed",
       [](const support::TempDir& dir, const rawstore::StoredRecords& stored) {
         const std::string file = "lab/RAW/" + stored.Saved()[2].Digest + ".raw";
         std::string bytes = *dir.Read(file);
         // Changes the byte whatever it was, and keeps the length: '1' becomes '2', anything else
         // becomes '1'.
         bytes[10] = bytes[10] == '1' ? '2' : '1';
         dir.Write(file, bytes);
       },
       {": tie of sample 3: its record RAW/", ".raw has changed (its bytes give "}},
      {"manifest chain broken",
       [](const support::TempDir& dir, const rawstore::StoredRecords&) {
         std::string text = *dir.Read("lab/RAW/MANIFEST.TXT");
         // Both texts have 7 characters, so nothing else in the manifest moves. Two findings
         // follow: the broken chain, and a lab number that differs from the archive's AB2.
         text.replace(text.find("lab=AB2"), 7, "lab=AB5");
         dir.Write("lab/RAW/MANIFEST.TXT", text);
       },
       {"problem: RAW/MANIFEST.TXT line ", "was changed, or this line was",
        "problem: sample 2 (AB2): RAW/MANIFEST.TXT line ", " ties it under lab number \"AB5\""}},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.name);
    support::TempDir dir;
    const std::string folder = SaveSix(dir);
    platform::Files disk;
    const rawstore::StoredRecords stored = rawstore::StoredRecords::Load(disk, folder);
    // The cases index up to the third sample, so a short list must stop the test here.
    ASSERT_EQ(stored.Saved().size(), 6u);
    c.apply(dir, stored);
    const Outcome r = Verify(dir, folder);
    if (c.named.empty()) {
      EXPECT_EQ(r.Status, 0) << r.Out << r.Err;
      EXPECT_EQ(r.Out,
                "6 samples checked: no problems; trail: 6 ties in RAW/MANIFEST.TXT, 6 saves in "
                "GRANULOG.LOG, chains intact, no problems.\n");
      continue;
    }
    EXPECT_EQ(r.Status, 1) << r.Out << r.Err;
    // Only pieces of the messages are looked for, since digests and some line numbers are left
    // open.
    for (const std::string& text : c.named)
      EXPECT_NE(r.Out.find(text), std::string::npos) << text << "\n" << r.Out;
  }
}

}  // namespace
