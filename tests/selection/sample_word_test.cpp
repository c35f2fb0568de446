// The rule for what a word names, without the disk.
#include "selection/sample_word.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using selection::Classify;
using selection::Named;
using selection::Takes;

// With neither flag set, only an archive number or a lab number is accepted. The flags add file
// names and the word "all".
constexpr Takes kOne{};
constexpr Takes kFiles{.Files = true};
constexpr Takes kAll{.All = true};

TEST(SampleWord, EachWordNamesOneThing) {
  struct Case {
    const char* word;
    bool file;  // an existing file of that name
    Takes takes;
    Named what;
    long long number;
    const char* lab;
    const char* why;
  };
  // Leading zeros are dropped from archive numbers and lab numbers are put in capitals. Where
  // files are taken, a word shaped like neither number, such as "ABC1", is a file name even if no
  // such file exists. A word that looks like a number but is out of range, such as "0" or
  // "AB1234", is refused unless the file exists, and the reason then mentions both.
  const Case cases[] = {
      {"3", false, kOne, Named::ArchiveNumber, 3, "", ""},
      {"0003", false, kOne, Named::ArchiveNumber, 3, "", ""},
      {"9999", false, kFiles, Named::ArchiveNumber, 9999, "", ""},
      {"AB123", false, kOne, Named::LabNumber, 0, "AB123", ""},
      {"ab123", false, kFiles, Named::LabNumber, 0, "AB123", ""},
      {"aB1", false, kAll, Named::LabNumber, 0, "AB1", ""},
      {"all", false, kAll, Named::All, 0, "", ""},
      // An existing file wins where files are taken, and only there.
      {"3", true, kFiles, Named::File, 0, "", ""},
      {"all", true, kFiles, Named::File, 0, "", ""},
      {"3", true, kOne, Named::ArchiveNumber, 3, "", ""},
      {"ABC1", false, kFiles, Named::File, 0, "", ""},
      {"no/such.dat", false, kFiles, Named::File, 0, "", ""},
      {"0", false, kOne, Named::Nothing, 0, "",
       "not an archive number (archive numbers run from 1 to 9999)"},
      {"0", false, kFiles, Named::Nothing, 0, "",
       "no file of that name, and not an archive number (archive numbers run from 1 to 9999)"},
      {"10000", false, kAll, Named::Nothing, 0, "",
       "not an archive number (archive numbers run from 1 to 9999)"},
      {"AB", false, kOne, Named::Nothing, 0, "",
       "not a lab number (a lab number is two letters and one to three digits, as AB123)"},
      {"AB1234", false, kFiles, Named::Nothing, 0, "",
       "no file of that name, and not a lab number (a lab number is two letters and one to "
       "three digits, as AB123)"},
      {"", false, kFiles, Named::Nothing, 0, "", "an empty word names no sample"},
      {"all", false, kOne, Named::Nothing, 0, "", "not one sample: this tool takes one at a time"},
      {"ABC1", false, kOne, Named::Nothing, 0, "",
       "names no sample (archive numbers run from 1 to 9999; a lab number is two letters and one "
       "to three digits, as AB123)"},
      {"x.dat", false, kAll, Named::Nothing, 0, "",
       "names no sample (archive numbers run from 1 to 9999; a lab number is two letters and one "
       "to three digits, as AB123; all names every sample)"},
  };
  for (const Case& c : cases) {
    // Whether the file exists is passed in by the caller, which is why these cases need no disk.
    // Number and Lab stay 0 and empty unless the word names that kind of thing, and Why is filled
    // only when it names nothing.
    const selection::SampleWord w = Classify(c.word, c.file, c.takes);
    SCOPED_TRACE(std::string("'") + c.word + "'");
    EXPECT_EQ(w.What, c.what);
    EXPECT_EQ(w.Number, c.number);
    EXPECT_EQ(w.Lab, c.lab);
    EXPECT_EQ(w.Why, c.why);
  }
}

// Blanks that pad the archived field are ignored, but the rest must match in full: "AB12" is not
// found by "AB1", and an empty field matches no number. Classify capitalises the typed word, so an
// archived "ab1" is not matched by it.
TEST(SampleWord, AnArchivedLabNumberIsMatchedAsItStands) {
  EXPECT_TRUE(selection::IsLabNumber("AB1", "AB1"));
  EXPECT_TRUE(selection::IsLabNumber("AB1  ", "AB1"));  // as its field holds it
  EXPECT_FALSE(selection::IsLabNumber("ab1", "AB1"));   // letters are compared as they stand
  EXPECT_FALSE(selection::IsLabNumber("AB12", "AB1"));
  EXPECT_FALSE(selection::IsLabNumber("", "AB1"));
}

TEST(SampleWord, TheMessagesNameWhatWasLookedFor) {
  // The wording follows what the word was classified as, and a lab number appears in the capitals
  // that Classify gave it, so "ab9" is reported as AB9.
  EXPECT_EQ(selection::NotArchived(Classify("7", false, kOne)), "no archived sample number 7");
  EXPECT_EQ(selection::NotArchived(Classify("ab9", false, kOne)),
            "no archived sample with lab number AB9");
  // The list of samples comes ready made as text, followed by how many there are and the number of
  // the one used.
  EXPECT_EQ(selection::LatestNote("AB1", "1, 3", 2, 3),
            "lab number AB1 is archived 2 times (samples 1, 3); the latest, sample 3, is used");
}

}  // namespace
