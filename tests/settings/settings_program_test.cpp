// The settings through the built program: `granulog settings` for each key
// from each place, the bench program refusing a file it cannot use before
// it takes the terminal, and the bench program using the devices the
// layers give it (under tmux, a person's view).
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "support/tmux_session.h"

namespace {

using support::TempDir;
using support::TmuxSession;

struct Ran {
  int status = -1;
  std::string out;
  std::string err;
};

// A home folder for the user file and a system file beside it, given to the
// program through its test hook; nothing of the tester's own environment.
class ProgramSettingsTest : public ::testing::Test {
 protected:
  std::map<std::string, std::string> BaseEnv() const {
    return {{"PATH", "/usr/bin:/bin"},
            {"HOME", home_.Path()},
            {"GRANULOG_TEST_SYSTEM_CONFIG", SystemFile()}};
  }
  std::string SystemFile() const { return home_.File("etc-granulog.conf"); }
  std::string UserFile() const { return home_.File(".config/granulog/granulog.conf"); }
  void WriteUserFile(const std::string& text) const {
    ::mkdir(home_.File(".config").c_str(), 0755);
    ::mkdir(home_.File(".config/granulog").c_str(), 0755);
    home_.Write(".config/granulog/granulog.conf", text);
  }

  // Runs the program with exactly `env`.
  Ran Run(const std::string& args, const std::map<std::string, std::string>& env) const {
    std::string command = "env -i";
    for (const auto& [k, v] : env) command += " " + support::ShellQuote(k + "=" + v);
    command += " " + support::ShellQuote(support::ProgramPath()) + " " + args + " 2>" +
               support::ShellQuote(home_.File("err"));
    Ran r;
    std::unique_ptr<FILE, int (*)(FILE*)> p(::popen(command.c_str(), "r"), ::pclose);
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, p.get())) > 0) r.out.append(buffer, n);
    const int raw = ::pclose(p.release());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.err = home_.Read("err").value_or("");
    return r;
  }

  TempDir home_;
};

// The line of `granulog settings` for a key: "key = value   # origin".
std::string LineOf(const std::string& out, const std::string& key) {
  const std::size_t at = out.find("\n" + key + " = ");
  if (at == std::string::npos) return "(no line for " + key + ")";
  const std::size_t end = out.find('\n', at + 1);
  std::string line = out.substr(at + 1, end - at - 1);
  // The padding before the origin is layout, not content.
  const std::size_t hash = line.find("  # ");
  if (hash == std::string::npos) return line;
  const std::size_t origin = line.find_first_not_of(' ', hash);
  return line.substr(0, line.find_last_not_of(' ', hash) + 1) + "  " + line.substr(origin);
}

TEST_F(ProgramSettingsTest, EachKeyFromEachPlace) {
  struct Key {
    const char* name;
    const char* variable;
    const char* value;
    const char* shown;
  };
  const Key keys[] = {
      {"com1", "GRANULOG_COM1", "/dev/ttyUSB0", "/dev/ttyUSB0"},
      {"com2", "GRANULOG_COM2", "/dev/ttyUSB1", "/dev/ttyUSB1"},
      {"printer", "GRANULOG_PRINTER", "LP:lab-2", "lp:lab-2"},
      {"raw_store", "GRANULOG_RAW_STORE", "off", "off"},
      {"lims_folder", "GRANULOG_LIMS_FOLDER", "/srv/lims/drop", "/srv/lims/drop"},
  };
  const TempDir xdg;
  for (const Key& k : keys) {
    SCOPED_TRACE(k.name);
    const std::string assignment = std::string(k.name) + " = " + k.value + "\n";
    home_.Write("etc-granulog.conf", "# system\n" + assignment);
    Ran r = Run("settings", BaseEnv());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(LineOf(r.out, k.name),
              std::string(k.name) + " = " + k.shown + "  # " + SystemFile() + ":2");

    WriteUserFile(assignment);
    r = Run("settings", BaseEnv());
    EXPECT_EQ(LineOf(r.out, k.name),
              std::string(k.name) + " = " + k.shown + "  # " + UserFile() + ":1");

    xdg.Write("granulog.conf", "");
    ::mkdir(xdg.File("granulog").c_str(), 0755);
    xdg.Write("granulog/granulog.conf", "\n\n" + assignment);
    auto env = BaseEnv();
    env["XDG_CONFIG_HOME"] = xdg.Path();  // instead of ~/.config
    r = Run("settings", env);
    EXPECT_EQ(LineOf(r.out, k.name), std::string(k.name) + " = " + k.shown + "  # " + xdg.Path() +
                                         "/granulog/granulog.conf:3");

    env[k.variable] = k.value;
    r = Run("settings", env);
    EXPECT_EQ(LineOf(r.out, k.name),
              std::string(k.name) + " = " + k.shown + "  # environment " + k.variable);
    EXPECT_EQ(r.err, "");
    ::unlink(UserFile().c_str());
  }
}

