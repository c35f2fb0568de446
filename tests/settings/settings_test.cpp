// The settings: what each key accepts, the file format, and the layers.
#include "settings/settings.h"

#include <sys/stat.h>

#include <cctype>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/platform.h"
#include "support/tmux_session.h"

namespace {

using settings::Loaded;
using settings::Settings;
using Kind = settings::PrinterChoice::Kind;

const settings::Key& KeyNamed(std::string_view name) {
  for (const settings::Key& k : settings::Keys())
    if (k.Name == name) return k;
  throw std::runtime_error("no key " + std::string(name));
}

// A home folder with the system file beside it; the environment is a map.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_["HOME"] = home_.Path();
    env_["GRANULOG_TEST_SYSTEM_CONFIG"] = home_.File("etc-granulog.conf");
  }
  settings::Environment Env() const {
    return [this](const std::string& name) -> std::optional<std::string> {
      auto it = env_.find(name);
      if (it == env_.end()) return std::nullopt;
      return it->second;
    };
  }
  std::string UserFile() const { return home_.File(".config/granulog/granulog.conf"); }
  void WriteUserFile(const std::string& text) const {
    ::mkdir(home_.File(".config").c_str(), 0755);
    ::mkdir(home_.File(".config/granulog").c_str(), 0755);
    home_.Write(".config/granulog/granulog.conf", text);
  }
  void WriteSystemFile(const std::string& text) const { home_.Write("etc-granulog.conf", text); }
  Loaded Load() const {
    platform::Files files;
    return settings::Load(Env(), files);
  }

  support::TempDir home_;
  std::map<std::string, std::string> env_;
};

TEST(SettingsKeys, WhatEachKeyTakesAndHowItShows) {
  struct Case {
    const char* key;
    const char* text;
    const char* shown;  // nullptr: refused
  };
  const Case cases[] = {
      {"com1", "/dev/ttyUSB0", "/dev/ttyUSB0"},
      {"com1", "ttyUSB0", nullptr},  // relative: depends on the folder
      {"com1", "", nullptr},
      {"com2", "/dev/serial/by-id/usb-adaptor-port0", "/dev/serial/by-id/usb-adaptor-port0"},
      {"printer", "auto", "auto"},
      {"printer", "lp", "lp"},
      {"printer", "LP", "lp"},
      {"printer", "lp:lab-2", "lp:lab-2"},
      {"printer", "lp:Office_B@printhost", "lp:Office_B@printhost"},
      {"printer", "lp:", nullptr},
      {"printer", "lp:-oraw", nullptr},  // would be an option of lp
      {"printer", "lp:a b", nullptr},
      {"printer", "/dev/usb/lp0", "/dev/usb/lp0"},
      {"printer", "PRINTER.OUT", "PRINTER.OUT"},  // a file in the working folder
      {"printer", "lp0", "lp0"},
      {"printer", "", nullptr},
      {"raw_store", "on", "on"},
      {"raw_store", "OFF", "off"},
      {"raw_store", "no", "off"},
      {"raw_store", "1", "on"},
      {"raw_store", "maybe", nullptr},
      {"raw_store", "", nullptr},
      {"lims_folder", "/srv/lims/drop", "/srv/lims/drop"},
      {"lims_folder", "", ""},  // none
      {"lims_folder", "drop\tfolder", nullptr},
  };
  for (const Case& c : cases) {
    Settings s;
    const settings::Key& key = KeyNamed(c.key);
    const std::optional<std::string> why = key.Apply(c.text, s);
    if (c.shown == nullptr) {
      EXPECT_TRUE(why.has_value()) << c.key << " = " << c.text;
    } else {
      EXPECT_EQ(why, std::nullopt) << c.key << " = " << c.text;
      EXPECT_EQ(key.Show(s), c.shown) << c.key << " = " << c.text;
    }
  }
  Settings s;
  ASSERT_EQ(KeyNamed("printer").Apply("lp:lab-2", s), std::nullopt);
  EXPECT_EQ(s.Printer, (settings::PrinterChoice{Kind::Lp, "lab-2"}));
  ASSERT_EQ(KeyNamed("printer").Apply("/dev/usb/lp0", s), std::nullopt);
  EXPECT_EQ(s.Printer, (settings::PrinterChoice{Kind::Path, "/dev/usb/lp0"}));
}

