// Archived samples into an SQLite database: a `samples` table and a
// `classes` table (schema in the README). The natural key of a sample is
// its 254-byte archive record, kept in samples.record: the record holds
// everything the archive knows of the sample, so the same sample exported
// again, from the same folder or from a copy of it, is recognised and not
// added twice, while any two samples that differ in anything stay two rows.
// All that one export adds goes in one transaction. classes.recovered is
// 1 for a percentage recovered as below 0.1 % (stored as 0), 0 otherwise.
// A database made before that column existed (user_version 1) gets it, and
// the classes and statistics of the samples it holds are made again from
// their records, so that none keeps a percentage read the old way.
// Merged samples (two tubes' runs merged into one distribution) go in
// tables of their own, merged_samples, merged_classes and
// merged_statistics, the last two in the shape of classes and statistics;
// a merged sample's natural key is the content of the file it was read from.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "export/sample_rows.h"
#include "statistics/statistics_columns.h"

struct sqlite3;
struct sqlite3_stmt;

namespace exporter {

// A merged sample as the database keeps it.
struct MergedRows {
  std::string Content;  // the bytes of the file it was read from: its natural key
  std::string File;     // as given
  std::string Name;     // "merge of FINE and COARSE"
  // Its two sources, where its name tells them apart.
  std::optional<std::string> Fine, Coarse;
  struct Class {
    std::string LowerText;  // the lower edge as the merged file has it
    double LowerUm = 0;
    double Percent = 0;  // volume %
    std::string PercentText;
  };
  std::vector<Class> Classes;
  std::vector<statistics::Column> Statistics;
};

class SqliteExport {
 public:
  // Opens (creating) the database and its tables, and begins the
  // transaction. Throws std::runtime_error naming the file and SQLite's
  // message.
  explicit SqliteExport(const std::string& path);
  // Rolls back what was not committed.
  ~SqliteExport();
  SqliteExport(const SqliteExport&) = delete;
  SqliteExport& operator=(const SqliteExport&) = delete;

  // Adds the sample and its classes unless its record is there already;
  // true when it was added.
  bool Add(const ArchivedSample& s);
  // Adds the merged sample, its classes and statistics unless a merged
  // sample of the same content is there already; true when it was added.
  bool AddMerged(const MergedRows& m);
  // Makes the export durable; after it, Add may not be called.
  void Commit();

 private:
  void Exec(const char* sql);
  bool HasColumn(const char* table, const char* column);
  bool HasSamples();
  void AddClassesAndStatistics(long long id, const archive::SampleValues& s);
  void AddStatistics(sqlite3_stmt* st, long long id, const std::vector<statistics::Column>& names,
                     const std::vector<statistics::ColumnValue>& values);
  void ReadRecordsAgain();
  [[noreturn]] void Fail(const std::string& what);

  std::string path_;
  sqlite3* db_ = nullptr;
  struct Statements;
  std::unique_ptr<Statements> st_;
  bool open_transaction_ = false;
  bool had_samples_ = false;  // the database held samples when it was opened
};

}  // namespace exporter
