// Damaged archives through the built program: the save is refused with a
// message that names the damage, both files stay byte for byte as they
// were (a missing one stays missing), the decision prompt comes back, and
// `granulog verify` names the same damage with exit status 1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "archive_check.h"
#include "archive_verify_run.h"
#include "pane_run.h"

namespace faults {
namespace {

// One damaged state and what the program must say about it. The two functions derive the file
// contents from the seeded archive; they are plain pointers, so the lambdas in the table cannot
// capture anything.
struct Damage {
  const char* name;
  // What replaces the seeded files: nullopt leaves the file absent; a text
  // starting with "->" makes it a symbolic link to that path.
  std::optional<std::string> (*index)(const Archive&);
  std::optional<std::string> (*records)(const Archive&);
  const char* screen;  // the line the save shows
  // This is searched for as a part of the output, so an entry may stop before the end of the
  // printed line.
  const char* verify;  // a line verify prints
};
// GoogleTest finds this by the namespace of Damage and uses it in failure messages; otherwise it
// would print the raw bytes of the struct.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

// Everything after the 9-byte header. Together with Kept, which supplies header bytes 5 to 8, it
// lets a case change only the five characters of the count.
std::string Entries(const Archive& a) { return a.Index.substr(9); }
std::string Kept() { return std::string(4, '\0'); }
// Leaves the records as seeded. It returns Records, so it belongs only in the records slot of a
// case.
std::optional<std::string> Same(const Archive& a) { return a.Records; }

constexpr const char* kRefused = "The archive does not agree with its count - nothing saved.";

// The cases assume three seeded samples, as the messages say. In OddLengths, 700 bytes are two
// records of 254 and 192 bytes over. CountMinusZero would pass as zero if only its numeric value
// were looked at, and a missing index must be told apart from an empty one.
const Damage kDamages[] = {
    {"CountNotANumber",
     [](const Archive& a) -> std::optional<std::string> { return "ABCDE" + Kept() + Entries(a); },
     Same, "The sample count in CLTR.NDX reads 'ABCDE', which is not a count.",
     "problem: CLTR.NDX record 1, count: The sample count in CLTR.NDX reads 'ABCDE', which is "
     "not a count."},
    {"CountBlank",
     [](const Archive& a) -> std::optional<std::string> { return "     " + Kept() + Entries(a); },
     Same, "The sample count in CLTR.NDX reads '     ', which is not a count.",
     "problem: CLTR.NDX record 1, count: The sample count in CLTR.NDX reads '     '"},
    {"CountMinusZero",
     [](const Archive& a) -> std::optional<std::string> { return "-0   " + Kept() + Entries(a); },
     Same, "The sample count in CLTR.NDX reads '-0   ', which is not a count.",
     "problem: CLTR.NDX record 1, count: The sample count in CLTR.NDX reads '-0   '"},
    {"IndexMissing", [](const Archive&) -> std::optional<std::string> { return std::nullopt; },
     Same, "CLTR.DAT holds 3 records but CLTR.NDX is missing.",
     "problem: CLTR.NDX record 1: CLTR.DAT holds 3 records but CLTR.NDX is missing."},
    {"IndexEmpty", [](const Archive&) -> std::optional<std::string> { return ""; }, Same,
     "CLTR.DAT holds 3 records but CLTR.NDX is empty.",
     "problem: CLTR.NDX record 1: CLTR.DAT holds 3 records but CLTR.NDX is empty."},
    {"CountSmaller",
     [](const Archive& a) -> std::optional<std::string> { return " 1   " + Kept() + Entries(a); },
     Same, "CLTR.NDX counts 1 sample but CLTR.DAT holds 3 records.",
     "problem: CLTR.NDX record 1: CLTR.NDX counts 1 sample but CLTR.DAT holds 3 records."},
    {"CountLarger",
     [](const Archive& a) -> std::optional<std::string> { return " 7   " + Kept() + Entries(a); },
     Same, "CLTR.NDX counts 7 samples but CLTR.DAT holds 3 records.",
     "problem: CLTR.NDX record 1: CLTR.NDX counts 7 samples but CLTR.DAT holds 3 records."},
    {"OddLengths", [](const Archive& a) -> std::optional<std::string> { return a.Index + "AB"; },
     [](const Archive& a) -> std::optional<std::string> { return a.Records.substr(0, 700); },
     "CLTR.NDX counts 3 samples but CLTR.DAT holds 2 records and 192 bytes.",
     "problem: CLTR.NDX record 1: CLTR.NDX counts 3 samples but CLTR.DAT holds 2 records and 192 "
     "bytes."},
    {"LinkedToDevices", [](const Archive&) -> std::optional<std::string> { return "->/dev/null"; },
     [](const Archive&) -> std::optional<std::string> { return "->/dev/zero"; },
     "CLTR.NDX: not a regular file", "problem: CLTR.NDX: Not a regular file."},
};

void Place(const support::TempDir& dir, const std::string& name,
           const std::optional<std::string>& bytes) {
  ::unlink(dir.File(name).c_str());
  // No value leaves the file absent, whereas an empty string goes on to write an empty file.
  if (!bytes) return;
  // rfind with position 0 tests only the start of the text. The symlink call needs the name to be
  // free, which the unlink above takes care of.
  if (bytes->rfind("->", 0) == 0) {
    ASSERT_EQ(::symlink(bytes->substr(2).c_str(), dir.File(name).c_str()), 0);
  } else {
    dir.Write(name, *bytes);
  }
}

// The file as it is: its bytes, the target of a link, or nullopt.
std::optional<std::string> Now(const support::TempDir& dir, const std::string& name) {
  char target[4096];
  // The link is looked at before any reading, because following one to /dev/zero would never reach
  // an end. readlink adds no terminating zero, so the string is built from the returned length;
  // for a regular or absent file it returns -1 and the read below decides.
  const ssize_t n = ::readlink(dir.File(name).c_str(), target, sizeof target);
  if (n > 0) return "->" + std::string(target, static_cast<std::size_t>(n));
  return dir.Read(name);
}

class DamagedArchive : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedArchive, SaveRefusedFilesUntouchedVerifyNamesIt) {
  const Damage& d = GetParam();
  support::TempDir work;
  const Archive seeded = SeedWrittenArchive(work, 3);
  // These values are both what gets placed and what is expected later. Now uses the same notation
  // for links and absent files, so one comparison covers all the states.
  const std::optional<std::string> index = d.index(seeded), records = d.records(seeded);
  ASSERT_NO_FATAL_FAILURE(Place(work, "CLTR.NDX", index));
  ASSERT_NO_FATAL_FAILURE(Place(work, "CLTR.DAT", records));

