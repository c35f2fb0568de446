// `granulog log verify` through the built program, on a log written by the
// event log on real files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "eventlog/event_log.h"
#include "eventlog/events.h"
#include "platform/platform.h"
#include "ports/files.h"
#include "support/tmux_session.h"

namespace {

struct Outcome {
  int Status = -1;
  std::string Out, Err;
};

// Runs the program with `args` in the folder `in` (the test's own by default).
Outcome Granulog(const support::TempDir& dir, const std::string& args,
                 const std::string& in = ".") {
  // The shell changes to `in` first, so the paths for the output have to be absolute to end up in
  // `dir`. The default "." is the folder the tests themselves run in, not `dir`; hence the
  // --folder in most calls.
  const std::string command = "cd '" + in + "' && '" + support::ProgramPath() + "' " + args +
                              " > '" + dir.File("out") + "' 2> '" + dir.File("err") + "'";
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, dir.Read("out").value_or(""),
          dir.Read("err").value_or("")};
}

// A log of three lines in the folder "lab".
std::string WriteLog(const support::TempDir& dir) {
  std::system(("mkdir -p '" + dir.File("lab") + "'").c_str());
  platform::Files disk;
  // No clock is given here, so the times differ from run to run and the tests look for lab numbers
  // instead.
  eventlog::EventLog log(disk, dir.File("lab"));
  state::RunOptions options;
  // std::nullopt means that the line was written; a failure shows here and not later as a wrong
  // count of lines.
  EXPECT_EQ(log.Append(eventlog::RunStarted(options, trail::FileSource("MSII.DAT"), "1.0.0")),
            std::nullopt);
  EXPECT_EQ(log.Append(eventlog::SampleDiscarded("AB123", std::string(64, 'a'))), std::nullopt);
  EXPECT_EQ(log.Append(eventlog::RunEnded(0, "quit")), std::nullopt);
  return dir.File("lab");
}

TEST(LogVerifyCommand, AWholeLogPasses) {
  support::TempDir dir;
  const std::string lab = WriteLog(dir);
  const Outcome r = Granulog(dir, "log verify --folder '" + lab + "'");
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, lab + "/GRANULOG.LOG: 3 lines, chain intact\n");
  EXPECT_EQ(r.Err, "");
}

TEST(LogVerifyCommand, AnEditedLogFailsNamingTheLine) {
  support::TempDir dir;
  const std::string lab = WriteLog(dir);
  std::string text = *dir.Read("lab/GRANULOG.LOG");
  text.replace(text.find("AB123"), 5, "AB999");
  dir.Write("lab/GRANULOG.LOG", text);
  const Outcome r = Granulog(dir, "log verify --folder '" + lab + "'");
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Out, lab +
                       "/GRANULOG.LOG: line 3: prev= is not the digest of line 2: line 2 was "
                       "changed, or this line was\n");
}

// After a crash cut a line short and the next run chained past it, the
// cut-off line is named and the lines after it are still checked.
TEST(LogVerifyCommand, ALineCutOffByACrashIsNamedAndTheRestStillChecked) {
  support::TempDir dir;
  const std::string lab = WriteLog(dir);
  std::string text = *dir.Read("lab/GRANULOG.LOG");
  dir.Write("lab/GRANULOG.LOG", text.substr(0, text.size() - 40));
  platform::Files disk;
  eventlog::EventLog log(disk, lab);
  for (const char* sample : {"AB1", "AB2"})
    EXPECT_EQ(log.Append(eventlog::SampleDiscarded(sample, std::string(64, 'a'))), std::nullopt);
  const std::string path = lab + "/GRANULOG.LOG";
  const std::string cut =
      path + ": line 3: cut off while it was written; the next line chains past it\n";
  const Outcome crashed = Granulog(dir, "log verify --folder '" + lab + "'");
  EXPECT_EQ(crashed.Status, 1);
  EXPECT_EQ(crashed.Out, cut + path + ": 5 lines, chain intact past the line cut off\n");

  // A later line edited, or the one before the cut-off line.
  text = *dir.Read("lab/GRANULOG.LOG");
  std::string later = text;
  dir.Write("lab/GRANULOG.LOG", later.replace(later.find("lab=AB1 "), 7, "lab=AB7"));
  const Outcome edited = Granulog(dir, "log verify --folder '" + lab + "'");
  EXPECT_EQ(edited.Status, 1);
  EXPECT_EQ(edited.Out, cut + path +
                            ": line 5: prev= is not the digest of line 4: line 4 was changed, or "
                            "this line was\n");
  dir.Write("lab/GRANULOG.LOG", text.replace(text.find("lab=AB123"), 9, "lab=AB124"));
  const Outcome before = Granulog(dir, "log verify --folder '" + lab + "'");
  EXPECT_EQ(before.Status, 1);
  EXPECT_EQ(before.Out, path +
                            ": line 3: prev= (cut off) is not the digest of line 2: line 2 was "
                            "changed, or this line was\n");
}

