// The raw store on the in-memory files: what it writes and in which order,
// the manifest's lines, the lookups, and a failure at each call.
#include "rawstore/raw_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>

#include "eventlog/chain.h"
#include "rawdata/record_scan.h"
#include "rawstore/stored_records.h"
#include "support/memory_folder.h"
#include "trail/digest.h"

namespace {

using rawstore::Kept;
using rawstore::RawStore;
using rawstore::RecordState;
using rawstore::StoredRecords;
using support::MemoryFolder;

constexpr const char* kTime = "2025-03-07T14:05:09+01:00";

// Three records as the instrument sends them (the start character, values
// and line ends); the store never looks inside.
const std::string kRecordA =
    "\x02"
    "3;7;2001;200;1;0\r\n12.5;0;;4\r\n";
const std::string kRecordB =
    "\x02"
    "3;8;2001;30;1;0\r\n";
const std::string kRecordC = std::string(
    "\x02"
    "binary\0\x1a\xff",
    11);

// The manifest without the chain fields that end each line, once the
// chain is found whole.
std::string Unchained(const std::string& manifest) {
  EXPECT_TRUE(eventlog::VerifyChain(manifest).Intact()) << manifest;
  std::string out;
  for (std::size_t at = 0, end; (end = manifest.find('\n', at)) != std::string::npos;
       at = end + 1) {
    const std::string line = manifest.substr(at, end - at);
    out += line.substr(0, line.rfind(" seq=")) + "\n";
  }
  return out;
}

trail::RecordSource Com1() { return trail::SerialSource("COM1", "/dev/ttyS0", "9600 8N1"); }

struct Store {
  MemoryFolder disk;
  RawStore store{disk, ".", true, [] { return std::string(kTime); }};
};

std::string RecordFile(const std::string& record) {
  return "RAW/" + trail::Sha256Hex(record) + ".raw";
}

TEST(RawStore, KeepsTheRecordAsReceivedUnderItsDigest) {
  Store s;
  const Kept kept = s.store.Keep(kRecordA, Com1());
  EXPECT_EQ(kept.Digest, trail::Sha256Hex(kRecordA));
  EXPECT_TRUE(kept.Stored);
  EXPECT_FALSE(kept.Failure.has_value());
  EXPECT_EQ(s.disk.files.at(RecordFile(kRecordA)), kRecordA);
  EXPECT_EQ(Unchained(s.disk.files.at("RAW/MANIFEST.TXT")),
            std::string(kTime) + " kept sha256=" + kept.Digest +
                " bytes=30 port=COM1 device=/dev/ttyS0 line=\"9600 8N1\"\n");
  const std::string temp = "RAW/." + kept.Digest + "." + std::to_string(::getpid()) + ".tmp";
  const std::vector<std::string> want = {
      "mkdir RAW",
      "syncdir .",
      "remove " + temp,
      "create " + temp,
      "write " + temp,
      "sync " + temp,
      "rename " + temp + " " + RecordFile(kRecordA),
      "syncdir RAW",
      "append RAW/MANIFEST.TXT",
      "write RAW/MANIFEST.TXT",
      "sync RAW/MANIFEST.TXT",
      "syncdir RAW",
  };
  EXPECT_EQ(s.disk.Changes(), want);
}

TEST(RawStore, TiesSavedSamplesAndMarksDiscardedOnes) {
  Store s;
  const Kept a = s.store.Keep(kRecordA, trail::FileSource("MSII.DAT"));
  EXPECT_EQ(s.store.TieToArchive(a, 1, "AB123"), std::nullopt);
  const Kept b = s.store.Keep(kRecordB, Com1());
  EXPECT_EQ(s.store.MarkDiscarded(b), std::nullopt);
  const Kept c = s.store.Keep(kRecordC, Com1());
  EXPECT_EQ(s.store.TieToArchive(c, 2,
                                 "X\x82"
                                 "7"),
            std::nullopt);  // code page 437 e-acute

  const std::string t = kTime;
  EXPECT_EQ(Unchained(s.disk.files.at("RAW/MANIFEST.TXT")),
            t + " kept sha256=" + a.Digest + " bytes=30 file=MSII.DAT\n" +     //
                t + " tied sha256=" + a.Digest + " archive=1 lab=AB123\n" +    //
                t + " kept sha256=" + b.Digest +                               //
                " bytes=18 port=COM1 device=/dev/ttyS0 line=\"9600 8N1\"\n" +  //
                t + " discarded sha256=" + b.Digest + "\n" +                   //
                t + " kept sha256=" + c.Digest +                               //
                " bytes=11 port=COM1 device=/dev/ttyS0 line=\"9600 8N1\"\n" +  //
                t + " tied sha256=" + c.Digest +
                " archive=2 lab=\"X\xc3\xa9"
                "7\"\n");
  // The discarded sample's record stays.
  EXPECT_EQ(s.disk.files.at(RecordFile(kRecordB)), kRecordB);

  const StoredRecords stored = StoredRecords::Load(s.disk, ".");
  EXPECT_TRUE(stored.Problems().empty());
  ASSERT_EQ(stored.Saved().size(), 2u);
  const auto second = stored.ByArchiveNumber(2);
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->Digest, c.Digest);
  EXPECT_EQ(second->LabNumber,
            "X\xc3\xa9"
            "7");
  EXPECT_EQ(second->Source.Port, "COM1");
  EXPECT_EQ(second->Source.LineSettings, "9600 8N1");
  EXPECT_EQ(second->KeptAt, kTime);
  EXPECT_FALSE(stored.ByArchiveNumber(3).has_value());
  const auto by_lab = stored.ByLabNumber("AB123  ");
  ASSERT_EQ(by_lab.size(), 1u);
  EXPECT_EQ(by_lab[0].ArchiveNumber, 1);
  EXPECT_EQ(by_lab[0].Source.File, "MSII.DAT");

