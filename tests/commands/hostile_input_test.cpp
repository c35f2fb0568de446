// What the tools make of files and names an attacker chose: inputs that are
// no file or far too large (refused by name, in little memory, never
// waited on), texts that a spreadsheet would run (written as text), and
// control bytes in names and settings (escaped before they reach the
// terminal). Each through the built program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "archive/writer.h"
#include "samples.h"
#include "support/tmux_session.h"
#include "tool_run.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GRANULOG_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define GRANULOG_TEST_ASAN 1
#endif

namespace {

using namespace std::chrono_literals;
using tooltest::Granulog;

constexpr const char* kOneClass = "lower_um,upper_um,amount\n10,40,100\n";

#ifdef GRANULOG_TEST_ASAN
constexpr long kPeakBoundKb = 256 * 1024;  // the sanitizer's own shadow and quarantine
#else
constexpr long kPeakBoundKb = 32 * 1024;
#endif

std::string ReadFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  std::string bytes;
  if (f == nullptr) return bytes;
  char buf[65536];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
  std::fclose(f);
  return bytes;
}

// ---------------------------------------------------------------------------
// Every input bounded.

// A folder with the three inputs no tool may read whole or wait on: a link
// to an endless device, a sparse file of 2 GiB (its first byte no start
// character), and a pipe that nobody writes to.
class BoundedInput : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::symlink("/dev/zero", dir_.File("zero.dat").c_str()), 0);
    const int fd = ::open(dir_.File("sparse.dat").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t{2} << 30), 0);
    ::close(fd);
    ASSERT_EQ(::mkfifo(dir_.File("pipe.dat").c_str(), 0644), 0);
    dir_.Write("MS_LABEL.DAT", ReadFile(support::SourceDir() + "/demo/MS_LABEL.DAT"));
  }
  support::TempDir dir_;
};

TEST_F(BoundedInput, EveryToolRefusesByNameInLittleMemory) {
  const struct {
    const char* input;
    const char* why;
  } inputs[] = {
      {"zero.dat", "not a regular file"},
      {"sparse.dat", "larger than 1048576 bytes"},
      {"pipe.dat", "not a regular file"},
  };
  for (const auto& in : inputs) {
    const std::string path = dir_.File(in.input);
    const struct {
      std::vector<std::string> args;
      std::map<std::string, std::string> env;
      std::string message;
    } tools[] = {
        {{"analyse", "--tube", "200", in.input}, {}, std::string("granulog: ") + in.input + ": "},
        {{"plot", "--tube", "200", in.input}, {}, std::string("granulog: ") + in.input + ": "},
        {{"stats", in.input}, {}, std::string("granulog: ") + in.input + ": "},
        {{"settings"},
         {{"GRANULOG_TEST_SYSTEM_CONFIG", path}, {"HOME", dir_.Path()}},
         "granulog: " + path + ": "},
    };
    for (const auto& t : tools) {
      SCOPED_TRACE(t.args.front() + " " + in.input);
      const tooltest::Ran r = tooltest::GranulogWithin(t.args, dir_.Path(), t.env, 20s);
      EXPECT_FALSE(r.Killed) << "still waiting after 20 s";
      EXPECT_EQ(r.Status, 1) << r.Err;
      EXPECT_EQ(r.Out, "");
      EXPECT_NE(r.Err.find(t.message + in.why), std::string::npos) << r.Err;
      EXPECT_LT(r.PeakKb, kPeakBoundKb);
      std::printf("[ peak RSS ] %-8s %-11s %6ld KiB\n", t.args.front().c_str(), in.input, r.PeakKb);
    }
  }
}

// The bench program reads its settings before its first screen: a pipe
// under the name of its settings file stops it with the reason, never holds
// it.
TEST_F(BoundedInput, TheBenchProgramIsNotHeldByASettingsPipe) {
  const tooltest::Ran r = tooltest::GranulogWithin(
      {}, dir_.Path(),
      {{"GRANULOG_TEST_SYSTEM_CONFIG", dir_.File("pipe.dat")}, {"HOME", dir_.Path()}}, 20s);
  EXPECT_FALSE(r.Killed) << "still waiting after 20 s";
  EXPECT_NE(r.Status, 0);
  EXPECT_NE((r.Out + r.Err).find(dir_.File("pipe.dat") + ": not a regular file"), std::string::npos)
      << r.Out << r.Err;
}

