/*
 * Turns an archived sample into a two-line CSV text, keywords over values, and writes it into a
 * folder. MakeLimsFile first refuses a lab number that is empty or holds a comma or control
 * character, then builds the values in the order LimsKeywords gives the names. DropLimsFile takes
 * the finished file and writes it by way of a temporary name.
 */
#include "export/lims_file.h"

#include <cstdio>

#include "export/sample_statistics.h"
#include "export/sample_text.h"
#include "statistics/number_format.h"
#include "trail/durable_files.h"

namespace exporter {
namespace {

// The measures the file carries: its keyword and the statistics column.
struct Measure {
  const char* Keyword;
  const char* Column;
};
constexpr Measure kMeasures[] = {
    {"D10_um", "d10_um"},
    {"D50_um", "d50_um"},
    {"D90_um", "d90_um"},
    {"FW_mean_phi", "fw_mean_phi"},
    {"FW_sorting_phi", "fw_sorting_phi"},
    {"sand_pct", "sand_pct"},
    {"silt_pct", "silt_pct"},
    {"clay_pct", "clay_pct"},
};

std::string Number(const std::optional<double>& v) {
  return v ? statistics::ExactText(*v) : std::string();
}

std::string ClassKeyword(const archive::ClassValues& c) {
  // A boundary that does not read keeps its stored text, so the keyword
  // still names the class.
  const std::string lower =
      c.Boundary.Value ? statistics::ExactText(*c.Boundary.Value) : Utf8Text(c.Boundary.Text);
  return "TA_" + lower + "_um_pct";
}

// Fields are joined without quoting. The comma depends on the line so far being non-empty, so the
// first field must not be empty: {"", "a"} would give "a" and shift the columns. Both callers
// start with a non-empty field.
std::string Line(const std::vector<std::string>& fields) {
  std::string line;
  for (const std::string& f : fields) line += (line.empty() ? "" : ",") + f;
  return line + "\n";
}

}  // namespace

// The order here (sample, measures, reported classes, end) must stay that of `row` in
// MakeLimsFile, as values are matched to keywords by position alone.
std::vector<std::string> LimsKeywords(const archive::SampleValues& s) {
  std::vector<std::string> k = {"SampleID"};
  for (const Measure& m : kMeasures) k.push_back(m.Keyword);
  for (std::size_t i = 0; i < s.ReportedClasses; ++i) k.push_back(ClassKeyword(s.Classes[i]));
  k.push_back("end");
  return k;
}

LimsOutcome MakeLimsFile(const archive::SampleValues& s) {
  const std::string lab = Utf8Text(s.LabNumber);
  for (unsigned char c : lab) {
    if (c == ',')
      return {std::nullopt,
              "lab number '" + lab + "' holds a comma, which the LIMS file cannot carry"};
    if (c < 0x20 || c == 0x7F)
      return {std::nullopt,
              "the lab number holds a control character, which the LIMS file cannot carry"};
  }
  if (lab.empty()) return {std::nullopt, "the sample has no lab number to name it in the LIMS"};

  std::vector<std::string> row = {lab};
  const std::vector<statistics::Column> columns = SampleStatistics(s);
  for (const Measure& m : kMeasures) {
    // Stays empty when the column is absent or holds no number, and is pushed all the same, so
    // that later values keep their places.
    std::string cell;
    for (const statistics::Column& c : columns)
      if (c.Name == m.Column)
        if (const double* v = std::get_if<double>(&c.Value)) cell = statistics::ExactText(*v);
    row.push_back(cell);
  }
  for (std::size_t i = 0; i < s.ReportedClasses; ++i)
    row.push_back(Number(s.Classes[i].Percent.Value));
  row.push_back("end");

  std::string name;
  // Works byte by byte, so a letter that takes two bytes in UTF-8 becomes two underscores: "A-1é"
  // gives "A_1__". Different lab numbers can end up alike here; the archive number added below,
  // "-00042" for 42, helps tell them apart.
  for (unsigned char c : lab)
    name += (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')
                ? static_cast<char>(c)
                : '_';
  char number[16];
  std::snprintf(number, sizeof number, "-%05lld", s.Number);
  return {LimsFile{name + number + ".csv", Line(LimsKeywords(s)) + Line(row)}, {}};
}

std::string DropLimsFile(ports::FileSystem& disk, const std::string& folder, const LimsFile& file) {
  const std::string path = folder + "/" + file.Name;
  const std::string temp = trail::HiddenBeside(path, ".part");
  disk.Remove(temp);  // left by a run that stopped while writing it
  trail::WriteWholeFile(disk, folder, temp, path, file.Text);
  return path;
}

}  // namespace exporter