  const rawstore::RecordCheck check = stored.Check(c.Digest);
  EXPECT_EQ(check.State, RecordState::Intact);
  EXPECT_EQ(check.Bytes, kRecordC);
}

TEST(RawStore, TheSameRecordIsWrittenOnceAndKeptEachTime) {
  Store s;
  const Kept first = s.store.Keep(kRecordA, Com1());
  const Kept again = s.store.Keep(kRecordA, trail::FileSource("MSII.DAT"));
  EXPECT_EQ(first.Digest, again.Digest);
  EXPECT_TRUE(again.Stored);
  int creates = 0;
  for (const auto& op : s.disk.log) creates += op.rfind("create ", 0) == 0;
  EXPECT_EQ(creates, 1);
  const std::string& manifest = s.disk.files.at("RAW/MANIFEST.TXT");
  EXPECT_EQ(std::count(manifest.begin(), manifest.end(), '\n'), 2);
}

TEST(RawStore, AChangedRecordIsFoundAndKeepingItAgainRepairsIt) {
  Store s;
  const Kept kept = s.store.Keep(kRecordA, Com1());
  s.store.TieToArchive(kept, 1, "AB123");
  std::string& bytes = s.disk.files.at(RecordFile(kRecordA));
  bytes[5] = static_cast<char>(bytes[5] ^ 1);  // one bit of one value

  const StoredRecords stored = StoredRecords::Load(s.disk, ".");
  rawstore::RecordCheck check = stored.Check(kept.Digest);
  EXPECT_EQ(check.State, RecordState::Changed);
  EXPECT_EQ(check.Path, RecordFile(kRecordA));
  EXPECT_NE(check.ActualDigest, kept.Digest);

  EXPECT_TRUE(s.store.Keep(kRecordA, Com1()).Stored);
  EXPECT_EQ(stored.Check(kept.Digest).State, RecordState::Intact);

  s.disk.files.erase(RecordFile(kRecordA));
  EXPECT_EQ(stored.Check(kept.Digest).State, RecordState::Missing);
}