// ---------------------------------------------------------------------------
// No formula in a spreadsheet.

// The CSV cells of `text` (RFC 4180, CR LF records), each record a row.
std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows(1);
  std::string cell;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        cell += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        cell += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      rows.back().push_back(cell);
      cell.clear();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      rows.back().push_back(cell);
      cell.clear();
      rows.emplace_back();
      ++i;
    } else {
      cell += c;
    }
  }
  if (rows.back().empty()) rows.pop_back();
  return rows;
}

bool IsNumber(const std::string& cell) {
  if (cell.empty()) return false;
  char* end = nullptr;
  std::strtod(cell.c_str(), &end);
  return end == cell.c_str() + cell.size();
}

// Each hostile text shows up as a cell of its own, with the quote before it;
// no number cell has one, and the negative numbers are there as they are.
void ExpectGuarded(const std::string& csv, const std::vector<std::string>& hostile) {
  const auto rows = CsvRows(csv);
  ASSERT_GE(rows.size(), 2u) << csv;
  std::vector<std::string> cells;
  for (std::size_t r = 1; r < rows.size(); ++r)
    cells.insert(cells.end(), rows[r].begin(), rows[r].end());
  for (const std::string& h : hostile) {
    SCOPED_TRACE(h);
    EXPECT_NE(std::find(cells.begin(), cells.end(), "'" + h), cells.end()) << csv;
    EXPECT_EQ(std::find(cells.begin(), cells.end(), h), cells.end()) << csv;
  }
  bool negative = false;
  for (const std::string& c : cells) {
    EXPECT_FALSE(c.starts_with("'") && IsNumber(c.substr(1))) << c;
    negative |= c.starts_with("-") && IsNumber(c);
  }
  EXPECT_TRUE(negative) << "no negative number to see untouched:\n" << csv;
}

TEST(CsvCells, ATextASpreadsheetWouldRunIsWrittenAsTextThroughEveryWriter) {
  support::TempDir dir;
  dir.Write("MS_LABEL.DAT", ReadFile(support::SourceDir() + "/demo/MS_LABEL.DAT"));
  // Descriptions typed at the bench, as the archive keeps them.
  state::SampleInfo s = archive_test::MakeSample(1).Sample;
  s.Operator = "=HYPERLINK(1)";
  s.RequestedBy = "+1+cmd|x!A0";
  s.CruiseId = "-2+3";
  s.ProjectId = "@SUM(1+1)*cmd";
  const archive_test::Written w = archive_test::MakeSample(1);
  dir.Write("CLTR.NDX", archive::IndexHeader(1, "") + archive::IndexEntry(s));
  dir.Write("CLTR.DAT", archive::SampleRecord(s, w.Stamp, w.Table));
  const std::vector<std::string> typed = {"=HYPERLINK(1)", "+1+cmd|x!A0", "-2+3", "@SUM(1+1)*cmd"};
  for (const char* form : {"", "--long"}) {
    SCOPED_TRACE(std::string("export --format csv ") + form);
    std::vector<std::string> args = {"export", "--format", "csv"};
    if (*form != '\0') args.push_back(form);
    const tooltest::Ran r = Granulog(args, dir.Path());
    ASSERT_EQ(r.Status, 0) << r.Err;
    if (*form == '\0') {
      ExpectGuarded(r.Out, typed);
    } else {
      // The long form has no statistics: the fields are guarded all the same.
      const auto rows = CsvRows(r.Out);
      ASSERT_GE(rows.size(), 2u);
      EXPECT_EQ(rows[1][8], "'=HYPERLINK(1)");
      EXPECT_EQ(rows[1][7], "'+1+cmd|x!A0");
    }
  }
  // The JSON lines keep the text exactly.
  const tooltest::Ran json = Granulog({"export", "--format", "json"}, dir.Path());
  EXPECT_NE(json.Out.find("\"operator\":\"=HYPERLINK(1)\""), std::string::npos) << json.Out;

  // File names in the analyse and stats tables.
  const std::vector<std::string> names = {"=HYPERLINK(1).dat", "+1+cmd.dat", "-2.dat",
                                          "@SUM(1).dat"};
  const std::string capture = ReadFile(support::SourceDir() + "/demo/MSII.DAT");
  const std::string skewed = "lower_um,upper_um,amount\n2,4,5\n4,8,10\n8,16,60\n16,32,25\n";
  std::vector<std::string> analyse = {"analyse", "--tube", "200", "--format", "csv"};
  std::vector<std::string> stats = {"stats", "--format", "csv"};
  for (const std::string& n : names) {
    dir.Write(n, capture);
    dir.Write(n + ".csv", skewed);
    analyse.push_back(n);
    stats.push_back(n + ".csv");
  }
  const tooltest::Ran a = Granulog(analyse, dir.Path());
  ASSERT_EQ(a.Status, 0) << a.Err;
  ExpectGuarded(a.Out, names);
  const tooltest::Ran st = Granulog(stats, dir.Path());
  ASSERT_EQ(st.Status, 0) << st.Err;
  std::vector<std::string> csv_names;
  for (const std::string& n : names) csv_names.push_back(n + ".csv");
  ExpectGuarded(st.Out, csv_names);
}

