// The keyed chain through the built program: a log written with the trail's
// key, then forged as a forger without the key can (every later digest
// recomputed), checked with and without the key; and the head kept
// elsewhere that finds a last line removed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "eventlog/event_log.h"
#include "eventlog/events.h"
#include "platform/platform.h"
#include "ports/files.h"
#include "support/tmux_session.h"
#include "trail/digest.h"

namespace {

struct Outcome {
  int Status = -1;
  std::string Out, Err;
};

Outcome Granulog(const support::TempDir& dir, const std::string& args) {
  // The shell splits `args` into words, while the paths stand in single quotes and so must not
  // contain one. HOME is the test's folder, which keeps the real home of whoever runs the tests
  // out of the result.
  const std::string command = "cd '" + dir.Path() + "' && HOME='" + dir.Path() + "' '" +
                              support::ProgramPath() + "' " + args + " > '" + dir.File("out") +
                              "' 2> '" + dir.File("err") + "'";
  // A wait status, not the exit code: WEXITSTATUS has a meaning only after a normal exit, and a
  // program ended by a signal gives -1.
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, dir.Read("out").value_or(""),
          dir.Read("err").value_or("")};
}

// The same bytes, line end included, go into the key file and to the EventLog, so that the program
// can check with --key what the test wrote.
const std::string kKey = "the laboratory's own secret key\n";

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(text.substr(at, end - at));
  return lines;
}

// The lines rechained from line `from` on, as one without the key can:
// every prev= recomputed from the line before, mac= replaced by prev=.
std::string Rechained(std::vector<std::string> lines, std::size_t from) {
  std::string out;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (k >= from) {
      std::string& l = lines[k];
      // The last " seq=" is the one of the chain, even if a value further left held the same text.
      // The line is cut at the space after the number: "... seq=3 mac=..." keeps "... seq=3" and
      // gets a new prev=.
      const std::size_t chain = l.rfind(" seq=");
      const std::size_t field = l.find(' ', chain + 1);
      l = l.substr(0, field) +
          " prev=" + (k == 0 ? std::string(trail::kZeroDigest) : trail::Sha256Hex(lines[k - 1]));
    }
    out += lines[k] + "\n";
  }
  return out;
}

// A log of four lines written with the key, and the key file (mode 0600).
std::string WriteKeyedLog(const support::TempDir& dir) {
  dir.Write("key", kKey);
  ::chmod(dir.File("key").c_str(), 0600);
  platform::Files disk;
  eventlog::EventLog log(disk, dir.Path(), trail::IsoLocalNow, kKey);
  state::RunOptions options;
  log.Append(eventlog::RunStarted(options, trail::FileSource("MSII.DAT"), "1.0.0"));
  log.Append(eventlog::SampleSaved(1, "AB1", std::string(64, 'a')));
  log.Append(eventlog::SampleSaved(2, "AB2", std::string(64, 'b')));
  log.Append(eventlog::RunEnded(0, "quit"));
  return *dir.Read("GRANULOG.LOG");
}

TEST(KeyedChain, AForgerWithoutTheKeyIsFound) {
  support::TempDir dir;
  const std::string log = WriteKeyedLog(dir);
  std::vector<std::string> lines = SplitLines(log);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[0].find(" seq=1 mac="), std::string::npos) << lines[0];

  std::vector<std::string> edited = lines;
  edited[1].replace(edited[1].find("lab=AB1"), 7, "lab=AB9");
  struct Case {
    const char* name;
    std::string text;
    const char* args;
    int status;
    std::string out;
  } cases[] = {
      {"as written, with the key", log, "--key key", 0,
       "GRANULOG.LOG: 4 lines, keyed chain intact\n"},
      {"as written, without the key", log, "", 1,
       "GRANULOG.LOG: line 1: mac= is keyed: the trail's key is needed to check it (--key, or "
       "the trail_key setting)\n"},
      {"line 2 forged, the later lines rechained", Rechained(edited, 2), "--key key", 1,
       "GRANULOG.LOG: line 3: prev= where the chain is keyed: this line was written without the "
       "key\n"},
      {"line 2 forged, its mac kept", Rechained(edited, 4), "--key key", 1,
       "GRANULOG.LOG: line 3: mac= is not the keyed digest of line 2: line 2 was changed, or this "
       "line was\n"},
      {"the whole log rechained without the key", Rechained(edited, 0), "--key key", 1,
       "GRANULOG.LOG: line 1: not keyed: no line carries mac=, though a key is given (written "
       "without the key)\n"},
      {"the whole log rechained, checked without the key", Rechained(edited, 0), "", 0,
       "GRANULOG.LOG: 4 lines, chain intact\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write("GRANULOG.LOG", c.text);
    const Outcome r = Granulog(dir, std::string("log verify ") + c.args);
    EXPECT_EQ(r.Status, c.status) << r.Err;
    EXPECT_EQ(r.Out, c.out);
  }

  // Another key: the very first line does not hold.
  dir.Write("GRANULOG.LOG", log);
  // Needs mode 0600 as well, or the program would refuse the file for its mode before it compared
  // a single mac=.
  dir.Write("other", "another key");
  ::chmod(dir.File("other").c_str(), 0600);
  const Outcome other = Granulog(dir, "log verify --key other");
  EXPECT_EQ(other.Status, 1);
  EXPECT_EQ(other.Out,
            "GRANULOG.LOG: line 1: mac= is not the keyed start: the first line does not begin "
            "the chain\n");
}