TEST(RawStore, AStoredFileOfAnotherSizeIsReplacedUnreadAndAnOversizedOneIsRefused) {
  Store s;
  const Kept kept = s.store.Keep(kRecordA, Com1());
  s.store.TieToArchive(kept, 1, "AB123");
  const std::string path = RecordFile(kRecordA);
  // A record is never longer than 65,536 characters after its start character.
  for (std::size_t size : {std::size_t{65538}, std::size_t{1} << 24}) {
    SCOPED_TRACE(size);
    s.disk.files[path] = std::string(size, 'x');
    s.disk.log.clear();
    try {
      StoredRecords::Load(s.disk, ".").Check(kept.Digest);
      FAIL();
    } catch (const std::system_error& e) {
      EXPECT_EQ(e.code().value(), EFBIG);
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    EXPECT_EQ(std::count(s.disk.log.begin(), s.disk.log.end(), "read " + path), 0);
    // Keeping the record again writes it anew without reading the other file.
    s.disk.log.clear();
    EXPECT_TRUE(s.store.Keep(kRecordA, Com1()).Stored);
    EXPECT_EQ(std::count(s.disk.log.begin(), s.disk.log.end(), "read " + path), 0);
    EXPECT_EQ(s.disk.files.at(path), kRecordA);
  }
  // The longest record there can be still reads.
  const std::string longest = "\x02" + std::string(65536, '9');
  const Kept big = s.store.Keep(longest, Com1());
  EXPECT_EQ(StoredRecords::Load(s.disk, ".").Check(big.Digest).State, RecordState::Intact);
}

TEST(RawStore, TurnedOffItWritesNothingButStillGivesTheDigest) {
  MemoryFolder disk;
  RawStore store(disk, ".", false);
  const Kept kept = store.Keep(kRecordA, Com1());
  EXPECT_EQ(kept.Digest, trail::Sha256Hex(kRecordA));
  EXPECT_FALSE(kept.Stored);
  EXPECT_FALSE(kept.Failure.has_value());
  EXPECT_EQ(store.TieToArchive(kept, 1, "AB123"), std::nullopt);
  EXPECT_EQ(store.MarkDiscarded(kept), std::nullopt);
  EXPECT_TRUE(disk.log.empty());
}

TEST(RawStore, EnabledBySetting) {
  EXPECT_TRUE(rawstore::EnabledBySetting(std::nullopt));
  for (const char* on : {"on", "1", "yes", "", "of"})
    EXPECT_TRUE(rawstore::EnabledBySetting(on)) << on;
  for (const char* off : {"off", "OFF", "Off", "0", "no", "false", "FALSE"})
    EXPECT_FALSE(rawstore::EnabledBySetting(off)) << off;
}

TEST(RawStore, AFailureAtAnyCallIsAMessageAndLeavesNoPartRecord) {
  // Count the calls of one keep, then fail each in turn.
  Store count;
  count.store.Keep(kRecordA, Com1());
  const int calls = count.disk.ops;
  for (int at = 1; at <= calls; ++at) {
    for (int error : {ENOSPC, EIO}) {
      Store s;
      s.disk.fail_at = at;
      s.disk.error = error;
      s.disk.partial = 7;
      const Kept kept = s.store.Keep(kRecordA, Com1());
      SCOPED_TRACE("call " + std::to_string(at) + " " + s.disk.log.back());
      ASSERT_TRUE(kept.Failure.has_value());
      EXPECT_EQ(*kept.Failure,
                "Raw record not kept in RAW: " + std::generic_category().message(error));
      EXPECT_FALSE(kept.Stored);
      EXPECT_EQ(kept.Digest, trail::Sha256Hex(kRecordA));
      // The record's name holds the whole record or nothing.
      if (auto f = s.disk.files.find(RecordFile(kRecordA)); f != s.disk.files.end()) {
        EXPECT_EQ(f->second, kRecordA);
      }
      // No temporary file stays, and the manifest holds whole lines only.
      for (const std::string& name : s.disk.FilesUnder("RAW/"))
        EXPECT_EQ(name.find(".tmp"), std::string::npos);
      if (auto m = s.disk.files.find("RAW/MANIFEST.TXT"); m != s.disk.files.end()) {
        EXPECT_TRUE(m->second.empty() || m->second.back() == '\n') << m->second;
      }
      // Nothing more is reported for the sample.
      EXPECT_EQ(s.store.TieToArchive(kept, 1, "AB123"), std::nullopt);
    }
  }
}

TEST(RawStore, AFolderThatCannotBeMadeOrIsAFileIsAMessage) {
  Store s;
  s.disk.fail_at = 1;  // mkdir RAW
  s.disk.error = EACCES;
  EXPECT_EQ(s.store.Keep(kRecordA, Com1()).Failure,
            "Raw record not kept in RAW: Permission denied");

  Store file;
  file.disk.files["RAW"] = "";
  EXPECT_EQ(file.store.Keep(kRecordA, Com1()).Failure,
            "Raw record not kept in RAW: Not a directory");
}

TEST(RawStore, AFailedTieOrDiscardIsAMessageAndTheManifestStaysWhole) {
  for (bool tie : {true, false}) {
    Store s;
    const Kept kept = s.store.Keep(kRecordA, Com1());
    const std::string before = s.disk.files.at("RAW/MANIFEST.TXT");
    s.disk.fail_at = s.disk.ops + 4;  // append, size, read, write
    s.disk.partial = 10;
    const std::optional<std::string> message =
        tie ? s.store.TieToArchive(kept, 3, "AB123") : s.store.MarkDiscarded(kept);
    EXPECT_EQ(message, tie ? "Raw record not tied to its archive number: No space left on device"
                           : "Raw record not marked discarded: No space left on device");
    EXPECT_EQ(s.disk.files.at("RAW/MANIFEST.TXT"), before);
  }
}

TEST(StoredRecords, ReadsPastLinesItCannotUse) {
  MemoryFolder disk;
  const std::string d = trail::Sha256Hex("x");
  const std::string t = kTime;
  disk.files["RAW/MANIFEST.TXT"] = t + " tied sha256=" + d + " archive=4 lab=A1\n" +  //
                                   "garbage\n" +                                      //
                                   t + " tied sha256=" + d + " lab=A1\n" +            //
                                   t + " tied sha256=abc archive=5 lab=A1\n" +        //
                                   t + " tied sha256=" + d + " archive=5 lab=A2";
  const StoredRecords stored = StoredRecords::Load(disk, ".");
  ASSERT_EQ(stored.Saved().size(), 2u);
  EXPECT_EQ(stored.Saved()[1].ArchiveNumber, 5);
  EXPECT_EQ(stored.Saved()[1].KeptAt, "");
  const std::vector<std::string> problems = {
      "RAW/MANIFEST.TXT line 2: no time at the start of the line",
      "RAW/MANIFEST.TXT line 3: no archive number",
      "RAW/MANIFEST.TXT line 4: no sha256 digest",
  };
  EXPECT_EQ(stored.Problems(), problems);
}

// A tie line cut short by a crash (archive=1 of archive=12 lab=AB12) is no
// tie: it would name another sample.
TEST(StoredRecords, ATieWithoutItsLabNumberIsNoTie) {
  MemoryFolder disk;
  const std::string d = trail::Sha256Hex("x");
  const std::string t = kTime;
  disk.files["RAW/MANIFEST.TXT"] = t + " tied sha256=" + d + " archive=5 lab=A2\n" +  //
                                   t + " tied sha256=" + d + " archive=1";
  const StoredRecords stored = StoredRecords::Load(disk, ".");
  ASSERT_EQ(stored.Saved().size(), 1u);
  EXPECT_EQ(stored.Saved()[0].ArchiveNumber, 5);
  EXPECT_FALSE(stored.ByArchiveNumber(1).has_value());
  EXPECT_EQ(stored.Problems(), std::vector<std::string>{"RAW/MANIFEST.TXT line 2: no lab number"});
}

TEST(StoredRecords, AStoreNeverWrittenIsEmpty) {
  MemoryFolder disk;
  const StoredRecords stored = StoredRecords::Load(disk, "/lab");
  EXPECT_TRUE(stored.Saved().empty());
  EXPECT_EQ(stored.Check(trail::Sha256Hex("x")).Path, "/lab/RAW/" + trail::Sha256Hex("x") + ".raw");
}

// The record a short capture's analysis used. A store written before such
// records were kept names none: the received values are taken over those
// of the record kept before it; with nothing kept before, the rest read as
// 0, and a record before that cannot be read is said plainly.
TEST(StoredRecords, TheRecordAShortCaptureWasAnalysedFrom) {
  const std::string whole = "\x02" + [] {
    std::string v;
    for (int n = 1; n <= 338; ++n) v += std::to_string(n) + "\r\n";
    return v;
  }();
  const std::string short_one =
      "\x02"
      "9\r\n8\r\n7\r\n";
  const std::string t = kTime;
  const std::string w = trail::Sha256Hex(whole), s = trail::Sha256Hex(short_one);
  auto store = [&](const std::string& manifest) {
    auto disk = std::make_unique<MemoryFolder>();
    disk->files["RAW/" + w + ".raw"] = whole;
    disk->files["RAW/" + s + ".raw"] = short_one;
    disk->files["RAW/MANIFEST.TXT"] = manifest;
    return disk;
  };
  const std::string kept_whole = t + " kept sha256=" + w + " bytes=1 file=MSII.DAT\n";
  const std::string kept_short = t + " kept sha256=" + s + " bytes=1 file=MSII.DAT\n";
  const std::string tied = t + " tied sha256=" + s + " archive=2 lab=AB2\n";

  const auto carried = store(kept_whole + kept_short + tied);
  const StoredRecords after_whole = StoredRecords::Load(*carried, ".");
  const rawstore::AnalysedRecord r = after_whole.RecordAnalysed(*after_whole.ByArchiveNumber(2));
  EXPECT_EQ(r.From, rawstore::AnalysedRecord::Origin::Reconstructed);
  EXPECT_EQ(r.ValuesReceived, 3);
  state::RawRecord values{};
  ASSERT_EQ(rawdata::ScanRecord(std::string_view(r.Check.Bytes).substr(1), values).Values, 338);
  EXPECT_EQ(values[1], 9.0f);
  EXPECT_EQ(values[3], 7.0f);
  EXPECT_EQ(values[4], 4.0f);
  EXPECT_EQ(values[338], 338.0f);
  EXPECT_EQ(r.Note,
            "short: 3 of 338 values; values 4 to 338 taken from the record kept before "
            "it, RAW/" +
                w + ".raw");

  const auto first = store(kept_short + tied);
  const StoredRecords nothing_before = StoredRecords::Load(*first, ".");
  const rawstore::AnalysedRecord f =
      nothing_before.RecordAnalysed(*nothing_before.ByArchiveNumber(2));
  EXPECT_EQ(f.From, rawstore::AnalysedRecord::Origin::Received);
  EXPECT_EQ(f.Check.Bytes, short_one);
  EXPECT_EQ(f.Note,
            "short: 3 of 338 values; values 4 to 338 read as 0: no record was kept before it");

  const auto lost = store(kept_whole + kept_short + tied);
  lost->files.erase("RAW/" + w + ".raw");
  const StoredRecords before_lost = StoredRecords::Load(*lost, ".");
  const rawstore::AnalysedRecord l = before_lost.RecordAnalysed(*before_lost.ByArchiveNumber(2));
  EXPECT_EQ(l.From, rawstore::AnalysedRecord::Origin::Received);
  EXPECT_NE(l.Note.find("were carried from the sample before, and the record kept before it"),
            std::string::npos)
      << l.Note;

  // A store that keeps the record used names it on the kept line.
  MemoryFolder disk;
  RawStore writer(disk, ".", true, [] { return std::string(kTime); });
  const Kept k = writer.Keep(short_one, trail::FileSource("MSII.DAT"), whole);
  writer.TieToArchive(k, 1, "AB1");
  const StoredRecords kept = StoredRecords::Load(disk, ".");
  const rawstore::AnalysedRecord used = kept.RecordAnalysed(*kept.ByArchiveNumber(1));
  EXPECT_EQ(used.From, rawstore::AnalysedRecord::Origin::Kept);
  EXPECT_EQ(used.Check.State, RecordState::Intact);
  EXPECT_EQ(used.Check.Bytes, whole);
}

// A manifest of blank lines: the first are named, the rest counted.
TEST(StoredRecords, NamesTheFirstUnreadableLinesAndCountsTheRest) {
  MemoryFolder disk;
  disk.files["RAW/MANIFEST.TXT"] = std::string(1000, '\n');
  const StoredRecords stored = StoredRecords::Load(disk, ".");
  ASSERT_EQ(stored.Problems().size(), StoredRecords::kMaxNamedProblems);
  EXPECT_EQ(stored.Problems()[0], "RAW/MANIFEST.TXT line 1: no time at the start of the line");
  EXPECT_EQ(stored.MoreProblems(), 1000 - static_cast<long>(StoredRecords::kMaxNamedProblems));
}

}  // namespace

