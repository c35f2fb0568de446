#include "export/sqlite_export.h"

#include <sqlite3.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "export/sample_statistics.h"
#include "export/sample_text.h"

namespace exporter {
namespace {

constexpr const char* kSamplesTable = R"sql(
CREATE TABLE IF NOT EXISTS samples (
  id             INTEGER PRIMARY KEY,
  record         BLOB NOT NULL UNIQUE,
  folder         TEXT NOT NULL,
  archive_number INTEGER NOT NULL,
  lab_number     TEXT NOT NULL,
  tube_um        INTEGER,
  sample_id      TEXT NOT NULL,
  project_id     TEXT NOT NULL,
  cruise_id      TEXT NOT NULL,
  requested_by   TEXT NOT NULL,
  operator       TEXT NOT NULL,
  date           TEXT,
  time           TEXT,
  date_stored    TEXT NOT NULL,
  time_stored    TEXT NOT NULL
);)sql";

// A merged sample is known by the content of the file it was read from.
constexpr const char* kMergedSamplesTable = R"sql(
CREATE TABLE IF NOT EXISTS merged_samples (
  id      INTEGER PRIMARY KEY,
  content BLOB NOT NULL UNIQUE,
  file    TEXT NOT NULL,
  name    TEXT NOT NULL,
  fine    TEXT,
  coarse  TEXT
);)sql";

// The classes and the statistics of the samples of `owner`, "samples" or
// "merged_samples", in tables named with `prefix`: both kinds of sample
// have them in one shape.
std::string ClassAndStatisticsTables(const std::string& prefix, const std::string& owner) {
  return "\nCREATE TABLE IF NOT EXISTS " + prefix +
         "classes (\n"
         "  sample          INTEGER NOT NULL REFERENCES " +
         owner +
         " (id),\n"
         "  row             INTEGER NOT NULL,\n"
         "  class           INTEGER,\n"
         "  lower_um        REAL,\n"
         "  lower_um_text   TEXT NOT NULL,\n"
         "  volume_pct      REAL,\n"
         "  volume_pct_text TEXT NOT NULL,\n"
         "  recovered       INTEGER,\n"
         "  PRIMARY KEY (sample, row)\n"
         ") WITHOUT ROWID;\n"
         "CREATE TABLE IF NOT EXISTS " +
         prefix +
         "statistics (\n"
         "  sample INTEGER NOT NULL REFERENCES " +
         owner +
         " (id),\n"
         "  name   TEXT NOT NULL,\n"
         "  unit   TEXT NOT NULL,\n"
         "  value  REAL,\n"
         "  term   TEXT,\n"
         "  PRIMARY KEY (sample, name)\n"
         ") WITHOUT ROWID;";
}

std::string Schema() {
  return kSamplesTable + ClassAndStatisticsTables("", "samples") + kMergedSamplesTable +
         ClassAndStatisticsTables("merged_", "merged_samples") + "\nPRAGMA user_version = 3;\n";
}

// Made after the rows are in, in the same transaction: one sort instead of
// an index updated row by row (a database that has them already keeps them
// up to date as it goes).
constexpr const char* kIndexes = R"sql(
CREATE INDEX IF NOT EXISTS samples_by_lab_number ON samples (lab_number);
CREATE INDEX IF NOT EXISTS samples_by_date ON samples (date, time);
CREATE INDEX IF NOT EXISTS classes_by_lower_um ON classes (lower_um);
)sql";

// A database made before classes.recovered existed gets the column, and
// the classes and statistics of every sample in it are made again from the
// record it keeps.
constexpr const char* kRecoveredColumn = "ALTER TABLE classes ADD COLUMN recovered INTEGER";

// A prepared statement, finalised with its owner.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db));
  }
  ~Statement() { sqlite3_finalize(st_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return st_; }

 private:
  sqlite3_stmt* st_ = nullptr;
};