  PaneRun run(work);
  ASSERT_NO_FATAL_FAILURE(run.StartUp("3"));
  ASSERT_NO_FATAL_FAILURE(run.ToDecision());
  run.Key("Enter");  // Save
  ASSERT_NO_FATAL_FAILURE(run.Expect(d.screen));
  // Only the case with device links has this word in its message. There the files are refused for
  // their type and not for their count, so the two lines about the count are not expected.
  if (std::string(d.screen).find("regular") == std::string::npos) {
    ASSERT_NO_FATAL_FAILURE(run.Expect(kRefused));
    ASSERT_NO_FATAL_FAILURE(run.Expect(
        "Keep a copy of CLTR.NDX and CLTR.DAT, then run granulog verify in this folder."));
  }
  // Waiting for the prompt makes sure the save attempt is over before the files are compared.
  ASSERT_NO_FATAL_FAILURE(run.WaitPrompt(kDecisionPrompt));
  EXPECT_EQ(Now(work, "CLTR.NDX"), index);
  EXPECT_EQ(Now(work, "CLTR.DAT"), records);

  // The sample can still be discarded; the program goes on to the next one.
  run.Type("E");
  run.Key("Enter");
  // Reaching the operator prompt shows that the discard went through. Q then ends the program,
  // which must exit with 0 despite the refused save.
  ASSERT_NO_FATAL_FAILURE(run.Answer("Operator Name: [Fay]", "Q"));
  const std::optional<int> status = run.WaitExit();
  // An empty status means that no exit was seen, so it is asserted before being dereferenced.
  ASSERT_TRUE(status.has_value()) << run.Screen();
  EXPECT_EQ(*status, 0);
  // Compared again because discarding and closing come after the first check and must not write
  // either.
  EXPECT_EQ(Now(work, "CLTR.NDX"), index);
  EXPECT_EQ(Now(work, "CLTR.DAT"), records);

  // Verify runs on the files the finished program left behind. The comparison after it shows that
  // verify reports the damage without changing it.
  const VerifyRun verify = RunVerify(work);
  EXPECT_EQ(verify.Status, 1) << verify.Output;
  EXPECT_NE(verify.Output.find(d.verify), std::string::npos) << verify.Output;
  EXPECT_EQ(Now(work, "CLTR.NDX"), index);
  EXPECT_EQ(Now(work, "CLTR.DAT"), records);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Archives, DamagedArchive, ::testing::ValuesIn(kDamages),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace faults