TEST_F(SettingsTest, NothingAnywhereGivesTheDefaults) {
  const Loaded l = Load();
  ASSERT_TRUE(l.Ok()) << l.Problems.front();
  EXPECT_EQ(l.Value.Serial.Com1, "/dev/ttyS0");
  EXPECT_EQ(l.Value.Serial.Com2, "/dev/ttyS1");
  EXPECT_EQ(l.Value.Printer.How, Kind::Automatic);
  EXPECT_TRUE(l.Value.RawStore);
  EXPECT_EQ(l.Origins, std::vector<std::string>(settings::Keys().size(), "default"));
  ASSERT_EQ(l.Files.size(), 2u);
  EXPECT_EQ(l.Files[0].Path, home_.File("etc-granulog.conf"));
  EXPECT_EQ(l.Files[1].Path, UserFile());
  EXPECT_FALSE(l.Files[0].Read);
  EXPECT_FALSE(l.Files[1].Read);
}

TEST_F(SettingsTest, EachLayerOverridesTheOneBefore) {
  WriteSystemFile(
      "com1 = /dev/ttyS4\n"
      "com2 = /dev/ttyS5\n"
      "printer = lp:office\n"
      "raw_store = off\n");
  WriteUserFile(
      "com2 = /dev/ttyUSB1\n"
      "printer = lp:bench\n");
  env_["GRANULOG_PRINTER"] = "/dev/usb/lp0";
  env_["GRANULOG_COM1"] = "";  // set but empty: as if unset
  const Loaded l = Load();
  ASSERT_TRUE(l.Ok()) << l.Problems.front();
  EXPECT_EQ(l.Value.Serial.Com1, "/dev/ttyS4");
  EXPECT_EQ(l.Value.Serial.Com2, "/dev/ttyUSB1");
  EXPECT_EQ(l.Value.Printer, (settings::PrinterChoice{Kind::Path, "/dev/usb/lp0"}));
  EXPECT_FALSE(l.Value.RawStore);
  const std::string system = home_.File("etc-granulog.conf");
  EXPECT_EQ(l.Origins,
            (std::vector<std::string>{
                system + ":1", UserFile() + ":1", "environment GRANULOG_PRINTER", system + ":4",
                "default", "default", "default", "default", "default", "default", "default"}));
  EXPECT_TRUE(l.Files[0].Read);
  EXPECT_TRUE(l.Files[1].Read);
}

TEST_F(SettingsTest, EveryKeyFromTheEnvironment) {
  env_["GRANULOG_COM1"] = "/dev/ttyUSB0";
  env_["GRANULOG_COM2"] = "/dev/ttyUSB1";
  env_["GRANULOG_PRINTER"] = "lp";
  env_["GRANULOG_RAW_STORE"] = "off";
  const Loaded l = Load();
  ASSERT_TRUE(l.Ok()) << l.Problems.front();
  EXPECT_EQ(l.Value.Serial.Com1, "/dev/ttyUSB0");
  EXPECT_EQ(l.Value.Serial.Com2, "/dev/ttyUSB1");
  EXPECT_EQ(l.Value.Printer, (settings::PrinterChoice{Kind::Lp, ""}));
  EXPECT_FALSE(l.Value.RawStore);
}

TEST_F(SettingsTest, TheUserFileFollowsXdgConfigHomeWhenItIsAbsolute) {
  support::TempDir xdg;
  env_["XDG_CONFIG_HOME"] = xdg.Path();
  EXPECT_EQ(settings::ConfigPaths(Env()).back(), xdg.Path() + "/granulog/granulog.conf");
  env_["XDG_CONFIG_HOME"] = "relative/config";  // to be ignored
  EXPECT_EQ(settings::ConfigPaths(Env()).back(), UserFile());
  env_.erase("XDG_CONFIG_HOME");
  env_.erase("HOME");
  EXPECT_EQ(settings::ConfigPaths(Env()).size(), 1u);  // no user file to look for
  env_.erase("GRANULOG_TEST_SYSTEM_CONFIG");
  EXPECT_EQ(settings::ConfigPaths(Env()), std::vector<std::string>{"/etc/granulog.conf"});
}

