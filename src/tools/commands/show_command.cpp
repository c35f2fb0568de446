// granulog show: one archived sample, laid out like its printed page.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>
#include <vector>

#include "archive_folders.h"
#include "cli_options.h"
#include "command_functions.h"
#include "export/sample_text.h"
#include "label_texts.h"
#include "rederive/rederive.h"
#include "sample_lookup.h"
#include "saved_samples.h"
#include "state/run_state.h"
#include "text/text_rules.h"
#include "trail/line_format.h"

namespace commands {
namespace {

// The rows in Page are spaced by hand to stand under these words; a change of wording here moves
// the columns there.
constexpr std::string_view kHeading = "Micron Dia. - Channel - Volume % - Population";

// A month outside 1 to 12 gives an empty text instead of an index past the names. The month itself
// is the index, so 3 takes entry 3.
std::string MonthName(int month) {
  if (month < 1 || month > 12) return {};
  return std::string(state::MonthNames[static_cast<std::size_t>(month)]);
}

// The date line of the printed page: 14:05:09 March 07, 2001.
std::string DateLine(const archive::SampleValues& s) {
  // When only one of the two could be read, both are still shown as stored, so that a line never
  // mixes a formatted half with a raw one.
  if (!s.Date || !s.Time) return "Date and time as stored: " + s.DateText + " " + s.TimeText;
  char text[64];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d %s %02d, %04d", s.Time->Hour, s.Time->Minute,
                s.Time->Second, MonthName(s.Date->Month).c_str(), s.Date->Day, s.Date->Year);
  return text;
}

// Under the table, the classes whose volume % was recovered as below 0.1 %
// ("<0.1" in the table), named by their channel as the table gives it.
std::vector<std::string> RecoveredNote(const archive::SampleValues& s) {
  // Row numbers counted from 1, hence the - 1 wherever they index Classes.
  const std::vector<std::size_t> rows = archive::RecoveredClasses(s);
  if (rows.empty()) return {};
  std::string which, texts;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Joins the names as in a sentence: rows with channels 14, 15 and 16 give "14, 15 and 16", two
    // give "14 and 15", and a single one gets nothing in front.
    const char* between = i == 0 ? "" : i + 1 == rows.size() ? " and " : ", ";
    // A class without a channel number is named by its row, as "row 3", so the note still points
    // to a line of the table.
    const std::optional<int> channel = exporter::ClassNumber(s, rows[i]);
    which += between + (channel ? std::to_string(*channel) : "row " + std::to_string(rows[i]));
    texts += between + ("'" + s.Classes[rows[i] - 1].Percent.Text + "'");
  }
  const bool one = rows.size() == 1;
  // The empty first entry becomes the blank line between the page's closing text and this note.
  return {"",
          std::string(one ? "Channel " : "Channels ") + which +
              ": below 0.1 % (<0.1), counted as 0 in sums and statistics.",
          "The archive holds " + texts + ", the front of " + (one ? "its" : "their"),
          "exponent form as the old archive rule cut it."};
}

// The page in UTF-8; the archive's texts are code page 437.
std::string Page(const archive::SampleValues& s) {
  std::string p;
  // Each line is converted here, once, as it is added. Texts must therefore reach it still in code
  // page 437; one converted earlier would be converted twice.
  auto line = [&p](const std::string& cp437) { p += exporter::Utf8Text(cp437) + "\n"; };
  line("Archived sample " + std::to_string(s.Number));
  line("");
  line("Lab Number " + s.LabNumber);
  line("Operator: " + s.Operator + "   Requested by: " + s.RequestedBy);
  line("Cruise I.D.      " + s.CruiseId);
  line("Project I.D.     " + s.ProjectId);
  line("Sample I.D.      " + s.SampleId);
  line(DateLine(s));
  line("");
  // A tube that did not read as a number is shown by its stored text.
  line("Tube Diameter :   " +
       (s.TubeDia ? text::PrintForm(static_cast<float>(*s.TubeDia)) : s.TubeText));
  line("");
  line(std::string(kHeading));
  line("");
  // k counts from 1 because ClassNumber takes row numbers; Classes itself is indexed from 0.
  for (std::size_t k = 1; k <= s.ReportedClasses; ++k) {
    const archive::ClassValues& c = s.Classes[k - 1];
    std::string row = c.Boundary.Value ? text::FormatTemplate(" ####.###  ", *c.Boundary.Value)
                                       : " " + c.Boundary.Text;
    const std::optional<int> number = exporter::ClassNumber(s, k);
    // The eleven blanks are as wide as the template, so the percentage keeps its column when a
    // class has no channel.
    row += number ? text::FormatTemplate("    ##     ", *number) : std::string(11, ' ');
    // The percentage as the archive cut it, right-aligned under "Volume %";
    // one recovered as below 0.1 % is not the value its text shows.
    std::string pct = c.Recovered ? "<0.1" : c.Percent.Text;
    // With two fields of 11 characters and a gap of 3 before it, the percentage fills columns 25
    // to 31 counted from 0, ending under the % of the heading. "12.3" gets three blanks in front;
    // a text of seven characters or more is left as it is.
    if (pct.size() < 7) pct.insert(0, 7 - pct.size(), ' ');
    row += "   " + pct + "   ";
    line(row);
  }
  line("");
  line("The archive keeps each class's volume % cut to four characters and no");
  line("populations; the page shows what it keeps.");
  for (const std::string& note : RecoveredNote(s)) line(note);
  return p;
}