TEST(KeyedChain, AKeyFileOthersMayReadIsRefused) {
  support::TempDir dir;
  WriteKeyedLog(dir);
  ::chmod(dir.File("key").c_str(), 0640);
  // The key file is now open to the group. The program stops before the check, so the log, which
  // is intact, gets no line on standard output.
  const Outcome r = Granulog(dir, "log verify --key key");
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Err,
            "granulog: key: the trail's key may be read or changed by others than its owner "
            "(mode 0640); keep it for the laboratory's account only (chmod 600)\n");
  EXPECT_EQ(r.Out, "");
}

// The head kept elsewhere finds what the chain alone cannot: the last line
// removed. Lines written after the head was taken are no problem.
TEST(KeyedChain, TheHeadKeptElsewhereFindsALastLineRemoved) {
  for (const char* key : {"", "--key key"}) {
    SCOPED_TRACE(*key ? "keyed" : "not keyed");
    support::TempDir dir;
    std::string log = WriteKeyedLog(dir);
    // The round without a key needs a log with prev= throughout; a keyed one could not be checked
    // without its key.
    if (*key == '\0') log = Rechained(SplitLines(log), 0);
    dir.Write("GRANULOG.LOG", log);
    const Outcome head = Granulog(dir, std::string("log head ") + key);
    ASSERT_EQ(head.Status, 0) << head.Err;
    // The digest's 64 digits and a line end; the line end is cut off below so that the value fits
    // into the next command.
    ASSERT_EQ(head.Out.size(), 65u) << head.Out;
    const std::string value = head.Out.substr(0, 64);
    const std::string check = std::string("log verify ") + key + " --head " + value;

    const Outcome same = Granulog(dir, check);
    EXPECT_EQ(same.Status, 0) << same.Out;
    EXPECT_NE(same.Out.find("GRANULOG.LOG: the head given is that of line 4, the last\n"),
              std::string::npos)
        << same.Out;

    dir.Write("GRANULOG.LOG", log.substr(0, log.rfind('\n', log.size() - 2) + 1));
    const Outcome cut = Granulog(dir, check);
    EXPECT_EQ(cut.Status, 1);
    EXPECT_NE(cut.Out.find("GRANULOG.LOG: the head given is that of no line: lines were removed "
                           "from the end, or changed\n"),
              std::string::npos)
        << cut.Out;

    dir.Write("GRANULOG.LOG", log);
    platform::Files disk;
    // Must go on in the same kind of chain as the log already there: with the key in the keyed
    // round, with none in the other.
    eventlog::EventLog more(disk, dir.Path(), trail::IsoLocalNow,
                            *key ? std::optional<std::string>(kKey) : std::nullopt);
    more.Append(eventlog::RunEnded(0, "quit"));
    const Outcome later = Granulog(dir, check);
    EXPECT_EQ(later.Status, 0) << later.Out;
    EXPECT_NE(later.Out.find("the head given is that of line 4; 1 line was written after it\n"),
              std::string::npos)
        << later.Out;
  }
  support::TempDir dir;
  // Too short for a digest, so it is refused as a wrong command line (2), not as a log that fails
  // the check (1).
  EXPECT_EQ(Granulog(dir, "log verify --head 12ab").Status, 2);
}

}  // namespace