TEST_F(ProgramSettingsTest, TheWholeReportOfSettings) {
  home_.Write("etc-granulog.conf", "com1 = /dev/ttyUSB0\nprinter = lp\n");
  auto env = BaseEnv();
  env["GRANULOG_PRINTER"] = "/dev/usb/lp0";
  const Ran r = Run("settings", env);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "# " + SystemFile() + ": read\n" +  //
                       "# " + UserFile() + ": not present\n" +
                       "com1 = /dev/ttyUSB0             # " + SystemFile() + ":1\n" +
                       "com2 = /dev/ttyS1               # default\n"
                       "printer = /dev/usb/lp0          # environment GRANULOG_PRINTER\n"
                       "raw_store = on                  # default\n"
                       "merge_range = 2-60              # default\n"
                       "merge_spread = 20               # default\n"
                       "replicate_cv = 3/5              # default\n"
                       "qc_baseline = 20                # default\n"
                       "reference =                     # default\n"
                       "lims_folder =                   # default\n"
                       "trail_key =                     # default\n");
}

TEST_F(ProgramSettingsTest, AProblemIsNamedAndNothingIsShown) {
  WriteUserFile("com1 = /dev/ttyUSB0\nraw_stor = off\n");
  const Ran r = Run("settings", BaseEnv());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "granulog: " + UserFile() +
                       ":2: unknown key 'raw_stor' (the keys are com1, com2, printer, raw_store, "
                       "merge_range, merge_spread, replicate_cv, qc_baseline, reference, "
                       "lims_folder, trail_key)\n");
}

TEST_F(ProgramSettingsTest, TheUsageNamesTheFilesAndEveryVariable) {
  const Ran r = Run("--help", BaseEnv());
  EXPECT_EQ(r.status, 0);
  for (const char* text :
       {"/etc/granulog.conf", "~/.config/granulog/granulog.conf",
        "$XDG_CONFIG_HOME/granulog/granulog.conf", "GRANULOG_COM1", "GRANULOG_COM2",
        "GRANULOG_PRINTER", "GRANULOG_RAW_STORE", "GRANULOG_LIMS_FOLDER"})
    EXPECT_NE(r.out.find(text), std::string::npos) << text;
}

// The pane's shell notes the terminal's settings before and after the
// program, and its exit status; then it stays, so that tmux leaves the
// pane's lines where they are.
std::string InPane(const TempDir& dir) {
  return "stty -g > " + support::ShellQuote(dir.File("stty.before")) + "; " +
         support::ShellQuote(support::ProgramPath()) + "; s=$?; stty -g > " +
         support::ShellQuote(dir.File("stty.after")) + "; echo \"[exit $s]\"; exec sleep 600";
}