// Records from two sources in turn, one of them received again later: each
// kept line keeps its own source and time, a tie takes the kept line of its
// record that came before it, and a later tie of the same archive number
// is the one found.
TEST(StoredRecords, EachLineKeepsItsOwnSourceAndTheTieItsKeptLine) {
  MemoryFolder disk;
  const std::string a = trail::Sha256Hex(kRecordA), b = trail::Sha256Hex(kRecordB);
  const std::string com1 = " bytes=18 port=COM1 device=/dev/ttyS0 line=\"9600 8N1\"\n";
  disk.files["RAW/MANIFEST.TXT"] =
      "2025-03-07T10:00:00+01:00 kept sha256=" + a + " bytes=30 file=ONE.DAT\n" +
      "2025-03-07T10:01:00+01:00 kept sha256=" + b + com1 +
      "2025-03-07T10:02:00+01:00 tied sha256=" + a + " archive=1 lab=A1\n" +
      "2025-03-07T10:03:00+01:00 kept sha256=" + a + " bytes=30 file=TWO.DAT analysed=" + b + "\n" +
      "2025-03-07T10:04:00+01:00 tied sha256=" + b + " archive=2 lab=B2\n" +
      "2025-03-07T10:05:00+01:00 tied sha256=" + a + " archive=1 lab=A3\n";
  const StoredRecords stored = StoredRecords::Load(disk, ".");
  EXPECT_TRUE(stored.Problems().empty());

  const std::vector<rawstore::KeptRecord> kept = stored.Kept();
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[0].Source.File, "ONE.DAT");
  EXPECT_EQ(kept[1].Source.Port, "COM1");
  EXPECT_EQ(kept[1].Source.File, "");
  EXPECT_EQ(kept[2].Source.File, "TWO.DAT");
  EXPECT_EQ(kept[2].Digest, a);
  EXPECT_EQ(kept[2].KeptAt, "2025-03-07T10:03:00+01:00");

  const std::vector<rawstore::StoredRecord> saved = stored.Saved();
  ASSERT_EQ(saved.size(), 3u);
  // The first tie of A came before its second kept line.
  EXPECT_EQ(saved[0].KeptAt, "2025-03-07T10:00:00+01:00");
  EXPECT_EQ(saved[0].Source.File, "ONE.DAT");
  EXPECT_EQ(saved[0].Analysed, "");
  EXPECT_EQ(saved[0].KeptBefore, "");
  EXPECT_EQ(saved[1].Digest, b);
  EXPECT_EQ(saved[1].KeptBefore, a);
  EXPECT_EQ(saved[1].Source.Device, "/dev/ttyS0");

  const std::optional<rawstore::StoredRecord> one = stored.ByArchiveNumber(1);
  ASSERT_TRUE(one.has_value());
  EXPECT_EQ(one->LabNumber, "A3");
  EXPECT_EQ(one->TiedAt, "2025-03-07T10:05:00+01:00");
  EXPECT_EQ(one->KeptAt, "2025-03-07T10:03:00+01:00");
  EXPECT_EQ(one->Source.File, "TWO.DAT");
  EXPECT_EQ(one->Analysed, b);
  EXPECT_EQ(one->KeptBefore, b);
  EXPECT_EQ(stored.ByLabNumber("A1").size(), 1u);
}
