// The export formats and the tools' handling of archives they cannot fully
// read. The whole path from a save at the terminal to each export is in
// tests/tmux/archive_tools_tmux_test.cpp.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include "archive/reader.h"
#include "export/sample_rows.h"
#include "export/sample_statistics.h"
#include "export/sqlite_export.h"
#include "samples.h"
#include "support/tmux_session.h"
#include "tables/csv.h"

namespace {

TEST(Csv, QuotesOnlyWhatMustBeQuoted) {
  // A comma, a quote, a line feed or a carriage return puts the field in quotes, and a quote
  // inside is doubled. Spaces at the ends are kept and need no quotes.
  const struct {
    std::string text, field;
  } cases[] = {
      {"CORE 12", "CORE 12"},
      {"", ""},
      {"CR-42, leg 2", "\"CR-42, leg 2\""},
      {"the \"A\" core", "\"the \"\"A\"\" core\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\r", "\"cr\r\""},
      {" padded ", " padded "},
  };
  for (const auto& c : cases) EXPECT_EQ(tables::CsvField(c.text), c.field) << c.text;
  // The empty last field still gets its comma before it, and the record ends in CR LF.
  EXPECT_EQ(tables::CsvRecord({"a", "b,c", ""}), "a,\"b,c\",\r\n");
}

// A text cell that a spreadsheet would take for a formula gets a quote
// before it (inside the field's quotes when it has them); a number cell is
// never touched, whatever it begins with.
TEST(Csv, ATextThatWouldBeAFormulaIsWrittenAsText) {
  using tables::CellKind;
  // The first character decides: = + - @, a tab or a carriage return. " =b" begins with a space
  // and stays as it is. The added quote goes in before the field's own quotes, so "=a,b" becomes
  // "'=a,b" with the double quotes outside.
  const struct {
    std::string value;
    CellKind kind;
    std::string field;
  } cases[] = {
      {"=HYPERLINK(\"x\")", CellKind::Text, "\"'=HYPERLINK(\"\"x\"\")\""},
      {"+1+cmd|x!A0", CellKind::Text, "'+1+cmd|x!A0"},
      {"-2+3", CellKind::Text, "'-2+3"},
      {"@SUM(1+1)", CellKind::Text, "'@SUM(1+1)"},
      {"\tTAB", CellKind::Text, "'\tTAB"},
      {"\rCR", CellKind::Text, "\"'\rCR\""},
      {"=a,b", CellKind::Text, "\"'=a,b\""},
      {"a=b", CellKind::Text, "a=b"},
      {" =b", CellKind::Text, " =b"},
      {"", CellKind::Text, ""},
      {"-0.5", CellKind::Number, "-0.5"},
      {"+1E5", CellKind::Number, "+1E5"},
      {"-12", CellKind::Number, "-12"},
  };
  for (const auto& c : cases) EXPECT_EQ(tables::CsvField(c.value, c.kind), c.field) << c.value;
  // The same "-" at the start is guarded in the text cell and left alone in the number cell. A
  // cell made from {} is an empty field.
  EXPECT_EQ(tables::CsvRecord(
                std::vector<tables::Cell>{tables::TextCell("-x"), tables::NumberCell("-1.5"), {}}),
            "'-x,-1.5,\r\n");
}

// Makes an archive of k samples and reads the last. Records are 254 bytes and k counts from 1, so
// sample 2 is at bytes 254 to 507.
archive::SampleValues Sample(int k) {
  const archive_test::Files f = archive_test::MakeArchive(k);
  return archive::ReadSample(k, f.Records.substr(254 * (k - 1), 254));
}

TEST(SampleRows, WideAndLongFormsHoldTheArchivedTextsInUtf8) {
  const exporter::ArchivedSample a{"bench 2", Sample(2)};  // 30 micron tube: 14 classes
  const std::vector<tables::Cell> wide = exporter::WideRow(a);
  // Header and row are built apart, so equal lengths are what keeps the values under their names;
  // the indexes below rely on it too.
  ASSERT_EQ(wide.size(), exporter::WideHeader().size());
  EXPECT_EQ(wide[0], "bench 2");
  EXPECT_EQ(wide[2], "AB2");
  EXPECT_EQ(wide[3], "30");
  EXPECT_EQ(wide[4], "CORE 2 \u00e9T\u00c9");  // CP437 0x82 and 0x90
  EXPECT_EQ(wide[9], "2001-02-03");
  EXPECT_EQ(wide[11], ".63");  // the archived text, not re-formatted
  // From column 11 on the classes stand in pairs, boundary and percentage. The 14th boundary is at
  // 11 + 2 * 13 = 37, and column 39 would be that of a 15th, which this tube does not report.
  EXPECT_EQ(wide[11 + 2 * 13], "12.7");
  EXPECT_EQ(wide[11 + 2 * 14], "");  // rows beyond the reported classes are empty
  const auto rows = exporter::LongRows(a);
  ASSERT_EQ(rows.size(), 14u);
  // Rows count from 1, but the classes of this tube begin at 3, so row 14 is class 16.
  EXPECT_EQ(rows[0][11], "1");  // row
  EXPECT_EQ(rows[0][12], "3");  // TA II class
  EXPECT_EQ(rows[13][12], "16");
  EXPECT_EQ(rows[13][13], "12.7");
}

TEST(SampleRows, APercentageThatIsNotADecimalIsNullWithItsText) {
  // Class 1 starts at byte 110 and its percentage 5 bytes on. "1.5E" begins like a number but is
  // not a whole one, so the value must be null and not 1.5.
  std::string record = archive_test::RecordWith(1, 110 + 5, "1.5E");
  exporter::ArchivedSample a{".", archive::ReadSample(1, record)};
  const std::string json = exporter::JsonLine(a);
  EXPECT_NE(json.find("\"volume_pct\":null,\"volume_pct_text\":\"1.5E\""), std::string::npos)
      << json;
}

// Looks into an exported database with plain SQL, apart from the exporter's own code. It closes
// its handle when it goes, so it must not be copied.
struct Db {
  explicit Db(const std::string& path) { sqlite3_open(path.c_str(), &db); }
  ~Db() { sqlite3_close(db); }
  long long Count(const char* sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    // Gives -1 when there is no row, and also when the SQL was not accepted: then `st` is still
    // null and sqlite3_step returns an error. A broken query is thus never taken for a count of 0.
    long long n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_finalize(st);
    return n;
  }
  std::string Text(const char* sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    const unsigned char* t = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_text(st, 0) : nullptr;
    // Copied before sqlite3_finalize, which frees the text SQLite handed out. A NULL value and a
    // missing row both give "(none)".
    std::string text = t ? reinterpret_cast<const char*>(t) : "(none)";
    sqlite3_finalize(st);
    return text;
  }
  sqlite3* db = nullptr;
};

// Class group j (1..16) of a record: its boundary, and its volume % 5 on.
std::size_t ClassAt(std::size_t j) { return 110 + 9 * (j - 1); }

// std::monostate stands for "no value". An empty list would pass as well, so the test below checks
// the number of columns first.
bool AllEmpty(const std::vector<statistics::Column>& columns) {
  return std::all_of(columns.begin(), columns.end(), [](const statistics::Column& c) {
    return std::holds_alternative<std::monostate>(c.Value);
  });
}

// A class table that does not read whole gives no statistics at all, not
// those of the classes before the damage (renormalised to 100 %).
TEST(SampleStatistics, AClassTableThatDoesNotReadWholeGivesNone) {
  // Sample 1: the 200 micron tube, 12 classes; sample 2: 30 microns, 14.
  const struct {
    int sample;
    // Counted from 0 in the record: class 7 begins at 110 + 9 * 6 = 164 and its percentage at 169.
    // Class 16 begins at 245 and ends with the record at 254.
    std::size_t offset;
    std::string bytes;
    // The first class that does not read, counted from 1; an intact table gives 0. Classes past
    // those the tube reports count too: sample 1 has 12, yet damage in class 13 or 14 is enough.
    std::size_t unreadable;
  } cases[] = {
      {1, ClassAt(3), "#", 3},         // a boundary: the reported classes end at 2
      {1, ClassAt(7), "#", 7},         // ... at 6
      {2, ClassAt(7), "1#", 7},        //
      {1, ClassAt(7), "0    ", 7},     // a boundary read as 0, its class holding 7.125 %
      {1, ClassAt(7) + 5, "7x12", 7},  // a percentage
      {1, ClassAt(14), "4.0", 14},     // past the tube's classes, which hold 0
      {1, ClassAt(13) + 5, "1.5", 13}, {2, ClassAt(16) + 5, "#", 16},
  };
  for (const auto& c : cases) {
    const archive::SampleValues s =
        archive::ReadSample(c.sample, archive_test::RecordWith(c.sample, c.offset, c.bytes));
    EXPECT_EQ(archive::ArchivedClassTable(s).Unreadable, c.unreadable) << c.offset;
    const std::vector<statistics::Column> columns = exporter::SampleStatistics(s);
    ASSERT_EQ(columns.size(), exporter::StatisticsHeader().size());
    // The names stay even when there are no values, so a damaged sample does not shift the columns
    // of a table.
    for (std::size_t i = 0; i < columns.size(); ++i)
      EXPECT_EQ(columns[i].Name, exporter::StatisticsHeader()[i]);
    EXPECT_TRUE(AllEmpty(columns)) << c.offset << " '" << c.bytes << "'";
  }
  // The counterpart: the same two samples undamaged do have statistics, so the empty columns above
  // come from the damage.
  for (int k : {1, 2}) {
    const archive::SampleValues intact = Sample(k);
    EXPECT_EQ(archive::ArchivedClassTable(intact).Unreadable, 0u);
    EXPECT_FALSE(AllEmpty(exporter::SampleStatistics(intact)));
  }
}

// The same record damaged in class 3 and in class 7, through every format.
TEST(SampleStatistics, EveryFormatLeavesTheStatisticsOfADamagedTableEmpty) {
  support::TempDir dir;
  {
    // In a block of its own, so that the exporter has closed the database before it is opened
    // again for the checks.
    exporter::SqliteExport db(dir.File("lab.db"));
    for (std::size_t j : {3u, 7u}) {
      const exporter::ArchivedSample a{
          "bench", archive::ReadSample(1, archive_test::RecordWith(1, ClassAt(j), "#"))};
      const std::vector<tables::Cell> wide = exporter::WideRow(a);
      // The statistics are the last columns of the wide row, so their start is counted back from
      // its end.
      const std::size_t first = wide.size() - exporter::StatisticsHeader().size();
      EXPECT_EQ(exporter::WideHeader()[first], exporter::StatisticsHeader().front());
      for (std::size_t i = first; i < wide.size(); ++i)
        EXPECT_EQ(wide[i], "") << "class " << j << ": " << exporter::WideHeader()[i];
      const std::string json = exporter::JsonLine(a);
      EXPECT_NE(json.find(R"("statistics":{"basis":null,)"), std::string::npos) << json;
      EXPECT_NE(json.find(R"("d50_um":null,)"), std::string::npos) << json;
      // The damage keeps a sample from having statistics, not from being exported. The two records
      // differ in their bytes, so the second is not taken for a repeat of the first.
      EXPECT_TRUE(db.Add(a));
    }
    db.Commit();
  }
  Db check(dir.File("lab.db"));
  // Both samples have a row for each statistic, and it is the value in it that is NULL; the rows
  // are not left out.
  EXPECT_EQ(check.Count("SELECT count(*) FROM statistics"),
            2 * static_cast<long long>(exporter::StatisticsHeader().size()));
  EXPECT_EQ(check.Count("SELECT count(*) FROM statistics WHERE value IS NOT NULL "
                        "OR term IS NOT NULL"),
            0);
}

// A damaged record's class texts are code page 437, like its other texts.
TEST(SampleRows, ClassTextsLeaveInUtf8) {
  // Class 4 of sample 1: CP437 0x9B and 0x01, a backslash and a quote.
  const exporter::ArchivedSample a{
      ".", archive::ReadSample(1, archive_test::RecordWith(1, ClassAt(4) + 5, "\x9b\x01\\\""))};
  const std::string pct = "\u00a2\u263a\\\"";
  // Column 11 + 2 * 3 + 1 = 18 is the percentage of the fourth class; in the long form the same
  // text is in row index 3, column 14.
  EXPECT_EQ(exporter::WideRow(a)[11 + 2 * 3 + 1], pct);
  const auto rows = exporter::LongRows(a);
  ASSERT_EQ(rows.size(), 12u);
  EXPECT_EQ(rows[3][14], pct);
  const std::string json = exporter::JsonLine(a);
  // JSON needs a backslash before both the backslash and the quote, and C++ doubles them again in
  // this literal. The CSV cells and the database hold the text without such escapes.
  EXPECT_NE(json.find("\"volume_pct_text\":\"\u00a2\u263a\\\\\\\"\""), std::string::npos) << json;
  support::TempDir dir;
  {
    exporter::SqliteExport db(dir.File("lab.db"));
    ASSERT_TRUE(db.Add(a));
    db.Commit();
  }
  Db check(dir.File("lab.db"));
  EXPECT_EQ(check.Text("SELECT volume_pct_text FROM classes WHERE row = 4"), pct);
  EXPECT_EQ(check.Text("SELECT lower_um_text FROM classes WHERE row = 4"), "8");
}

TEST(SqliteExport, AddsEachRecordOnceAndNothingUncommitted) {
  support::TempDir dir;
  const std::string path = dir.File("lab.db");
  {
    exporter::SqliteExport db(path);
    EXPECT_TRUE(db.Add({"a", Sample(1)}));
    EXPECT_TRUE(db.Add({"a", Sample(2)}));
    // The bytes of the record decide, not the folder, so a copy of an archive adds nothing. The
    // folder stays the one it was first added from, as the count for 'b' shows below.
    EXPECT_FALSE(db.Add({"b", Sample(1)}));  // the same record from another folder
    db.Commit();
  }
  {
    exporter::SqliteExport db(path);
    EXPECT_FALSE(db.Add({"a", Sample(2)}));
    // Add says true because the record is new inside this transaction. Leaving the block without
    // Commit drops it, so the counts below still see two samples.
    EXPECT_TRUE(db.Add({"a", Sample(3)}));
    // Not committed: an export that fails half-way adds nothing.
  }
  Db check(path);
  EXPECT_EQ(check.Count("SELECT count(*) FROM samples"), 2);
  // 12 classes for the 200 micron tube of sample 1 and 14 for the 30 micron tube of sample 2. In
  // sample 1 the classes begin at 3, so row 12 is class 14.
  EXPECT_EQ(check.Count("SELECT count(*) FROM classes"), 12 + 14);
  EXPECT_EQ(check.Count("SELECT count(*) FROM samples WHERE folder = 'b'"), 0);
  EXPECT_EQ(check.Count("SELECT class FROM classes JOIN samples ON sample = id "
                        "WHERE archive_number = 1 AND row = 12"),
            14);
}

// A database made before classes.recovered existed gets the column, and
// the samples it held are read again from their records: an old-rule
// sample exported then as 4.62 % is now 0 and recovered.
TEST(SqliteExport, ADatabaseOfTheFirstSchemaGetsTheRecoveredColumn) {
  support::TempDir dir;
  const std::string path = dir.File("lab.db");
  {
    Db old(path);
    // The tables are made by hand, not by the exporter, which would write today's schema. The
    // user_version of 1 and the missing `recovered` column are what the exporter finds when it
    // opens the file.
    ASSERT_EQ(sqlite3_exec(old.db,
                           "CREATE TABLE samples (id INTEGER PRIMARY KEY, record BLOB NOT NULL "
                           "UNIQUE, folder TEXT NOT NULL, archive_number INTEGER NOT NULL, "
                           "lab_number TEXT NOT NULL, tube_um INTEGER, sample_id TEXT NOT NULL, "
                           "project_id TEXT NOT NULL, cruise_id TEXT NOT NULL, requested_by TEXT "
                           "NOT NULL, operator TEXT NOT NULL, date TEXT, time TEXT, date_stored "
                           "TEXT NOT NULL, time_stored TEXT NOT NULL);"
                           "CREATE TABLE classes (sample INTEGER NOT NULL REFERENCES samples (id), "
                           "row INTEGER NOT NULL, class INTEGER, lower_um REAL, lower_um_text TEXT "
                           "NOT NULL, volume_pct REAL, volume_pct_text TEXT NOT NULL, PRIMARY KEY "
                           "(sample, row)) WITHOUT ROWID;"
                           "PRAGMA user_version = 1;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const std::string record =
        archive_test::OldRuleRecord(archive_test::WithPercentages(1, archive_test::kTinyClasses));
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(old.db,
                       "INSERT INTO samples VALUES (1, ?1, 'a', 1, 'AB1', 200, '', '', '', '', '', "
                       "NULL, NULL, '', ''); ",
                       -1, &st, nullptr);
    // Bound as a blob with its length, since the record is raw bytes and not text. The upgrade
    // reads the classes again from this column, so it has to be a real record, unlike the empty
    // texts beside it.
    sqlite3_bind_blob(st, 1, record.data(), static_cast<int>(record.size()), SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
    // Just one class row, with the old 4.62, and a statistics table without rows: whatever else
    // the checks below find for sample 1 was worked out again from its record.
    ASSERT_EQ(sqlite3_exec(old.db,
                           "INSERT INTO classes VALUES (1, 1, 3, 4, '4', 4.62, '4.62');"
                           "CREATE TABLE statistics (sample INTEGER NOT NULL, name TEXT NOT NULL, "
                           "unit TEXT NOT NULL, value REAL, term TEXT, PRIMARY KEY (sample, name)) "
                           "WITHOUT ROWID;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
  }
  {
    exporter::SqliteExport db(path);
    // A sample added after the upgrade, for comparison: its rows show what the sample from the old
    // database should have as well.
    EXPECT_TRUE(db.Add({"b", Sample(2)}));
    db.Commit();
  }
  Db check(path);
  EXPECT_EQ(check.Count("SELECT count(*) FROM classes WHERE recovered IS NULL"), 0);
  // Rows 1, 2 and 12 are the recovered ones, now 0. Row 1 is the one that held 4.62, so the old
  // row was replaced and not merely given a new column.
  EXPECT_EQ(check.Text("SELECT group_concat(row, ' ') FROM classes WHERE sample = 1 AND "
                       "recovered = 1 AND volume_pct = 0"),
            "1 2 12");
  EXPECT_EQ(check.Count("SELECT count(*) FROM classes WHERE sample = 1"), 12);
  // Of the 12 classes of sample 1 three are recovered, which leaves 9; the 14 of sample 2 are as
  // they were archived.
  EXPECT_EQ(check.Count("SELECT count(*) FROM classes WHERE recovered = 0"), 9 + 14);
  // The old sample had no statistics at all; now it has as many values as the new one.
  EXPECT_EQ(check.Count("SELECT count(*) FROM statistics WHERE sample = 1 AND value IS NOT NULL"),
            check.Count("SELECT count(*) FROM statistics WHERE sample = 2 AND value IS NOT NULL"));
  EXPECT_EQ(check.Count("PRAGMA user_version"), 3);
}

TEST(SqliteExport, AFileThatIsNotADatabaseIsNamed) {
  support::TempDir dir;
  dir.Write("notes.db", "these are notes, not a database\n");
  try {
    exporter::SqliteExport db(dir.File("notes.db"));
    // Does not leave the test, unlike FAIL, so the check below that the file kept its bytes is
    // made in either case.
    ADD_FAILURE() << "opened";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("notes.db: "), std::string::npos) << e.what();
  }
  EXPECT_EQ(dir.Read("notes.db"), "these are notes, not a database\n");
}

struct ToolRun {
  int status;
  std::string out, err;
};
ToolRun Tool(const support::TempDir& dir, const std::string& args) {
  // With /dev/null as its input the tool cannot wait at the terminal. Both output files land in
  // the archive's folder, as the shell changes to it first.
  const std::string cmd = "cd '" + dir.Path() + "' && '" + support::ProgramPath() + "' " + args +
                          " </dev/null >out.txt 2>err.txt";
  const int s = std::system(cmd.c_str());
  return {WIFEXITED(s) ? WEXITSTATUS(s) : -1, dir.Read("out.txt").value_or(""),
          dir.Read("err.txt").value_or("")};
}

// A damaged archive: what can be read is listed and exported, each damage
// is named on stderr, the status says a problem was found, nothing written.
TEST(ArchiveTools, ReadWhatCanBeReadAndNameTheDamage) {
  support::TempDir dir;
  archive_test::Files f = archive_test::MakeArchive(3);
  // 254 skips the first record and 94 is where the date stands in the second. The new text is as
  // long as the old, so record 3 stays in its place.
  f.Records.replace(254 + 94, 8, "13322001");  // sample 2: month 13
  dir.Write("CLTR.NDX", f.Index);
  dir.Write("CLTR.DAT", f.Records);
  const ToolRun list = Tool(dir, "list");
  EXPECT_EQ(list.status, 1);
  EXPECT_NE(list.out.find("    3  AB3"), std::string::npos) << list.out;
  EXPECT_NE(list.err.find("granulog: .: CLTR.DAT record 2 (sample 2), date: "), std::string::npos)
      << list.err;
  const ToolRun csv = Tool(dir, "export --format csv -o all.csv");
  EXPECT_EQ(csv.status, 1);
  const std::string exported = dir.Read("all.csv").value_or("");
  // The header and three samples: the one with the bad date is exported too, and the damage shows
  // in the status and on standard error.
  EXPECT_EQ(std::count(exported.begin(), exported.end(), '\n'), 4);
  EXPECT_EQ(dir.Read("CLTR.NDX"), f.Index);
  EXPECT_EQ(dir.Read("CLTR.DAT"), f.Records);
}

TEST(ArchiveTools, UsageErrorsAndMissingArchives) {
  support::TempDir dir;
  // Status 1 is for a command that was understood but found no archive, 2 for a wrong command
  // line. `err` may stand anywhere in the error text.
  const struct {
    std::string args;
    int status;
    std::string err;
  } cases[] = {
      {"list", 1, "granulog: .: no archive here"},
      {"list --folder nowhere", 1, "granulog: nowhere: no archive here"},
      {"list --since yesterday", 2, "'yesterday' is not a date"},
      {"show", 2, "SAMPLE is required"},
      {"export", 2, "--format is required"},
      {"export --format xml", 2, "xml"},
      {"export --format sqlite", 2, "--format sqlite needs -o FILE"},
      {"export --format json --long", 2, "--long goes with --format csv"},
      {"export --format csv -o cltr.ndx", 2, "the archive is never written"},
  };
  for (const auto& c : cases) {
    const ToolRun r = Tool(dir, c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << "\n" << r.err;
  }
  // The name was given in small letters and still counted as the archive's index. It was refused
  // before the file was opened for writing, so not even an empty one is left.
  EXPECT_FALSE(dir.Read("cltr.ndx"));
  EXPECT_EQ(Tool(dir, "help export").status, 0);
}

}  // namespace
