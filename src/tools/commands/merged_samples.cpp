/*
 * Reads the CSV files of granulog merge back as samples and lays each one out like an archived
 * sample: as a JSON line, as long-form rows or as a workbook entry. Reading is all or nothing, so
 * the writers see only files that passed. The three writers take the sample's own fields from one
 * helper that follows the long form's header, which keeps names and order in step with it. The
 * workbook entry reuses the long-form rows.
 */
#include "merged_samples.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "export/sample_rows.h"
#include "export/sample_statistics.h"
#include "sample_sets.h"
#include "sample_source.h"
#include "statistics/number_format.h"
#include "statistics/statistics_columns.h"
#include "trail/line_format.h"

namespace commands {
namespace {

// What granulog merge names the distributions it writes.
constexpr std::string_view kMergeName = "merge of ";

// The sample's own fields (those of the long form before its class
// columns), each as the merged sample has it: the file it came from as its
// folder, its name as its lab number, nothing else.
std::vector<std::pair<std::string, std::string>> Fields(const MergedSample& m) {
  std::vector<std::pair<std::string, std::string>> fields;
  for (const std::string& name : exporter::LongHeader()) {
    // The fields end where the header's "row" column begins; the cells from there on are added by
    // MergedLongRows.
    if (name == "row") break;
    fields.emplace_back(name, name == "folder"       ? m.File
                              : name == "lab_number" ? m.Sample.Title.Name
                                                     : std::string());
  }
  return fields;
}

}  // namespace

void AddMergedOption(CLI::App& app, std::vector<std::string>& files, const std::string& formats) {
  app.add_option("--merged", files,
                 "a merged sample, the CSV file that granulog merge wrote, after the archive's "
                 "samples (" +
                     formats + "; may be repeated)");
}

// Goes on after a bad file so that each one is looked at, then returns nothing if one failed. An
// empty list gives an empty vector, not a failure.
std::optional<std::vector<MergedSample>> ReadMergedSamples(const std::vector<std::string>& files) {
  std::vector<MergedSample> out;
  bool well = true;
  for (const std::string& file : files) {
    // No tube is passed, since a merged sample belongs to two.
    SourceSamples loaded = LoadSamples(file, statistics::Basis::Volume, std::nullopt);
    if (loaded.Problem || loaded.Samples.size() != 1) {
      well = false;
      continue;
    }
    plot::Sample& s = loaded.Samples.front().Sample;
    // "merge of A and B" passes and a plain "A" does not. The name is the only sign checked.
    if (!s.Title.Name.starts_with(kMergeName)) {
      std::fprintf(stderr,
                   "granulog: %s: not a merged sample: its sample column does not name a merge "
                   "(granulog merge --format csv writes one)\n",
                   trail::ShownText(file).c_str());
      well = false;
      continue;
    }
    out.push_back({file, std::move(s)});
  }
  if (!well) return std::nullopt;
  return out;
}

std::string MergedJsonLine(const MergedSample& m) {
  nlohmann::ordered_json j;
  for (const auto& [name, value] : Fields(m)) {
    // Text fields a merge lacks become "", the others null, so a reader finds each key of the long
    // form's fields.
    if (name == "folder" || name == "lab_number")
      j[name] = value;
    else if (name == "sample_id" || name == "project_id" || name == "cruise_id" ||
             name == "requested_by" || name == "operator")
      j[name] = "";
    else
      j[name] = nullptr;  // the archive number, the tube, the date and the time
  }
  j["kind"] = "merge";
  nlohmann::ordered_json classes = nlohmann::ordered_json::array();
  for (const statistics::SizeClass& c : m.Sample.Data.Classes) {
    // The number is read back from the printed edge, so both forms of it agree.
    const std::string lower = EdgeText(c.LowerUm);
    classes.push_back({{"class", nullptr},
                       {"lower_um", std::stod(lower)},
                       {"lower_um_text", lower},
                       {"volume_pct", c.Amount},
                       {"volume_pct_text", statistics::ExactText(c.Amount)}});
  }
  j["classes"] = std::move(classes);
  j["statistics"] = statistics::ColumnsJson(statistics::StatisticsColumns(m.Sample.Stats));
  // Returned without a line end. Bytes that are not UTF-8 are replaced instead of throwing.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// One row per class: the shared fields, then five cells whose order must follow the header from
// "row" on.
std::vector<std::vector<tables::Cell>> MergedLongRows(const MergedSample& m) {
  std::vector<tables::Cell> fields;
  for (const auto& [name, value] : Fields(m)) fields.push_back(tables::TextCell(value));
  std::vector<std::vector<tables::Cell>> rows;
  std::size_t k = 0;
  for (const statistics::SizeClass& c : m.Sample.Data.Classes) {
    std::vector<tables::Cell> row = fields;
    // Rows count from 1 within each sample.
    row.push_back(tables::NumberCell(std::to_string(++k)));
    row.push_back(tables::NumberCell(""));  // no one tube's class number
    row.push_back(tables::NumberCell(EdgeText(c.LowerUm)));
    row.push_back(tables::NumberCell(statistics::ExactText(c.Amount)));
    row.push_back(tables::NumberCell("0"));
    rows.push_back(std::move(row));
  }
  return rows;
}

// Names and values grow in pairs, fields first and statistics after, so each value stands at its
// name's index.
void AddToWorkbook(exporter::Workbook& book, const MergedSample& m) {
  std::vector<std::string> names, values;
  for (const auto& [name, value] : Fields(m)) {
    names.push_back(name);
    values.push_back(value);
  }
  for (const statistics::Column& c : statistics::StatisticsColumns(m.Sample.Stats)) {
    names.push_back(c.Name);
    values.push_back(statistics::CellText(c));
  }
  std::vector<std::vector<std::string>> rows;
  for (const std::vector<tables::Cell>& row : MergedLongRows(m)) {
    std::vector<std::string>& texts = rows.emplace_back();
    for (const tables::Cell& c : row) texts.push_back(tables::ValueText(c.Value));
  }
  book.Add(names, values, rows);
}

}  // namespace commands