TEST_F(ProgramSettingsTest, TheBenchProgramRefusesABadFileBeforeTakingTheTerminal) {
  home_.Write("etc-granulog.conf", "printer = lp:\n");
  WriteUserFile("com1 = /dev/ttyUSB0\n\ncomm2 = /dev/ttyS1\n");
  auto env = BaseEnv();
  env["GRANULOG_RAW_STORE"] = "sometimes";
  const TempDir run;
  TmuxSession s(InPane(run), run.Path(), env);
  ASSERT_TRUE(s.WaitFor("[exit ")) << s.Screen();
  const std::vector<std::string> rows = {
      "granulog: " + SystemFile() +
          ":1: printer: bad value 'lp:' (a queue name after lp: is letters, digits and _ - . @ /,"
          " not beginning with -)",
      "granulog: " + UserFile() +
          ":3: unknown key 'comm2' (the keys are com1, com2, printer, raw_store, merge_range, "
          "merge_spread, replicate_cv, qc_baseline, reference, lims_folder, trail_key)",
      "granulog: environment: GRANULOG_RAW_STORE: bad value 'sometimes' (on or off)",
      "granulog: not started; the settings are described in granulog(1), CONFIGURATION",
      "[exit 2]",
  };
  // Long lines wrap at 80 columns; the pane holds these lines and nothing else.
  std::string expected;
  for (const std::string& row : rows) {
    for (std::size_t at = 0; at < row.size(); at += 80) {
      std::string piece = row.substr(at, 80);
      while (piece.back() == ' ') piece.pop_back();  // as the screen shows rows
      expected += piece + "\n";
    }
  }
  std::string screen = s.Screen();
  while (!screen.empty() && screen.back() == '\n') screen.pop_back();
  EXPECT_EQ(screen + "\n", expected);
  ASSERT_TRUE(run.Read("stty.before").has_value());
  EXPECT_EQ(run.Read("stty.after"), run.Read("stty.before"));
  EXPECT_FALSE(run.Read("LPT1.PRN").has_value());
}

// Through start-up and a description to the wait for the instrument on
// COM1, with printed output on.
void DescribeASampleForCom1(TmuxSession& s) {
  constexpr std::chrono::seconds kWait(20);
  ASSERT_NO_FATAL_FAILURE(support::ToSourceMenu(s, kWait));
  s.Type("1");
  for (const auto& [prompt, answer] : std::vector<std::pair<std::string, std::string>>{
           {"Do you want diagnostic listings? [Default = No] ?", ""},
           {"Do you want printed output? [Default = Yes] ?", ""},
           {"When done, please hit 'RETURN' ?", ""},
           {"Operator Name: []", "op"},
           {"Requested by:  []", "req"},
           {"Cruise I.D.:   []", "C1"},
           {"Project I.D.:  []", "P1"},
           {"Sample I.D.:   [PLEASE ENTER]", "S1"},
           {"Lab Number: (format 'AAnnn') [PLEASE ENTER]", "AB123"},
           {"Tube Diameter [ 200 ]", ""},
           {"Operator Name: [op]", ""},
           {"Requested by:  [req]", ""},
           {"Cruise I.D.:   [C1]", ""},
           {"Project I.D.:  [P1]", ""},
           {"Sample I.D.:   [S1]", ""},
           {"Lab Number: (format 'AAnnn') [AB123]", ""},
           {"Tube Diameter [ 200 ]", ""},
           {"All entries correct? [Y]", ""},
       })
    ASSERT_NO_FATAL_FAILURE(support::AnswerPrompt(s, prompt, answer, kWait));
}

TEST_F(ProgramSettingsTest, TheBenchProgramUsesThePortAndPrinterOfTheLayers) {
  struct Case {
    const char* what;
    bool printer_from_environment;
  };
  for (const Case c :
       {Case{"printer from the system file", false}, Case{"printer from the environment", true}}) {
    SCOPED_TRACE(c.what);
    const TempDir run;
    home_.Write("etc-granulog.conf", "com1 = /nonexistent/system-com1\nprinter = " +
                                         run.File("system-printer.out") + "\n");
    WriteUserFile("com1 = /nonexistent/user-com1\n");
    auto env = BaseEnv();
    if (c.printer_from_environment) env["GRANULOG_PRINTER"] = run.File("env-printer.out");
    TmuxSession s(support::ShellQuote(support::ProgramPath()), run.Path(), env);
    ASSERT_NO_FATAL_FAILURE(DescribeASampleForCom1(s));
    ASSERT_TRUE(s.WaitFor(" Serial port COM1 (/nonexistent/user-com1): No such file or directory"))
        << s.Screen();
    s.Key("C-c");
    EXPECT_EQ(s.WaitExit(), 130);
    const std::string used = c.printer_from_environment ? "env-printer.out" : "system-printer.out";
    const std::string unused =
        c.printer_from_environment ? "system-printer.out" : "env-printer.out";
    EXPECT_NE(run.Read(used).value_or("").find("Lab Number AB123"), std::string::npos);
    EXPECT_FALSE(run.Read(unused).has_value());
    EXPECT_FALSE(run.Read("LPT1.PRN").has_value());
  }
}

}  // namespace