TEST_F(SettingsTest, CommentsBlanksIndentationQuotesAndDosLineEnds) {
  WriteUserFile(
      "\xEF\xBB\xBF# the bench PC in room 2\r\n"
      "\r\n"
      "   COM1 = /dev/ttyUSB0   # the adaptor\r\n"
      "; an older style of comment\n"
      "\tcom2=\"/dev/ttyS3\"\n"
      "printer = lp:lab-2 # a # inside a comment\n"
      "raw_store =   Off\n");
  const Loaded l = Load();
  ASSERT_TRUE(l.Ok()) << l.Problems.front();
  EXPECT_EQ(l.Value.Serial.Com1, "/dev/ttyUSB0");
  EXPECT_EQ(l.Value.Serial.Com2, "/dev/ttyS3");
  EXPECT_EQ(l.Value.Printer, (settings::PrinterChoice{Kind::Lp, "lab-2"}));
  EXPECT_FALSE(l.Value.RawStore);
  EXPECT_EQ(l.Origins[0], UserFile() + ":3");
  EXPECT_EQ(l.Origins[1], UserFile() + ":5");
}

TEST_F(SettingsTest, EveryProblemIsNamedByFileLineAndKeyInLineOrder) {
  WriteSystemFile("raw_store = perhaps\n");
  WriteUserFile(
      "com1 = /dev/ttyUSB0\n"
      "[serial]\n"
      "comm2 = /dev/ttyS1\n"
      "printer: lp\n"
      "just words\n"
      "= /dev/ttyS1\n"
      "com2 = ttyS1\n" +
      std::string(200, 'x') + " = 1\n" +
      "printer = lp:-o raw\n"
      "  raw_store = on\n");
  env_["GRANULOG_RAW_STORE"] = "maybe\x1b[2J";
  const Loaded l = Load();
  const std::string u = UserFile();
  const std::string s = home_.File("etc-granulog.conf");
  EXPECT_EQ(l.Problems,
            (std::vector<std::string>{
                s + ":1: raw_store: bad value 'perhaps' (on or off)",
                u + ":2: sections are not used in this file: write key = value lines",
                u + ":3: unknown key 'comm2' (the keys are com1, com2, printer, raw_store, "
                    "merge_range, merge_spread, replicate_cv, qc_baseline, reference, lims_folder, "
                    "trail_key)",
                u + ":4: not a key = value line: 'printer: lp'",
                u + ":5: not a key = value line: 'just words'",
                u + ":6: no key before the =",
                u + ":7: com2: bad value 'ttyS1' (not an absolute device path (such as "
                    "/dev/ttyUSB0))",
                u + ":8: line longer than 198 characters",
                u + ":9: printer: bad value 'lp:-o raw' (a queue name after lp: is letters, "
                    "digits and _ - . @ /, not beginning with -)",
                "environment: GRANULOG_RAW_STORE: bad value 'maybe\\x1B[2J' (on or off)",
            }));
  EXPECT_FALSE(l.Ok());
}

TEST_F(SettingsTest, AFileThatCannotBeReadIsAProblemAndAMissingOneIsNot) {
  ::mkdir(home_.File("etc-granulog.conf").c_str(), 0755);  // a folder where the file should be
  home_.Write(".config", "a file where the folder should be");
  Loaded l = Load();
  EXPECT_EQ(l.Problems,
            std::vector<std::string>{home_.File("etc-granulog.conf") + ": Is a directory"});
  EXPECT_FALSE(l.Files[1].Read);

  ::rmdir(home_.File("etc-granulog.conf").c_str());
  WriteSystemFile(std::string("com1 = /dev/ttyS0\n\0\n", 20));
  l = Load();
  EXPECT_EQ(l.Problems,
            std::vector<std::string>{home_.File("etc-granulog.conf") + ": not a text file"});
}

// The example installed with the package is a file the program takes, as it
// stands and with each of its example lines put in.
TEST_F(SettingsTest, TheExampleFileLoadsAsItStandsAndUncommented) {
  std::ifstream f(support::SourceDir() + "/docs/granulog.conf");
  ASSERT_TRUE(f) << "docs/granulog.conf";
  std::string text, uncommented;
  int examples = 0;
  for (std::string line; std::getline(f, line);) {
    text += line + "\n";
    if (line.size() > 1 && line[0] == '#' && std::islower(static_cast<unsigned char>(line[1]))) {
      line.erase(0, 1);
      ++examples;
    }
    uncommented += line + "\n";
  }
  EXPECT_GE(examples, 4);
  WriteSystemFile(text);
  Loaded l = Load();
  EXPECT_TRUE(l.Ok()) << l.Problems.front();
  EXPECT_EQ(l.Origins, std::vector<std::string>(settings::Keys().size(), "default"));
  WriteSystemFile(uncommented);
  l = Load();
  EXPECT_TRUE(l.Ok()) << l.Problems.front();
  for (const std::string& origin : l.Origins) EXPECT_NE(origin, "default");
}

}  // namespace
