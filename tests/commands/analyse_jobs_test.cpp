// analyse spreads a batch over several threads and still prints every
// result and every message in the order the files were given, each message
// naming its own file: the same bytes as one file after another.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/tmux_session.h"
#include "tool_run.h"

namespace {

using tooltest::Granulog;

// The demo capture with its first count after the header changed, so that
// each file has a result of its own.
std::string Variant(const std::string& capture, int n) {
  std::string v = capture;
  const std::size_t at = v.find("\r\n", v.size() / 2);
  v.insert(at, std::to_string(n % 10));
  return v;
}

TEST(AnalyseJobs, ManyThreadsPrintWhatOneThreadPrintsInTheOrderGiven) {
  support::TempDir dir;
  const std::string demo = support::SourceDir() + "/demo/";
  std::ifstream in(demo + "MSII.DAT", std::ios::binary);
  const std::string capture((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(capture.empty());
  std::vector<std::string> args = {"analyse", "--tube", "200", "--labels", demo + "MS_LABEL.DAT"};
  std::vector<std::string> bad;
  for (int n = 0; n < 120; ++n) {
    std::string name = "f" + std::to_string(n) + ".DAT";
    switch (n % 10) {
      case 3:
        dir.Write(name, "X" + capture);  // not a start character
        bad.push_back(name);
        break;
      case 7:
        name = "missing" + std::to_string(n) + ".DAT";  // never written
        bad.push_back(name);
        break;
      case 8:
        dir.Write(name, capture.substr(0, capture.size() / 2));  // short: a warning
        bad.push_back(name);
        break;
      default:
        dir.Write(name, Variant(capture, n));
    }
    args.push_back(name);
  }
  for (const char* format : {"text", "csv", "json"}) {
    std::vector<std::string> one = args, many = args;
    one.insert(one.begin() + 1, {"--format", format, "-j", "1"});
    many.insert(many.begin() + 1, {"--format", format, "-j", "7"});
    const tooltest::Ran serial = Granulog(one, dir.Path());
    const tooltest::Ran parallel = Granulog(many, dir.Path());
    EXPECT_EQ(serial.Status, 1) << format;
    EXPECT_EQ(parallel.Status, serial.Status) << format;
    EXPECT_EQ(parallel.Out, serial.Out) << format;
    EXPECT_EQ(parallel.Err, serial.Err) << format;
    // Each file in trouble is named once, in the order given.
    std::size_t at = 0;
    for (const std::string& name : bad) {
      const std::size_t found = parallel.Err.find("granulog: " + name + ": ", at);
      ASSERT_NE(found, std::string::npos) << format << " " << name << "\n" << parallel.Err;
      at = found + 1;
    }
  }
}

TEST(AnalyseJobs, AJobCountThatIsNoNumberIsAUsageError) {
  for (const char* jobs : {"0", "x", "-3"}) {
    const tooltest::Ran ran = Granulog({"analyse", "--tube", "200", "-j", jobs, "a.DAT"});
    EXPECT_EQ(ran.Status, 2) << jobs;
  }
}

}  // namespace