TEST(LogVerifyCommand, TheCurrentFolderByDefault) {
  support::TempDir dir;
  WriteLog(dir);
  // Run inside the log's folder, the program names the log without a path, unlike in the tests
  // that give --folder.
  const Outcome r = Granulog(dir, "log verify", dir.File("lab"));
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, "GRANULOG.LOG: 3 lines, chain intact\n");
}

TEST(LogVerifyCommand, NoLogOrAWrongCommandLine) {
  support::TempDir dir;
  // A log that cannot be read ends with 1, a wrong command line with 2. Just the beginning of the
  // error text is compared, which leaves the rest of the wording free.
  struct Case {
    std::string args;
    int status;
    std::string err_starts;
  } cases[] = {
      {"log verify --folder '" + dir.Path() + "'", 1,
       "granulog: " + dir.Path() + "/GRANULOG.LOG: No such file or directory\n"},
      {"log", 2, "granulog: log: A subcommand is required\n"},
      {"log verify --folder", 2, "granulog: log: "},
      {"log check", 2, "granulog: log: "},
      {"log verify extra", 2, "granulog: log: "},
  };
  for (const Case& c : cases) {
    const Outcome r = Granulog(dir, c.args);
    EXPECT_EQ(r.Status, c.status) << c.args;
    EXPECT_EQ(r.Err.substr(0, c.err_starts.size()), c.err_starts) << c.args;
    EXPECT_EQ(r.Out, "") << c.args;
  }
}

// A pipe or a device under the log's name is named and refused at once: the
// check neither waits on it nor reads it without end.
TEST(LogVerifyCommand, ALogThatIsNotARegularFileIsRefusedAtOnce) {
  support::TempDir dir;
  const std::string pipe = dir.File("pipe"), zero = dir.File("zero");
  // Nobody writes to the pipe, so a program that simply opened it to read would wait for ever, and
  // this test with it, as std::system returns only when the command ends.
  ASSERT_EQ(std::system(("mkdir '" + pipe + "' '" + zero + "' && mkfifo '" + pipe +
                         "/GRANULOG.LOG' && ln -s /dev/zero '" + zero + "/GRANULOG.LOG'")
                            .c_str()),
            0);
  for (const std::string& folder : {pipe, zero}) {
    const Outcome r = Granulog(dir, "log verify --folder '" + folder + "'");
    EXPECT_EQ(r.Status, 1) << folder;
    EXPECT_EQ(r.Err, "granulog: " + folder + "/GRANULOG.LOG: not a regular file\n");
    EXPECT_EQ(r.Out, "");
  }
}

TEST(LogVerifyCommand, HelpIsOnStandardOutput) {
  support::TempDir dir;
  // The help has to be on standard output with status 0, whichever way it is asked for; standard
  // error stays empty.
  for (const char* args : {"log --help", "log verify --help", "help log"}) {
    const Outcome r = Granulog(dir, args);
    EXPECT_EQ(r.Status, 0) << args;
    EXPECT_NE(r.Out.find("verify"), std::string::npos) << args;
    EXPECT_EQ(r.Err, "") << args;
  }
  const Outcome top = Granulog(dir, "--help");
  EXPECT_NE(top.Out.find("check the event log GRANULOG.LOG"), std::string::npos) << top.Out;
}

}  // namespace
