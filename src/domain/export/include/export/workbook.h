// Archived samples into an .xlsx workbook of three sheets, each with its
// header row frozen and the units in the column names:
//   samples     one row per sample: its fields and the summary measures
//               (every column of the wide form but the class columns and
//               the statistics that are not in the summary);
//   classes     the long form, one row per sample and class;
//   statistics  every statistics column of each sample.
// The columns and values are those of the CSV export, typed: numbers as
// numbers (to the 16 significant digits a workbook keeps), dates and
// times as dates and times, the identifying texts and the terms as text.
#pragma once

#include <string>
#include <vector>

#include "export/sample_rows.h"

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace exporter {

// The summary columns of the report, in order, by their names in the wide
// form.
const std::vector<std::string>& SummaryColumns();

class Workbook {
 public:
  // Starts the workbook that Close() writes to path. Throws
  // std::runtime_error.
  explicit Workbook(const std::string& path);
  ~Workbook();
  Workbook(const Workbook&) = delete;
  Workbook& operator=(const Workbook&) = delete;

  void Add(const ArchivedSample& s);
  // A sample that is no archived one (a merged sample), as texts under the
  // export's column names: `names` and `values` its fields and statistics
  // for the samples and the statistics sheet, `class_rows` its rows of the
  // long form (LongHeader) for the classes sheet. A column not named stays
  // empty.
  void Add(const std::vector<std::string>& names, const std::vector<std::string>& values,
           const std::vector<std::vector<std::string>>& class_rows);
  // Writes the file; throws std::runtime_error naming it and the failure.
  void Close();

 private:
  struct Sheet;
  void Put(Sheet& sheet, const std::vector<std::string>& names,
           const std::vector<std::string>& values);

  std::string path_;
  lxw_workbook* book_ = nullptr;
  lxw_format* date_ = nullptr;
  lxw_format* time_ = nullptr;
  lxw_format* head_ = nullptr;
  std::vector<Sheet> sheets_;
};

}  // namespace exporter