void BindText(sqlite3_stmt* st, int i, const std::string& text) {
  sqlite3_bind_text(st, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}
// A text that outlives the statement's next step: bound without a copy.
void BindKeptText(sqlite3_stmt* st, int i, const std::string& text) {
  sqlite3_bind_text(st, i, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}
void BindTextOrNull(sqlite3_stmt* st, int i, const std::string& text) {
  if (text.empty()) {
    sqlite3_bind_null(st, i);
  } else {
    BindText(st, i, text);
  }
}
void BindNumber(sqlite3_stmt* st, int i, const archive::ArchivedNumber& n) {
  if (n.Value) {
    sqlite3_bind_double(st, i, *n.Value);
  } else {
    sqlite3_bind_null(st, i);
  }
}

// "INSERT INTO ... VALUES (?, ?), (?, ?)": `rows` rows of `columns`
// parameters in one statement, bound in order (row r, column c is
// parameter r * columns + c + 1), so that a sample's rows are one step.
std::string ManyRows(const char* insert, std::size_t columns, std::size_t rows) {
  std::string row = "(?";
  for (std::size_t c = 1; c < columns; ++c) row += ", ?";
  row += ')';
  std::string sql = std::string(insert) + " VALUES ";
  for (std::size_t r = 0; r < rows; ++r) sql += (r > 0 ? ", " : "") + row;
  return sql;
}

constexpr const char* kInsertClasses =
    "INSERT INTO classes (sample, row, class, lower_um, lower_um_text, volume_pct,"
    " volume_pct_text, recovered)";
constexpr int kClassColumns = 8;
constexpr const char* kInsertStatistics =
    "INSERT INTO statistics (sample, name, unit, value, term)";
constexpr int kStatisticColumns = 5;
constexpr const char* kInsertMergedClasses =
    "INSERT INTO merged_classes (sample, row, class, lower_um, lower_um_text, volume_pct,"
    " volume_pct_text, recovered)";
constexpr const char* kInsertMergedStatistics =
    "INSERT INTO merged_statistics (sample, name, unit, value, term)";

}  // namespace

struct SqliteExport::Statements {
  Statements(sqlite3* db)
      : db_(db),
        insert_sample(db,
                      "INSERT OR IGNORE INTO samples (record, folder, archive_number, lab_number,"
                      " tube_um, sample_id, project_id, cruise_id, requested_by, operator, date,"
                      " time, date_stored, time_stored)"
                      " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)"),
        find_sample(db, "SELECT 1 FROM samples WHERE record = ?1"),
        insert_statistics(db, ManyRows(kInsertStatistics, kStatisticColumns,
                                       statistics::NotComputedColumns().size())
                                  .c_str()) {}
  // The statement that inserts that many rows of `columns`, made when first
  // needed.
  sqlite3_stmt* InsertMany(const char* insert, int columns, std::size_t rows) {
    std::unique_ptr<Statement>& st = insert_many[{insert, rows}];
    if (!st)
      st = std::make_unique<Statement>(
          db_, ManyRows(insert, static_cast<std::size_t>(columns), rows).c_str());
    return st->get();
  }
  sqlite3* db_;
  Statement insert_sample;
  Statement find_sample;
  std::map<std::pair<const char*, std::size_t>, std::unique_ptr<Statement>> insert_many;
  Statement insert_statistics;
  std::unique_ptr<Statement> insert_merged;  // made at the first merged sample
};

SqliteExport::SqliteExport(const std::string& path) : path_(path) {
  if (sqlite3_open_v2(path.c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    const std::string what = db_ ? sqlite3_errmsg(db_) : "cannot open";
    sqlite3_close(db_);
    db_ = nullptr;
    throw std::runtime_error(path + ": " + what);
  }
  sqlite3_busy_timeout(db_, 5000);
  // A constructor that throws runs no destructor: the database is closed here.
  try {
    // The rows of a sample are added with the id its own insert gave, so
    // checking each reference again would only cost a look-up per row: the
    // references stay declared for whoever reads the database.
    Exec("PRAGMA foreign_keys = OFF");
    Exec("BEGIN IMMEDIATE");
    open_transaction_ = true;
    Exec(Schema().c_str());
    const bool first_schema = !HasColumn("classes", "recovered");
    if (first_schema) Exec(kRecoveredColumn);
    try {
      st_ = std::make_unique<Statements>(db_);
    } catch (const std::runtime_error& e) {
      Fail(e.what());
    }
    if (first_schema) ReadRecordsAgain();
    had_samples_ = HasSamples();
  } catch (...) {
    if (open_transaction_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
    throw;
  }
}

SqliteExport::~SqliteExport() {
  st_.reset();
  // Nothing that was not committed stays: a failed export adds nothing.
  if (open_transaction_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db_);
}

void SqliteExport::Exec(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string what = message ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    Fail(what);
  }
}

bool SqliteExport::HasColumn(const char* table, const char* column) {
  const std::string sql = std::string("SELECT count(*) FROM pragma_table_info('") + table +
                          "') WHERE name = '" + column + "'";
  Statement st(db_, sql.c_str());
  return sqlite3_step(st.get()) == SQLITE_ROW && sqlite3_column_int(st.get(), 0) > 0;
}

bool SqliteExport::HasSamples() {
  Statement st(db_, "SELECT EXISTS (SELECT 1 FROM samples)");
  return sqlite3_step(st.get()) == SQLITE_ROW && sqlite3_column_int(st.get(), 0) > 0;
}

void SqliteExport::Fail(const std::string& what) { throw std::runtime_error(path_ + ": " + what); }

bool SqliteExport::Add(const ArchivedSample& a) {
  const archive::SampleValues& s = a.Sample;
  if (had_samples_) {
    // Into a database that holds samples already, most of an export is
    // often there: its record alone is looked up before the sample's
    // fields are made.
    sqlite3_stmt* find = st_->find_sample.get();
    sqlite3_reset(find);
    sqlite3_bind_blob(find, 1, s.Raw.data(), static_cast<int>(s.Raw.size()), SQLITE_STATIC);
    const int found = sqlite3_step(find);
    if (found != SQLITE_ROW && found != SQLITE_DONE) Fail(sqlite3_errmsg(db_));
    if (found == SQLITE_ROW) return false;  // the record is there already
  }
  sqlite3_stmt* st = st_->insert_sample.get();
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  sqlite3_bind_blob(st, 1, s.Raw.data(), static_cast<int>(s.Raw.size()), SQLITE_STATIC);
  BindText(st, 2, a.Folder);
  sqlite3_bind_int64(st, 3, s.Number);
  BindText(st, 4, Utf8Text(s.LabNumber));
  if (s.TubeDia) {
    sqlite3_bind_int(st, 5, *s.TubeDia);
  } else {
    sqlite3_bind_null(st, 5);
  }
  BindText(st, 6, Utf8Text(s.SampleId));
  BindText(st, 7, Utf8Text(s.ProjectId));
  BindText(st, 8, Utf8Text(s.CruiseId));
  BindText(st, 9, Utf8Text(s.RequestedBy));
  BindText(st, 10, Utf8Text(s.Operator));
  BindTextOrNull(st, 11, IsoDate(s));
  BindTextOrNull(st, 12, IsoTime(s));
  BindText(st, 13, Utf8Text(s.DateText));
  BindText(st, 14, Utf8Text(s.TimeText));
  if (sqlite3_step(st) != SQLITE_DONE) Fail(sqlite3_errmsg(db_));
  if (sqlite3_changes(db_) == 0) return false;  // the record is there already
  AddClassesAndStatistics(sqlite3_last_insert_rowid(db_), s);
  return true;
}

void SqliteExport::AddClassesAndStatistics(long long id, const archive::SampleValues& s) {
  if (s.ReportedClasses > 0) {
    sqlite3_stmt* cl = st_->InsertMany(kInsertClasses, kClassColumns, s.ReportedClasses);
    sqlite3_reset(cl);
    // The texts stay until the step: bound without a copy.
    std::vector<std::string> texts;
    texts.reserve(2 * s.ReportedClasses);
    for (std::size_t k = 1; k <= s.ReportedClasses; ++k) {
      const archive::ClassValues& c = s.Classes[k - 1];
      const int at = static_cast<int>((k - 1) * kClassColumns);
      sqlite3_bind_int64(cl, at + 1, id);
      sqlite3_bind_int64(cl, at + 2, static_cast<sqlite3_int64>(k));
      if (const std::optional<int> number = ClassNumber(s, k))
        sqlite3_bind_int(cl, at + 3, *number);
      else
        sqlite3_bind_null(cl, at + 3);
      BindNumber(cl, at + 4, c.Boundary);
      BindKeptText(cl, at + 5, texts.emplace_back(Utf8Text(c.Boundary.Text)));
      BindNumber(cl, at + 6, c.Percent);
      BindKeptText(cl, at + 7, texts.emplace_back(Utf8Text(c.Percent.Text)));
      sqlite3_bind_int(cl, at + 8, c.Recovered ? 1 : 0);
    }
    if (sqlite3_step(cl) != SQLITE_DONE) Fail(sqlite3_errmsg(db_));
  }

  AddStatistics(st_->insert_statistics.get(), id, statistics::NotComputedColumns(),
                SampleStatisticValues(s));
}

// The statistics of the sample `id` in one step of `sv`: `values` in the
// order of `names`, each a number or a term.
void SqliteExport::AddStatistics(sqlite3_stmt* sv, long long id,
                                 const std::vector<statistics::Column>& names,
                                 const std::vector<statistics::ColumnValue>& values) {
  sqlite3_reset(sv);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const statistics::ColumnValue& v = values[i];
    const int at = static_cast<int>(i * kStatisticColumns);
    sqlite3_bind_int64(sv, at + 1, id);
    BindKeptText(sv, at + 2, names[i].Name);
    BindKeptText(sv, at + 3, names[i].Unit);
    if (const double* x = std::get_if<double>(&v))
      sqlite3_bind_double(sv, at + 4, *x);
    else
      sqlite3_bind_null(sv, at + 4);
    if (const std::string* t = std::get_if<std::string>(&v))
      BindKeptText(sv, at + 5, *t);
    else
      sqlite3_bind_null(sv, at + 5);
  }
  if (sqlite3_step(sv) != SQLITE_DONE) Fail(sqlite3_errmsg(db_));
}

bool SqliteExport::AddMerged(const MergedRows& m) {
  try {
    if (!st_->insert_merged)
      st_->insert_merged = std::make_unique<Statement>(
          db_,
          "INSERT OR IGNORE INTO merged_samples (content, file, name, fine, coarse)"
          " VALUES (?1, ?2, ?3, ?4, ?5)");
  } catch (const std::runtime_error& e) {
    Fail(e.what());
  }
  sqlite3_stmt* st = st_->insert_merged->get();
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  sqlite3_bind_blob(st, 1, m.Content.data(), static_cast<int>(m.Content.size()), SQLITE_STATIC);
  BindText(st, 2, m.File);
  BindText(st, 3, m.Name);
  if (m.Fine) BindText(st, 4, *m.Fine);
  if (m.Coarse) BindText(st, 5, *m.Coarse);
  if (sqlite3_step(st) != SQLITE_DONE) Fail(sqlite3_errmsg(db_));
  if (sqlite3_changes(db_) == 0) return false;  // the same content is there already
  const long long id = sqlite3_last_insert_rowid(db_);

  if (!m.Classes.empty()) {
    sqlite3_stmt* cl = st_->InsertMany(kInsertMergedClasses, kClassColumns, m.Classes.size());
    sqlite3_reset(cl);
    for (std::size_t k = 1; k <= m.Classes.size(); ++k) {
      const MergedRows::Class& c = m.Classes[k - 1];
      const int at = static_cast<int>((k - 1) * kClassColumns);
      sqlite3_bind_int64(cl, at + 1, id);
      sqlite3_bind_int64(cl, at + 2, static_cast<sqlite3_int64>(k));
      sqlite3_bind_null(cl, at + 3);  // no one tube's class number
      sqlite3_bind_double(cl, at + 4, c.LowerUm);
      BindKeptText(cl, at + 5, c.LowerText);
      sqlite3_bind_double(cl, at + 6, c.Percent);
      BindKeptText(cl, at + 7, c.PercentText);
      sqlite3_bind_int(cl, at + 8, 0);
    }
    if (sqlite3_step(cl) != SQLITE_DONE) Fail(sqlite3_errmsg(db_));
  }
  if (!m.Statistics.empty()) {
    std::vector<statistics::ColumnValue> values;
    for (const statistics::Column& c : m.Statistics) values.push_back(c.Value);
    AddStatistics(st_->InsertMany(kInsertMergedStatistics, kStatisticColumns, m.Statistics.size()),
                  id, m.Statistics, values);
  }
  return true;
}

void SqliteExport::ReadRecordsAgain() {
  // Exported before old archives' percentages were read right: each
  // sample's classes and statistics made again from the record it keeps.
  std::vector<std::pair<long long, archive::SampleValues>> samples;
  {
    Statement all(db_, "SELECT id, archive_number, record FROM samples");
    while (sqlite3_step(all.get()) == SQLITE_ROW) {
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(all.get(), 2));
      const std::string record(bytes ? bytes : "",
                               static_cast<std::size_t>(sqlite3_column_bytes(all.get(), 2)));
      samples.emplace_back(sqlite3_column_int64(all.get(), 0),
                           archive::ReadSample(sqlite3_column_int64(all.get(), 1), record));
    }
  }
  Statement drop_classes(db_, "DELETE FROM classes WHERE sample = ?1");
  Statement drop_statistics(db_, "DELETE FROM statistics WHERE sample = ?1");
  for (const auto& [id, s] : samples) {
    for (const Statement* st : {&drop_classes, &drop_statistics}) {
      sqlite3_reset(st->get());
      sqlite3_bind_int64(st->get(), 1, id);
      if (sqlite3_step(st->get()) != SQLITE_DONE) Fail(sqlite3_errmsg(db_));
    }
    AddClassesAndStatistics(id, s);
  }
}

void SqliteExport::Commit() {
  st_.reset();
  Exec(kIndexes);
  Exec("COMMIT");
  open_transaction_ = false;
}

}  // namespace exporter