// The printed page of the sample, recomputed from its raw record: the
// printer's own bytes, one page closed by its form feed.
int Reprint(const std::string& folder, const selection::SampleWord& which,
            const std::string& labels_path) {
  state::TextTable labels{};
  // Read before the archive, so that labels that cannot be used end the run before a page is
  // printed.
  if (!ReadLabelTexts(labels_path, folder, labels)) return kProblem;
  const std::optional<std::vector<SavedSample>> samples = FindSaved(folder, which, OfLab::Latest);
  if (!samples) return kProblem;
  bool well = true;
  // A sample that fails is reported and passed over; the others are still printed, and the exit
  // status tells of the failure.
  for (const SavedSample& s : *samples) {
    const std::string name = SampleName(s.Archived);
    std::string problem;
    const std::optional<std::string> bytes = StoredRecordBytes(folder, s, problem);
    // StoredRecordBytes has already recomputed the sample, but with empty labels and only to
    // compare classes; this run uses the real labels for the page. Without bytes an empty result
    // takes its place, and the test below then reports problem, not Failure.
    const batch::FileResult result =
        bytes ? rederive::Recompute(s.Archived, *bytes, labels) : batch::FileResult{};
    if (!bytes || !result.Analysed()) {
      // The problem may quote what the raw store's manifest holds.
      std::fprintf(stderr, "granulog: %s: %s\n", trail::ShownText(name).c_str(),
                   trail::ShownText(bytes ? result.Failure : problem).c_str());
      well = false;
      continue;
    }
    for (const std::string& field : rederive::PossiblyCutTexts(s.Archived))
      std::fprintf(stderr,
                   "granulog: %s: the %s fills its 16 archive columns; the text printed at the "
                   "time may have been longer\n",
                   name.c_str(), field.c_str());
    const std::string page = rederive::PrintedPage(s.Archived, result);
    // Written by length, not as a C string, because printer bytes may include a zero that would
    // end the output early.
    std::fwrite(page.data(), 1, page.size(), stdout);
  }
  return well ? kAllWell : kProblem;
}

}  // namespace

int RunShow(const Args& args) {
  CLI::App app{"Shows one archived sample as the archive holds it, laid out like its printed page.",
               "granulog show"};
  std::string folder = ".";
  std::string which;
  app.add_option("--folder", folder, "archive folder (default: the current one)");
  bool reprint = false;
  std::string labels_path;
  app.add_flag("--reprint", reprint,
               "the printed page with populations, recomputed from the sample's raw record");
  app.add_option("--labels", labels_path,
                 "with --reprint: the header labels (default MS_LABEL.DAT of the folder)");
  app.add_option("SAMPLE", which, "archive number (1, 2, ...) or lab number (AB123)")->required();
  if (std::optional<int> status = ParseOptions(app, args)) return *status;
  const std::optional<selection::SampleWord> taken = TakeWord(which, kOneSample);
  if (!taken) return kProblem;
  if (reprint) return Reprint(folder, *taken, labels_path);

  std::optional<archive::SampleValues> found;
  // Each sample passed on replaces the one before, so one page is printed at most.
  const std::optional<NamedWalk> walk = ForEachNamed(
      folder, *taken, OfLab::Latest, [&found](archive::SampleValues&& s) { found = std::move(s); });
  // The page below takes *found without a test, so it relies on ForEachNamed returning nothing
  // when it passed no sample on.
  if (!walk) return kProblem;
  std::fputs(Page(*found).c_str(), stdout);
  // The page is shown even when the archive has errors, with only the exit status changed;
  // --reprint gives no page in that case, because FindSaved returns nothing.
  return walk->ArchiveWell ? kAllWell : kProblem;
}

}  // namespace commands
