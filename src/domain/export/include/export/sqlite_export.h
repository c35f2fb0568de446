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
#pragma once

#include <memory>
#include <string>

#include "export/sample_rows.h"

struct sqlite3;

namespace exporter {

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
  // Makes the export durable; after it, Add may not be called.
  void Commit();

 private:
  void Exec(const char* sql);
  bool HasColumn(const char* table, const char* column);
  bool HasSamples();
  void AddClassesAndStatistics(long long id, const archive::SampleValues& s);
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
