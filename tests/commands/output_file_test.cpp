// Where -o puts the output of plot and export: never over the archive, a
// device or a pipe written as it is, a regular file replaced only by a
// complete one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "samples.h"
#include "support/tmux_session.h"
#include "tool_run.h"

namespace {

using tooltest::Granulog;

constexpr const char* kOneClass = "lower_um,upper_um,amount\n10,40,100\n";

// A folder with an archive of two samples and a distribution file.
class OutputFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    archive_ = archive_test::MakeArchive(2);
    dir_.Write("CLTR.NDX", archive_.Index);
    dir_.Write("CLTR.DAT", archive_.Records);
    dir_.Write("one.csv", kOneClass);
  }

  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_.Path()))
      names.insert(e.path().filename().string());
    return names;
  }

  void ExpectArchiveUntouched() const {
    EXPECT_EQ(dir_.Read("CLTR.NDX"), archive_.Index);
    EXPECT_EQ(dir_.Read("CLTR.DAT"), archive_.Records);
  }

  support::TempDir dir_;
  archive_test::Files archive_;
};

// Both tools writing to the output file `out`.
std::vector<std::vector<std::string>> ToolsWritingTo(const std::string& out) {
  return {{"plot", "-o", out, "1"},
          {"plot", "--tube", "30", "-o", out, "one.csv"},
          {"export", "--format", "csv", "-o", out},
          {"export", "--format", "json", "-o", out}};
}

std::string Joined(const std::vector<std::string>& args) {
  std::string all;
  for (const std::string& a : args) all += a + " ";
  return all;
}

TEST_F(OutputFolder, TheArchiveIsNeverTheOutput) {
  ASSERT_EQ(::symlink("CLTR.DAT", dir_.File("picture.svg").c_str()), 0);
  for (const std::string out : {"CLTR.DAT", "cltr.ndx", "./Cltr.Dat", "picture.svg"}) {
    for (const std::vector<std::string>& args : ToolsWritingTo(out)) {
      const tooltest::Ran r = Granulog(args, dir_.Path());
      EXPECT_EQ(r.Status, 2) << Joined(args) << r.Err;
      EXPECT_NE(r.Err.find("the archive is never written"), std::string::npos) << r.Err;
      EXPECT_EQ(r.Out, "");
    }
  }
  ExpectArchiveUntouched();
  EXPECT_TRUE(std::filesystem::is_symlink(dir_.File("picture.svg")));
  EXPECT_EQ(Names(), (std::set<std::string>{"CLTR.NDX", "CLTR.DAT", "one.csv", "picture.svg"}));
}

TEST_F(OutputFolder, TheTrailIsNeverTheOutput) {
  ASSERT_TRUE(std::filesystem::create_directory(dir_.File("RAW")));
  const std::string digest(64, 'a');
  const std::vector<std::pair<std::string, std::string>> trail = {
      {"GRANULOG.LOG", "2027-01-02T14:58:21+00:00 started\n"},
      {"RAW/MANIFEST.TXT", "2027-01-02T14:58:21+00:00 kept sha256=" + digest + "\n"},
      {"RAW/" + digest + ".raw", "\x02 1\r\n"},
  };
  for (const auto& [name, bytes] : trail) dir_.Write(name, bytes);
  ASSERT_EQ(::symlink("GRANULOG.LOG", dir_.File("log.csv").c_str()), 0);
  ASSERT_EQ(::symlink("RAW", dir_.File("kept").c_str()), 0);
  for (const std::string& out : std::vector<std::string>{
           "GRANULOG.LOG", "granulog.log", "RAW/MANIFEST.TXT", "./RAW/../RAW/manifest.txt",
           "RAW/" + digest + ".raw", "log.csv", "kept/MANIFEST.TXT", "kept/" + digest + ".raw"}) {
    std::vector<std::vector<std::string>> runs = ToolsWritingTo(out);
    runs.push_back({"export", "--format", "sqlite", "-o", out});
    for (const std::vector<std::string>& args : runs) {
      const tooltest::Ran r = Granulog(args, dir_.Path());
      EXPECT_EQ(r.Status, 2) << Joined(args) << r.Err;
      EXPECT_NE(r.Err.find("the trail is never written by a tool"), std::string::npos) << r.Err;
      EXPECT_EQ(r.Out, "");
    }
  }
  for (const auto& [name, bytes] : trail) EXPECT_EQ(dir_.Read(name), bytes) << name;
  ExpectArchiveUntouched();
  // A folder of raw data of one's own is no raw store: only its records and
  // manifest are refused.
  const tooltest::Ran mine =
      Granulog({"export", "--format", "csv", "-o", "RAW/all.csv"}, dir_.Path());
  EXPECT_EQ(mine.Status, 0) << mine.Err;
}

