/*
 * Builds an Excel workbook of three sheets through libxlsxwriter: one row per sample, one row per
 * size class, and one row of statistics per sample. The constructor settles each sheet's column
 * names and writes the headers. Each Add then hands rows of texts with their names to Put, which
 * picks a sheet's columns by name and decides each cell's type. Close must be called to keep the
 * file, since a workbook destroyed before that is removed. No Add may follow Close, because
 * closing frees the worksheets the sheets point to.
 */
#include "export/workbook.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "export/sample_statistics.h"
#include "tables/csv.h"

namespace exporter {

struct Workbook::Sheet {
  // Owned by the workbook, which frees it on close.
  lxw_worksheet* Of = nullptr;
  std::vector<std::string> Columns;  // the wide form's names this sheet takes, in order
  lxw_row_t Next = 1;                // the header is row 0
};

namespace {

// Columns that are names, not quantities, even when they hold only digits.
bool TextColumn(const std::string& name) {
  // Without this list a lab_number of "0042" would be written as the number 42 and lose its zeros.
  static const std::vector<std::string> texts = {
      "folder", "lab_number", "sample_id", "project_id", "cruise_id", "requested_by", "operator"};
  return std::find(texts.begin(), texts.end(), name) != texts.end();
}

// A plain decimal ("12", "-0.5", ".054", "1.5e-07"): its value.
std::optional<double> PlainNumber(const std::string& text) {
  // The character filter comes first because strtod also takes "inf", "nan", hexadecimal and
  // leading spaces, which must stay text.
  if (text.empty() || text.find_first_not_of("0123456789.+-eE") != std::string::npos)
    return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // The whole text has to be used up: "2021-03" stops at the second part and stays text, as does
  // "1e999", which overflows to infinity.
  if (end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// True for "row", at least one digit, then either the end or an underscore: "row12" and "row12_um"
// match, "row_12" and "row12a" do not. When neither an underscore nor another non-digit follows,
// both searches give npos and so agree.
bool ClassColumn(const std::string& name) {
  return name.size() > 3 && name.compare(0, 3, "row") == 0 &&
         name.find_first_not_of("0123456789", 3) != 3 &&
         name.find('_') == name.find_first_not_of("0123456789", 3);
}

void Check(lxw_error e, const std::string& path) {
  if (e != LXW_NO_ERROR) throw std::runtime_error(path + ": " + lxw_strerror(e));
}

}  // namespace

const std::vector<std::string>& SummaryColumns() {
  static const std::vector<std::string> names = {
      "archive_number", "lab_number",       "sample_id",       "project_id",  "cruise_id",
      "date",           "tube_um",          "d10_um",          "d50_um",      "d90_um",
      "fw_mean_phi",    "fw_sorting_phi",   "fw_sorting_term", "fw_skewness", "fw_skewness_term",
      "fw_kurtosis",    "fw_kurtosis_term", "sand_pct",        "silt_pct",    "clay_pct"};
  return names;
}

Workbook::Workbook(const std::string& path) : path_(path) {
  lxw_workbook_options options{};
  // Rows are held in memory until the workbook is closed, so the three sheets can be filled in
  // turn.
  options.constant_memory = LXW_FALSE;
  book_ = workbook_new_opt(path.c_str(), &options);
  if (book_ == nullptr) throw std::runtime_error(path + ": the workbook cannot be started");
  date_ = workbook_add_format(book_);
  format_set_num_format(date_, "yyyy-mm-dd");
  time_ = workbook_add_format(book_);
  format_set_num_format(time_, "hh:mm:ss");
  head_ = workbook_add_format(book_);
  format_set_bold(head_);

  const std::vector<std::string> wide = WideHeader();
  const std::vector<std::string>& stats = StatisticsHeader();
  // Splits the names between the two loops below, so that a name such as lab_number, which is in
  // both the wide header and SummaryColumns, is taken by one of them only.
  auto is_stat = [&](const std::string& n) {
    return std::find(stats.begin(), stats.end(), n) != stats.end();
  };
  Sheet samples, classes, statistics;
  // The sample's own fields and whatever else the wide form carries, then
  // the summary measures; the class columns are the classes sheet's.
  for (const std::string& n : wide)
    if (!ClassColumn(n) && !is_stat(n)) samples.Columns.push_back(n);
  // The order here is that of SummaryColumns, not of the wide header.
  for (const std::string& n : SummaryColumns())
    if (is_stat(n)) samples.Columns.push_back(n);
  classes.Columns = LongHeader();
  statistics.Columns = {"folder", "archive_number", "lab_number"};
  statistics.Columns.insert(statistics.Columns.end(), stats.begin(), stats.end());
  // Add addresses the sheets by these positions: 0 samples, 1 classes, 2 statistics. The titles
  // below follow the same order.
  sheets_ = {samples, classes, statistics};
  const char* titles[] = {"samples", "classes", "statistics"};
  for (std::size_t k = 0; k < sheets_.size(); ++k) {
    // A reference, because the worksheet pointer has to land in the stored sheet and not in a
    // copy.
    Sheet& sh = sheets_[k];
    sh.Of = workbook_add_worksheet(book_, titles[k]);
    for (std::size_t c = 0; c < sh.Columns.size(); ++c)
      worksheet_write_string(sh.Of, 0, static_cast<lxw_col_t>(c), sh.Columns[c].c_str(), head_);
    worksheet_freeze_panes(sh.Of, 1, 0);
  }
}

Workbook::~Workbook() {
  // Not closed: nothing is written (the library frees what it holds only
  // on close, so it is closed into a name that is then removed).
  if (book_ != nullptr) {
    workbook_close(book_);
    std::remove(path_.c_str());
  }
}

// Writes one row, looking up each of the sheet's columns in names and taking the value at the same
// position, so values must be at least as long as names. Names the sheet lacks are ignored, which
// lets one wide row serve two sheets. A date or time of the expected length becomes a real date or
// time, a plain number outside the text columns a number, and the rest text.
void Workbook::Put(Sheet& sheet, const std::vector<std::string>& names,
                   const std::vector<std::string>& values) {
  // The row is used up even if no cell gets written.
  const lxw_row_t row = sheet.Next++;
  for (std::size_t c = 0; c < sheet.Columns.size(); ++c) {
    const std::string& name = sheet.Columns[c];
    const auto at = std::find(names.begin(), names.end(), name);
    if (at == names.end()) continue;
    const std::string& text = values[static_cast<std::size_t>(at - names.begin())];
    // An empty text leaves the cell blank, and not a zero or an empty string.
    if (text.empty()) continue;
    const lxw_col_t col = static_cast<lxw_col_t>(c);
    // Cut by position: "2021-03-04" gives 2021, 3 and 4. A date of another length falls through to
    // the number and text cases.
    if (name == "date" && text.size() == 10) {
      lxw_datetime d{std::atoi(text.substr(0, 4).c_str()),
                     std::atoi(text.substr(5, 2).c_str()),
                     std::atoi(text.substr(8, 2).c_str()),
                     0,
                     0,
                     0.0};
      worksheet_write_datetime(sheet.Of, row, col, &d, date_);
    } else if (name == "time" && text.size() == 8) {
      // With the date parts at zero the cell holds only the fraction of a day, so "12:00:00" is
      // stored as 0.5.
      lxw_datetime t{0,
                     0,
                     0,
                     std::atoi(text.substr(0, 2).c_str()),
                     std::atoi(text.substr(3, 2).c_str()),
                     std::atof(text.substr(6, 2).c_str())};
      worksheet_write_datetime(sheet.Of, row, col, &t, time_);
    } else if (const std::optional<double> v =
                   TextColumn(name) ? std::nullopt : PlainNumber(text)) {
      worksheet_write_number(sheet.Of, row, col, *v, nullptr);
    } else {
      worksheet_write_string(sheet.Of, row, col, text.c_str(), nullptr);
    }
  }
}

void Workbook::Add(const ArchivedSample& s) {
  // The texts of the export's rows; the workbook gives each its type by its
  // column, as a spreadsheet reading the CSV would.
  const auto texts = [](const std::vector<tables::Cell>& cells) {
    std::vector<std::string> t;
    t.reserve(cells.size());
    for (const tables::Cell& c : cells) t.push_back(tables::ValueText(c.Value));
    return t;
  };
  const std::vector<std::string> wide_names = WideHeader();
  const std::vector<std::string> wide = texts(WideRow(s));
  Put(sheets_[0], wide_names, wide);
  const std::vector<std::string> long_names = LongHeader();
  for (const std::vector<tables::Cell>& row : LongRows(s)) Put(sheets_[1], long_names, texts(row));
  // The same wide row again; Put takes the identifying columns and the statistics from it.
  Put(sheets_[2], wide_names, wide);
}

// For rows that are already texts. Each class row must follow the order of LongHeader, since its
// values are matched to those names by position.
void Workbook::Add(const std::vector<std::string>& names, const std::vector<std::string>& values,
                   const std::vector<std::vector<std::string>>& class_rows) {
  Put(sheets_[0], names, values);
  const std::vector<std::string> long_names = LongHeader();
  for (const std::vector<std::string>& row : class_rows) Put(sheets_[1], long_names, row);
  Put(sheets_[2], names, values);
}

void Workbook::Close() {
  lxw_workbook* book = book_;
  // Cleared before closing because workbook_close frees the book even when it fails; the
  // destructor would otherwise close it again and remove the finished file.
  book_ = nullptr;
  Check(workbook_close(book), path_);
}

}  // namespace exporter