// ---------------------------------------------------------------------------
// Nothing from a file reaches the terminal raw.

TEST(TerminalOutput, NamesAndSettingsFromOutsideAreEscaped) {
  support::TempDir dir;
  dir.Write("MS_LABEL.DAT", ReadFile(support::SourceDir() + "/demo/MS_LABEL.DAT"));
  const std::string capture = ReadFile(support::SourceDir() + "/demo/MSII.DAT");
  const std::string clear = "\x1b[2Jx.DAT";    // matched by *.DAT
  const std::string title = "\x1b]0;PWN\x07";  // sets the window's title
  const std::string turned =
      "a\xE2\x80\xAE"
      "TAD.exe";  // a right-to-left override
  const std::string lone = "b\xff.DAT";
  dir.Write(clear, capture);
  dir.Write(title + ".dat", "no capture");
  dir.Write(turned, kOneClass);
  dir.Write(lone + ".csv", "lower_um,upper_um\n");
  const struct {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::string shown;  // what the output holds in place of the bytes
  } cases[] = {
      {{"analyse", "--tube", "200", clear}, {}, "\\x1B[2Jx.DAT\n"},
      {{"analyse", "--tube", "200", "--format", "csv", clear}, {}, "\\x1B[2Jx.DAT,200,"},
      {{"analyse", "--tube", "200", title + ".dat"}, {}, "granulog: \\x1B]0;PWN\\x07.dat: "},
      {{"analyse", "--tube", "200", "missing" + title}, {}, "granulog: missing\\x1B]0;PWN\\x07: "},
      {{"stats", turned}, {}, "a\\u202ETAD.exe"},
      {{"stats", "--format", "csv", turned}, {}, "a\\u202ETAD.exe,"},
      {{"stats", lone + ".csv"}, {}, "granulog: b\\xFF.DAT.csv:"},
      {{"plot", "--tube", "200", title + ".dat"}, {}, "granulog: \\x1B]0;PWN\\x07.dat:1: "},
      {{"settings"}, {{"GRANULOG_PRINTER", "/dev/" + title}}, "printer = /dev/\\x1B]0;PWN\\x07"},
      {{"settings"},
       {{"GRANULOG_TEST_SYSTEM_CONFIG", dir.File(clear)}, {"HOME", dir.Path()}},
       "\\x1B[2Jx.DAT"},
  };
  for (const auto& c : cases) {
    std::string all;
    for (const std::string& a : c.args) all += a + " ";
    SCOPED_TRACE(all);
    const tooltest::Ran r = tooltest::GranulogWithin(c.args, dir.Path(), c.env, 20s);
    const std::string both = r.Out + r.Err;
    EXPECT_NE(both.find(c.shown), std::string::npos) << both;
    for (const std::string& raw : {std::string("\x1b"), std::string("\x07"),
                                   std::string("\xE2\x80\xAE"), std::string("\xff")})
      EXPECT_EQ(both.find(raw), std::string::npos) << both;
  }
}

}  // namespace