TEST_F(OutputFolder, AReplacedFileKeepsItsMode) {
  dir_.Write("all.csv", "older export");
  ASSERT_EQ(::chmod(dir_.File("all.csv").c_str(), 0640), 0);
  const tooltest::Ran r = Granulog({"export", "--format", "csv", "-o", "all.csv"}, dir_.Path());
  ASSERT_EQ(r.Status, 0) << r.Err;
  struct stat st {};
  ASSERT_EQ(::stat(dir_.File("all.csv").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(dir_.Read("all.csv").value_or("").rfind("folder,", 0), 0u);
}

TEST_F(OutputFolder, APipeOrADeviceIsWrittenAsItIs) {
  ASSERT_EQ(::mkfifo(dir_.File("pipe").c_str(), 0600), 0);
  // Our own null device, so that a tool that replaced it harms nothing else.
  const bool device = ::mknod(dir_.File("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 &&
                      ::access(dir_.File("null").c_str(), W_OK) == 0;
  for (const std::vector<std::string>& args : ToolsWritingTo("pipe")) {
    // The reader is there before the tool opens the pipe; what the tool
    // writes fits in the pipe's buffer.
    const int fd = ::open(dir_.File("pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    const tooltest::Ran r = Granulog(args, dir_.Path());
    std::string got;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
    ::close(fd);
    EXPECT_EQ(r.Status, 0) << Joined(args) << r.Err;
    EXPECT_GT(got.size(), 100u) << Joined(args);
    EXPECT_TRUE(got.rfind("<svg ", 0) == 0 || got.rfind("folder,", 0) == 0 ||
                got.rfind("{\"folder\":", 0) == 0)
        << got.substr(0, 40);
    EXPECT_TRUE(std::filesystem::is_fifo(dir_.File("pipe")));
  }
  if (device) {
    for (const std::vector<std::string>& args : ToolsWritingTo("null")) {
      const tooltest::Ran r = Granulog(args, dir_.Path());
      EXPECT_EQ(r.Status, 0) << Joined(args) << r.Err;
      EXPECT_TRUE(std::filesystem::is_character_file(dir_.File("null")));
    }
  }
  // No temporary file is left beside them.
  std::set<std::string> expected = {"CLTR.NDX", "CLTR.DAT", "one.csv", "pipe"};
  if (device) expected.insert("null");
  EXPECT_EQ(Names(), expected);
  ExpectArchiveUntouched();
  if (!device) GTEST_SKIP() << "no device node can be made here; the pipe was checked";
}

TEST_F(OutputFolder, ARegularFileIsReplacedThroughItsLink) {
  dir_.Write("old.svg", "earlier picture");
  ASSERT_EQ(::symlink("old.svg", dir_.File("latest.svg").c_str()), 0);
  const tooltest::Ran r = Granulog({"plot", "-o", "latest.svg", "1"}, dir_.Path());
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_TRUE(std::filesystem::is_symlink(dir_.File("latest.svg")));
  const std::string svg = dir_.Read("old.svg").value_or("");
  EXPECT_EQ(svg.rfind("<svg ", 0), 0u);
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
  // A source that cannot be read leaves the file as it was.
  const tooltest::Ran bad = Granulog({"plot", "-o", "old.svg", "9"}, dir_.Path());
  EXPECT_EQ(bad.Status, 1);
  EXPECT_EQ(dir_.Read("old.svg"), svg);
  EXPECT_EQ(Names(),
            (std::set<std::string>{"CLTR.NDX", "CLTR.DAT", "one.csv", "old.svg", "latest.svg"}));
  ExpectArchiveUntouched();
}

// The lines of a trace that concern the durability of `name` in `folder`,
// in their order: the sync of its temporary file ("sync"), its rename
// ("rename") and the first sync of the folder after the rename ("folder").
std::vector<std::string> DurabilitySteps(const std::string& trace, const std::string& folder,
                                         const std::string& name) {
  std::vector<std::string> steps;
  std::size_t at = 0;
  for (std::size_t end; (end = trace.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = trace.substr(at, end - at);
    const bool sync = line.find("sync(") != std::string::npos;
    if (sync && line.find("<" + folder + ">") != std::string::npos) {
      if (!steps.empty() && steps.back() == "rename") steps.push_back("folder");
    } else if (sync && line.find("/." + name + ".") != std::string::npos)
      steps.push_back("sync");
    else if (line.find("rename") != std::string::npos &&
             line.find(name + "\")") != std::string::npos)
      steps.push_back("rename");
  }
  return steps;
}

// The traced program's command line begins so: a sanitized program's leak
// check cannot run under the tracer, and is left out there.
std::vector<std::string> Traced(const std::string& strace) {
  const char* given = std::getenv("ASAN_OPTIONS");
  return {"/usr/bin/env",
          "ASAN_OPTIONS=" + std::string(given ? std::string(given) + ":" : "") + "detect_leaks=0",
          strace};
}

TEST_F(OutputFolder, AWrittenFileIsSyncedThenRenamedThenItsFolderSynced) {
  const std::string strace = tooltest::FindOnPath("strace");
  if (strace.empty() || tooltest::RunProgram({strace, "-o", "/dev/null", "true"}).Status != 0)
    GTEST_SKIP() << "strace cannot trace here";
  const std::string folder = std::filesystem::canonical(dir_.Path()).string();
  struct Case {
    std::string name;
    std::vector<std::string> args;
  };
  const std::vector<Case> cases = {
      {"a.svg", {"plot", "-o", "a.svg", "1"}},
      {"a.csv", {"export", "--format", "csv", "-o", "a.csv"}},
      {"a.json", {"export", "--format", "json", "-o", "a.json"}},
      {"a.xlsx", {"export", "--format", "xlsx", "-o", "a.xlsx"}},
      {"report.html", {"report", "-o", "report"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    // Twice: a new file, then one that is replaced.
    for (int run = 0; run < 2; ++run) {
      const std::string trace = dir_.File("trace");
      std::vector<std::string> argv = Traced(strace);
      argv.insert(argv.end(), {"-f", "-y", "-e", "trace=rename,renameat,renameat2,fsync,fdatasync",
                               "-o", trace, support::ProgramPath()});
      argv.insert(argv.end(), c.args.begin(), c.args.end());
      const tooltest::Ran r = tooltest::RunProgram(argv, dir_.Path());
      ASSERT_EQ(r.Status, 0) << r.Err;
      const std::string in = c.name == "report.html" ? folder + "/report" : folder;
      EXPECT_EQ(DurabilitySteps(dir_.Read("trace").value_or(""), in, c.name),
                (std::vector<std::string>{"sync", "rename", "folder"}));
      std::filesystem::remove(trace);
    }
  }
}

TEST_F(OutputFolder, AFolderMadeForTheOutputIsSyncedIntoItsParent) {
  const std::string strace = tooltest::FindOnPath("strace");
  if (strace.empty() || tooltest::RunProgram({strace, "-o", "/dev/null", "true"}).Status != 0)
    GTEST_SKIP() << "strace cannot trace here";
  const std::string folder = std::filesystem::canonical(dir_.Path()).string();
  const std::string trace = dir_.File("trace");
  std::vector<std::string> argv = Traced(strace);
  argv.insert(argv.end(), {"-y", "-e", "trace=mkdir,mkdirat,fsync", "-o", trace,
                           support::ProgramPath(), "report", "-o", "made/report"});
  const tooltest::Ran r = tooltest::RunProgram(argv, dir_.Path());
  ASSERT_EQ(r.Status, 0) << r.Err;
  // Each folder made, then the one that holds it synced, before anything
  // else (a first try at made/report finds no made).
  std::vector<std::string> steps;
  const std::string text = dir_.Read("trace").value_or("");
  std::size_t at = 0;
  for (std::size_t end; (end = text.find('\n', at)) != std::string::npos && steps.size() < 4;
       at = end + 1) {
    const std::string line = text.substr(at, end - at);
    if (line.rfind("mkdir", 0) == 0 && line.ends_with("= 0"))
      steps.push_back(line.substr(line.find('"'), line.rfind('"') - line.find('"') + 1));
    else if (line.rfind("fsync(", 0) == 0)
      steps.push_back(line.substr(line.find('<'), line.find('>') - line.find('<') + 1));
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"\"made\"", "<" + folder + ">", "\"made/report\"",
                                             "<" + folder + "/made>"}));
}

}  // namespace

TEST_F(OutputFolder, AnExportThatReadNothingKeepsTheLastGoodFile) {
  ASSERT_TRUE(std::filesystem::create_directory(dir_.File("empty")));
  for (const std::string format : {"csv", "json"}) {
    const std::string out = "all." + format;
    ASSERT_EQ(Granulog({"export", "--format", format, "-o", out}, dir_.Path()).Status, 0);
    const std::string good = dir_.Read(out).value_or("");
    ASSERT_GT(good.size(), 100u);
    for (const std::vector<std::string>& folders : std::vector<std::vector<std::string>>{
             {"--folder", "nosuch"}, {"--folder", "empty", "--folder", "nosuch"}}) {
      std::vector<std::string> args = {"export", "--format", format, "-o", out};
      args.insert(args.end(), folders.begin(), folders.end());
      const tooltest::Ran r = Granulog(args, dir_.Path());
      EXPECT_EQ(r.Status, 1) << Joined(args);
      EXPECT_NE(r.Err.find("granulog: " + out + ": not written, as nothing could be read\n"),
                std::string::npos)
          << r.Err;
      EXPECT_EQ(dir_.Read(out), good) << Joined(args);
    }
    // One folder read is enough: its samples are the export.
    dir_.Write(out, "older export");
    const tooltest::Ran partly =
        Granulog({"export", "--format", format, "-o", out, "--folder", "nosuch", "--folder", "."},
                 dir_.Path());
    EXPECT_EQ(partly.Status, 1);
    EXPECT_EQ(dir_.Read(out), good);
  }
  // Nothing to keep: no file appears.
  EXPECT_EQ(
      Granulog({"export", "--format", "csv", "-o", "new.csv", "--folder", "nosuch"}, dir_.Path())
          .Status,
      1);
  EXPECT_FALSE(dir_.Read("new.csv"));
  ExpectArchiveUntouched();
}
