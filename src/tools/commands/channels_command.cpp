// granulog channels: every channel of one record's own analysis, with the
// decoded header settings, as text, CSV or JSON.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "channel_rows.h"
#include "cli_options.h"
#include "command_functions.h"
#include "label_texts.h"
#include "output_format.h"
#include "record_selection.h"
#include "sample_preparation.h"
#include "tables/csv.h"
#include "text/cp437.h"

namespace commands {
namespace {

// Strips spaces only, at both ends: "  ab " has its first other character at 2 and its last at 3,
// which gives a length of 2. Text of spaces alone must return early, since substr throws when it
// starts at npos.
std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The decoded settings shown on the review screens: entries 1 to 40.
constexpr int kShownEntries = 40;

// Builds the whole report as one string: name, settings, header entries, totals, notes, then the
// table. The rows are passed in ready made, while the amounts outside them are fetched here.
std::string TextReport(const PreparedSample& p, const std::vector<ChannelRow>& rows) {
  const pipeline::SampleAnalysis& s = p.Result.Sample;
  const analysis::SizeResult& sizes = s.Sizes;
  std::string out = p.Result.Name + "\n";
  out += "tube " + std::string(p.Result.Tube->Name) + " um, " +
         batch::ShortestText(sizes.Settings.NumChan) + " channels, Kc " +
         batch::ShortestText(sizes.Settings.Kc) + ", aperture current " +
         batch::ShortestText(sizes.Settings.ApCurrent) + ", gain " +
         batch::ShortestText(sizes.Settings.Gain) + "\n";
  out += "header settings:\n";
  for (int i = 1; i <= kShownEntries; ++i) {
    const auto k = static_cast<std::size_t>(i);
    char line[160];
    // The format pads the label to 24 bytes itself, so the padding stored in the record is trimmed
    // first. Trimming comes before the conversion because it works on the single-byte text.
    std::snprintf(line, sizeof line, "  %2d %-24s %s\n", i,
                  text::Cp437ToUtf8(Trimmed(s.MsLabel()[k])).c_str(),
                  text::Cp437ToUtf8(Trimmed(s.MsHdr[k])).c_str());
    out += line;
  }
  const OutsideRows outside = Outside(p);
  out += "total count " + batch::ShortestText(sizes.Volumes.TotCount) + ", total volume " +
         batch::ShortestText(sizes.Volumes.TotVol) + " um3";
  // The totals include what lies outside the rows, so this remark explains why the counts listed
  // below do not add up to the total. It is left out when both counts are 0.
  if (outside.CountAtZero != 0 || outside.CountAbove != 0)
    out += " (of which position 0 holds " + batch::ShortestText(outside.CountAtZero) +
           " and the channels above " + batch::ShortestText(sizes.Settings.NumChan) + " hold " +
           batch::ShortestText(outside.CountAbove) + " counts, " +
           batch::ShortestText(outside.VolumeAbove) + " um3)";
  out += "\n" + FullRecordNotes(p) + "\n";
  // One flag drives both the names and the values, which keeps the heading and the cells equal in
  // number.
  const bool blank = p.Blank.has_value();
  const std::vector<std::string> names = ChannelColumnNames(blank);
  // The heading and the rows go through the same function, so their columns line up. The widths
  // are minimums: a longer cell pushes the rest of its line to the right.
  auto row_text = [](const std::vector<std::string>& cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      char cell[64];
      std::snprintf(cell, sizeof cell, i == 0 ? "%7s" : " %14s", cells[i].c_str());
      line += cell;
    }
    return line + "\n";
  };
  out += row_text(names);
  for (const ChannelRow& r : rows) {
    std::vector<std::string> cells;
    for (const batch::Value& v : ChannelValues(r, blank)) cells.push_back(tables::ValueText(v));
    out += row_text(cells);
  }
  return out;
}

std::string CsvReport(const PreparedSample& p, const std::vector<ChannelRow>& rows) {
  const bool blank = p.Blank.has_value();
  std::vector<std::string> heading = {"sample"};
  for (const std::string& n : ChannelColumnNames(blank)) heading.push_back(n);
  std::string out = tables::CsvRecord(heading);
  // The name is the same on each line, so it is quoted once, before the loop.
  const std::string sample = tables::CsvField(p.Result.Name);
  for (const ChannelRow& r : rows) {
    std::string line = sample;
    for (const batch::Value& v : ChannelValues(r, blank)) {
      line += ',';
      tables::AppendCsvValue(line, v);
    }
    // Lines end in CR LF, as RFC 4180 has it.
    out += line + "\r\n";
  }
  return out;
}

std::string JsonReport(const PreparedSample& p, const std::vector<ChannelRow>& rows,
                       const FullRecordOptions& options) {
  const pipeline::SampleAnalysis& s = p.Result.Sample;
  const analysis::SizeResult& sizes = s.Sizes;
  // The ordered type keeps the keys in the order they are assigned here; the plain json type would
  // sort them by name.
  nlohmann::ordered_json j;
  j["sample"] = p.Result.Name;
  j["tube_um"] = tables::JsonValue(p.Result.Tube->Diameter);
  j["channels"] = tables::JsonValue(sizes.Settings.NumChan);
  j["kc"] = tables::JsonValue(sizes.Settings.Kc);
  j["aperture_current"] = tables::JsonValue(sizes.Settings.ApCurrent);
  j["gain"] = tables::JsonValue(sizes.Settings.Gain);
  j["total_count"] = tables::JsonValue(sizes.Volumes.TotCount);
  j["total_volume_um3"] = tables::JsonValue(sizes.Volumes.TotVol);
  const OutsideRows outside = Outside(p);
  j["count_at_position_0"] = tables::JsonValue(outside.CountAtZero);
  j["count_above_channels"] = tables::JsonValue(outside.CountAbove);
  nlohmann::ordered_json header = nlohmann::ordered_json::array();
  // Goes on to entry 48, where the text report stops at 40, and keeps the spaces around labels and
  // values.
  for (int i = 1; i <= 48; ++i) {
    const auto k = static_cast<std::size_t>(i);
    // A braced list of pairs that each begin with a string becomes a JSON object, not an array of
    // arrays.
    header.push_back({{"entry", i},
                      {"label", text::Cp437ToUtf8(s.MsLabel()[k])},
                      {"value", text::Cp437ToUtf8(s.MsHdr[k])}});
  }
  j["header"] = std::move(header);
  for (const batch::Field& f : FullRecordFields(options, p)) j[f.Name] = tables::JsonValue(f.Value);
  const std::vector<std::string> names = ChannelColumnNames(p.Blank.has_value());
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const ChannelRow& r : rows) {
    const std::vector<batch::Value> values = ChannelValues(r, p.Blank.has_value());
    nlohmann::ordered_json one;
    for (std::size_t i = 0; i < values.size(); ++i) {
      // ChannelValues gives text only for its yes/no columns, so text is written as true or false
      // here. A new text column would come out as false unless this test is changed with it.
      const std::string* flag = std::get_if<std::string>(&values[i]);
      if (flag != nullptr)
        one[names[i]] = *flag == "yes";
      else
        one[names[i]] = tables::JsonValue(values[i]);
    }
    list.push_back(std::move(one));
  }
  j["rows"] = std::move(list);
  // Writes one line without indentation and leaves non-ASCII characters as they are. The replace
  // handler puts U+FFFD for invalid UTF-8, where the default handler would throw and lose the
  // whole report.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace

// Works in stages that each need the one before: options, labels, record, prepared sample, rows.
// The report is printed only after all of them succeed, so a failure leaves standard output empty.
int RunChannels(const Args& args) {
  CLI::App app{
      "Every channel of one record's own analysis: the channel's lower and upper diameter,\n"
      "its count, its volume (count x the sphere volume of its mid-diameter), its volume %\n"
      "and the cumulative %, with the decoded header settings. SAMPLE is a capture file\n"
      "(with --tube) or a saved sample by its archive number or lab number, whose raw\n"
      "record the raw store kept.",
      "granulog channels"};
  std::string which, labels_path, folder = ".";
  OutputFormat format = OutputFormat::Text;
  double tube_dia = 0;
  FullRecordOptions full;
  app.add_option("SAMPLE", which, "a capture file, an archive number or a lab number")->required();
  AddFormatOption(app, format, {OutputFormat::Text, OutputFormat::Csv, OutputFormat::Json},
                  "text (default), csv or json");
  auto* tube_opt = app.add_option("--tube", tube_dia,
                                  "the aperture tube of a capture file, " + state::TubeChoices() +
                                      " (micrometres)")
                       ->check(CheckTube);
  app.add_option("--folder", folder, "the archive and raw store (default: here)");
  app.add_option("--labels", labels_path, "the header labels (default MS_LABEL.DAT of the folder)");
  AddFullRecordOptions(app, full);
  // The test is for a status being present, not for its value: after --help the status is
  // kAllWell, and the tool must still stop.
  if (std::optional<int> status = ParseOptions(app, args)) return *status;
  if (std::optional<std::string> why = FullRecordUsage(full)) return UsageError(app, *why);

  state::TextTable labels{};
  if (!ReadLabelTexts(labels_path, folder, labels)) return kProblem;
  // CheckTube has already matched the value against the tube table during parsing. A null tube
  // means that --tube was not given.
  const state::Tube* tube = tube_opt->count() ? state::FindTube(tube_dia) : nullptr;
  const std::optional<SelectedRecord> selected = SelectRecord(which, folder, tube);
  if (!selected) return kProblem;
  const std::optional<PreparedSample> p = PrepareSample(*selected, full, folder, labels);
  if (!p) return kProblem;
  // With a blank the rows point into *p, so p has to stay alive until the report is built.
  const std::vector<ChannelRow> rows = ChannelRows(*p);
  const std::string out = format == OutputFormat::Csv    ? CsvReport(*p, rows)
                          : format == OutputFormat::Json ? JsonReport(*p, rows, full)
                                                         : TextReport(*p, rows);
  // A failed write is not handled here; CheckStandardOutput finds it after the tool has returned.
  std::fputs(out.c_str(), stdout);
  return kAllWell;
}

}  // namespace commands
