// Started without a usable terminal: no terminal on standard input or
// output, or a TERM that is unset, cannot place the cursor or is unknown.
// The program says so on standard error, ends with status 1, writes
// nothing in its folder and leaves the terminal it was given as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "archive_check.h"
#include "processes.h"

namespace faults {
namespace {

enum class Stream { kNull, kFile, kTerminal };

struct Case {
  const char* name;
  Stream in, out;
  std::optional<std::string> term;  // nullopt: unset
  const char* says;                 // what standard error must name
};

const Case kCases[] = {
    {"InputNull", Stream::kNull, Stream::kTerminal, "xterm", "must be a terminal"},
    {"OutputToFile", Stream::kTerminal, Stream::kFile, "xterm", "must be a terminal"},
    {"NeitherTerminal", Stream::kNull, Stream::kFile, "xterm", "must be a terminal"},
    {"TermUnset", Stream::kTerminal, Stream::kTerminal, std::nullopt, "TERM"},
    {"TermEmpty", Stream::kTerminal, Stream::kTerminal, "", "TERM"},
    {"TermDumb", Stream::kTerminal, Stream::kTerminal, "dumb", "\"dumb\""},
    {"TermUnknown", Stream::kTerminal, Stream::kTerminal, "unknown-terminal-xyz",
     "\"unknown-terminal-xyz\""},
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Names and contents of the folder's files.
std::map<std::string, std::string> Contents(const support::TempDir& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    const std::string name = entry.path().filename().string();
    files[name] = dir.Read(name).value_or("(not a file)");
  }
  return files;
}

std::string Settings(int fd) {
  termios t{};
  EXPECT_EQ(::tcgetattr(fd, &t), 0);
  return std::string(reinterpret_cast<const char*>(&t), sizeof t);
}

class NoUsableTerminal : public ::testing::TestWithParam<Case> {};

TEST_P(NoUsableTerminal, SaysSoEndsWithOneTouchesNothing) {
  const Case& c = GetParam();
  support::TempDir work, side;
  SeedArchive(work);
  const auto files_before = Contents(work);
  Pty terminal;
  const std::string terminal_before = Settings(terminal.Slave());

  const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  const int out_file = ::open(side.File("stdout").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  const int err_file = ::open(side.File("stderr").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(null, 0);
  ASSERT_GE(out_file, 0);
  ASSERT_GE(err_file, 0);
  auto fd_of = [&](Stream s, int file) {
    return s == Stream::kNull ? null : s == Stream::kFile ? file : terminal.Slave();
  };
  Spawned how{support::ProgramPath(), work.Path(), {{"TERM", c.term}}, fd_of(c.in, null),
              fd_of(c.out, out_file), err_file};
  const pid_t pid = Spawn(how);
  const std::optional<int> status = WaitChild(pid, kDeadline);
  ::close(null);
  ::close(out_file);
  ::close(err_file);

  ASSERT_TRUE(status.has_value()) << "the program did not end";
  EXPECT_EQ(*status, 1);
  const std::string err = side.Read("stderr").value_or("");
  EXPECT_EQ(err.rfind("granulog: ", 0), 0u) << err;
  EXPECT_NE(err.find(c.says), std::string::npos) << err;
  EXPECT_EQ(err.find("Sanitizer"), std::string::npos) << err;
  EXPECT_EQ(side.Read("stdout").value_or(""), "");
  EXPECT_EQ(Contents(work), files_before) << "the folder changed";
  EXPECT_EQ(Settings(terminal.Slave()), terminal_before) << "terminal settings changed";
  EXPECT_EQ(terminal.Drain(), "") << "the program wrote to the terminal";
}

INSTANTIATE_TEST_SUITE_P(Starts, NoUsableTerminal, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace faults
