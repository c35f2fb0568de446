/*
 * Puts the selection's report together as one HTML string: head and style, summary table, the four
 * pictures, the conventions, then a section per sample. The pictures are drawn beforehand by
 * DrawPictures and passed in, so the same strings can also be used on their own. Samples keep
 * their order throughout, and the position in the vector links a summary row to its section.
 * Archived texts are turned into UTF-8 before they are escaped, and a sample without statistics
 * runs through the same helpers as the others, which then give "-".
 */
#include "export/sample_text.h"
#include "report/report.h"
#include "statistics/number_format.h"

namespace report {
namespace {

using plot::EscapeMarkup;
using statistics::FixedText;
using statistics::SignificantText;

// On paper: A4, the summary and pictures first, then each sample on a page
// of its own, its picture and tables sized to fit that page.
const char* kReportCss =
    "body{max-width:72em}\n"
    "table.summary{font-size:0.8em}\n"
    "table.summary td{white-space:nowrap}\n"
    "table.summary td.warning{white-space:normal;text-align:left;color:#8a3a00}\n"
    "section.sample{border-top:2px solid #bbb;margin-top:2em}\n"
    ".columns{display:flex;gap:1.5em;align-items:flex-start}\n"
    ".columns table{font-size:0.85em}\n"
    "@page{size:A4;margin:12mm}\n"
    "@media print{body{font-size:9pt}table.summary{font-size:7pt}\n"
    "section.sample{break-before:page;break-inside:avoid;border:none;margin:0;"
    "height:270mm;overflow:hidden}\n"
    "section.sample figure svg{width:100%;height:auto;max-height:100mm}\n"
    "section.sample h2{margin-top:0}\n"
    ".columns table{font-size:7.5pt}th,td{padding:0.1em 0.4em}\n"
    "figure.selection{break-inside:avoid}figure.selection svg{max-height:240mm}}\n";

// Escapes its text, so callers pass plain text and never markup. The class name goes in as it
// stands.
std::string Cell(const std::string& text, const std::string& cls = "") {
  return (cls.empty() ? "<td>" : "<td class=\"" + cls + "\">") + EscapeMarkup(text) + "</td>";
}
// MicroText runs before the escaping, so labels can be written here with a plain "um".
std::string Head(const std::string& text) {
  return "<th>" + EscapeMarkup(plot::MicroText(text)) + "</th>";
}

// The percentile's pointer is used without a null check, so p must be one that the statistics
// hold. A percentile that is held but has no size gives "-", otherwise the size is shown to four
// significant digits.
std::string Um(const statistics::GrainStatistics* st, int p) {
  if (st == nullptr) return "-";
  const statistics::Percentile* at = statistics::FindPercentile(*st, p);
  return at->Um ? SignificantText(*at->Um, 4) : "-";
}

// Finds the fraction by its exact name, so callers must spell it in lower case as the statistics
// do. Null statistics, an unknown name and a fraction without a percentage all give "-".
std::string FractionText(const statistics::GrainStatistics* st, const std::string& name) {
  if (st != nullptr)
    for (const statistics::Fraction& f : st->Fractions)
      if (f.Name == name && f.Percent) return FixedText(*f.Percent, 1);
  return "-";
}

// Takes the measure as a pointer to member, so one check of Computed serves them all. When a term
// is given, its word follows the number after a blank.
std::string Graphic(const statistics::GrainStatistics* st, double statistics::GraphicMeasures::*v,
                    std::string statistics::GraphicMeasures::*term = nullptr) {
  if (st == nullptr || !st->Graphic.Computed) return "-";
  std::string t = FixedText(st->Graphic.*v, 2);
  if (term != nullptr) t += " " + st->Graphic.*term;
  return t;
}

// Each row must fill the 18 columns of the heading: the link, six cells of description, three
// percentiles, four graphic measures, three fractions and the warnings. A new column needs a
// change in the heading and in both the merged and the archived branch.
std::string SummaryTable(const std::vector<ReportSample>& samples) {
  std::string o = "<table class=\"summary\">\n<thead><tr>";
  for (const char* h : {"No.", "Lab", "Sample", "Project", "Cruise", "Date", "Tube (um)",
                        "D10 (um)", "D50 (um)", "D90 (um)", "Mean (phi)", "Sorting (phi)",
                        "Skewness", "Kurtosis", "Sand %", "Silt %", "Clay %", "Warning"})
    o += Head(h);
  o += "</tr></thead>\n<tbody>\n";
  for (std::size_t k = 0; k < samples.size(); ++k) {
    const ReportSample& r = samples[k];
    const archive::SampleValues& s = r.Archived.Sample;
    // Null for a sample that is not drawn; the helpers below then fill its measures with "-", and
    // the row is still listed.
    const statistics::GrainStatistics* st = r.Drawn ? &r.Drawn->Stats : nullptr;
    std::string warn;
    for (const std::string& w : r.Warnings) warn += (warn.empty() ? "" : "; ") + w;
    using G = statistics::GraphicMeasures;
    // A merged sample has no number, description, date or one tube: its name
    // stands for them.
    const bool merged = !r.MergedFrom.empty();
    // The link uses the position in the selection, not the archive number, because merged samples
    // have none. It has to match the id that SamplePage writes: the first sample is "sample-1" in
    // both. The merged branch reads Drawn unchecked, so a merged sample must carry its
    // distribution; its name and five blank cells take the place of the six archived ones.
    o += "<tr><td><a href=\"#sample-" + std::to_string(k + 1) + "\">" +
         (merged ? std::string("merge") : std::to_string(s.Number)) + "</a></td>" +
         (merged
              ? Cell(r.Drawn->Title.Name) + Cell("") + Cell("") + Cell("") + Cell("") + Cell("")
              : Cell(exporter::Utf8Text(s.LabNumber)) + Cell(exporter::Utf8Text(s.SampleId)) +
                    Cell(exporter::Utf8Text(s.ProjectId)) + Cell(exporter::Utf8Text(s.CruiseId)) +
                    Cell(exporter::IsoDate(s).empty() ? exporter::Utf8Text(s.DateText)
                                                      : exporter::IsoDate(s)) +
                    Cell(s.TubeDia ? std::to_string(*s.TubeDia) : exporter::Utf8Text(s.TubeText)));
    o += Cell(Um(st, 10)) + Cell(Um(st, 50)) + Cell(Um(st, 90)) + Cell(Graphic(st, &G::MeanPhi)) +
         Cell(Graphic(st, &G::SortingPhi, &G::SortingTerm)) +
         Cell(Graphic(st, &G::Skewness, &G::SkewnessTerm)) +
         Cell(Graphic(st, &G::Kurtosis, &G::KurtosisTerm)) + Cell(FractionText(st, "sand")) +
         Cell(FractionText(st, "silt")) + Cell(FractionText(st, "clay")) + Cell(warn, "warning") +
         "</tr>\n";
  }
  return o + "</tbody>\n</table>\n";
}

// The few measures a sample's page shows beside its class table.
std::string MeasuresTable(const statistics::GrainStatistics& st) {
  std::string o = "<table class=\"measures\">\n<tbody>\n";
  // Appends straight to o, so the rows appear in the order of the calls.
  auto row = [&](const std::string& label, const std::string& value) {
    o += "<tr>" + Head(label) + Cell(value) + "</tr>\n";
  };
  for (int p : {5, 10, 16, 25, 50, 75, 84, 90, 95})
    row("D" + std::to_string(p) + " (um)", Um(&st, p));
  using G = statistics::GraphicMeasures;
  row("Mean (phi)", Graphic(&st, &G::MeanPhi));
  row("Mean (um)", st.Graphic.Computed ? SignificantText(st.Graphic.MeanUm, 4) : "-");
  row("Sorting (phi)", Graphic(&st, &G::SortingPhi, &G::SortingTerm));
  row("Skewness", Graphic(&st, &G::Skewness, &G::SkewnessTerm));
  row("Kurtosis", Graphic(&st, &G::Kurtosis, &G::KurtosisTerm));
  // Subtracting 32 turns an ASCII small letter into its capital: 's' (115) becomes 'S' (83), which
  // gives the label "Sand %". The unchanged name is still what FractionText looks for.
  for (const char* f : {"gravel", "sand", "silt", "clay"})
    row(std::string(1, static_cast<char>(f[0] - 32)) + (f + 1) + " %", FractionText(&st, f));
  // The modal class and D[4,3] rows are left out when there is no value, unlike the rows above,
  // which show "-".
  if (st.Mode.Found)
    row("Modal class (um)",
        SignificantText(st.Mode.LowerUm, 4) + " - " + SignificantText(st.Mode.UpperUm, 4));
  if (st.Iso.Computed) row("D[4,3] (um)", SignificantText(st.Iso.D43, 4));
  return o + "</tbody>\n</table>\n";
}

// A sample page's warnings, picture, class table and measures.
std::string SampleBody(const ReportSample& r) {
  // A sample that could not be drawn shows its warnings alone, which is where the reader learns
  // why the picture and tables are absent.
  std::string o;
  for (const std::string& w : r.Warnings) o += "<p class=\"note\">" + EscapeMarkup(w) + "</p>\n";
  if (r.Drawn) {
    o += "<figure>\n" + plot::DistributionSvg(*r.Drawn) + "</figure>\n";
    o += "<div class=\"columns\">\n" + plot::ClassTableHtml(*r.Drawn) +
         MeasuresTable(r.Drawn->Stats) + "</div>\n";
  }
  return o;
}

// Writes the section that a summary row links to. In print the style gives each section a height
// of 270 mm, which fits the 273 mm that two margins of 12 mm leave of A4's 297, and hides what
// runs over; anything added here takes room from that one page.
std::string SamplePage(const ReportSample& r, std::size_t k, std::size_t of) {
  const archive::SampleValues& s = r.Archived.Sample;
  std::string o = "<section class=\"sample\" id=\"sample-" + std::to_string(k + 1) + "\">\n";
  // Without a distribution there is no plot title, so the lab number and archive number name the
  // sample instead.
  const std::string title =
      r.Drawn ? plot::TitleText(r.Drawn->Title)
              : exporter::Utf8Text(s.LabNumber) + " (sample " + std::to_string(s.Number) + ")";
  o += "<h2>" + EscapeMarkup(title) + "</h2>\n";
  std::string ids = "Page " + std::to_string(k + 1) + " of " + std::to_string(of) + " samples";
  // Returns before the archived fields are touched, since a merged sample has none to show.
  if (!r.MergedFrom.empty()) {
    ids += "; two tubes' runs merged into one distribution, read from " + r.MergedFrom;
    o += "<p class=\"identifiers\">" + EscapeMarkup(ids) + "</p>\n";
    return o + SampleBody(r) + "</section>\n";
  }
  // Collects plain text and skips empty fields. The whole line is escaped once when it is written,
  // so escaping a part here would show the reader entities such as "&amp;".
  auto add = [&](const std::string& label, const std::string& cp437) {
    if (!cp437.empty()) ids += "; " + label + " " + exporter::Utf8Text(cp437);
  };
  add("sample", s.SampleId);
  add("project", s.ProjectId);
  add("cruise", s.CruiseId);
  add("requested by", s.RequestedBy);
  add("operator", s.Operator);
  // Date and time each fall back on the stored text when they have no ISO form, so an unreadable
  // stamp still appears as it was archived.
  ids += "; " +
         (exporter::IsoDate(s).empty() ? exporter::Utf8Text(s.DateText) : exporter::IsoDate(s)) +
         " " +
         (exporter::IsoTime(s).empty() ? exporter::Utf8Text(s.TimeText) : exporter::IsoTime(s));
  ids += "; folder " + r.Archived.Folder;
  o += "<p class=\"identifiers\">" + EscapeMarkup(ids) + "</p>\n";
  return o + SampleBody(r) + "</section>\n";
}

// Said only when the report holds a merged sample.
const char* kMergedConvention =
    "<li>A merged sample is the runs of one suspension on the fine and on the coarse aperture "
    "tube as one distribution, as <code>granulog merge</code> made it: the fine tube's classes "
    "scaled below the middle of the classes both tubes measure reliably, the coarse tube's "
    "above, renormalised to 100 %. It is named as the merge of its two sources and has no "
    "archive number, tube, description or date of its own.</li>\n";

// The text states rules that are computed elsewhere, such as the class limits, the range of the
// probability axis and the replicate test, so a change to one of those must be repeated here.
std::string Conventions(bool merged) {
  return "<h2 id=\"conventions\">Conventions</h2>\n" + plot::ConventionsHtml() +
         "<ul class=\"conventions\">\n"
         "<li>Each sample is its class table as archived: the TA II classes of its tube, each "
         "class's lower boundary and its volume % as stored (four characters); a class ends where "
         "the next begins.</li>\n"
         "<li>Basis: volume. Percentiles are read on the cumulative curve, linear in phi between "
         "class edges; nothing is extrapolated beyond the measured classes.</li>\n"
         "<li>Class limits of the fractions (Wentworth): clay below 3.9 \xC2\xB5m, silt 3.9 to "
         "62.5 "
         "\xC2\xB5m, sand 62.5 \xC2\xB5m to 2 mm, gravel above. A fraction whose sizes the tube "
         "does not cover is not given, and such a sample is left out of the ternary diagram.</li>\n"
         "<li>Probability scale: each cumulative % at its standard normal quantile (84.13 % at "
         "z = 1, 5 % at z = -1.645), 0.1 % to 99.9 %.</li>\n"
         "<li>Warnings name what was not as expected in a sample: a damaged field of its record, a "
         "class table that cannot be read (the sample is then listed but not drawn), measures "
         "that cannot be computed.</li>\n"
         "<li>QC: a sample that the settings' <code>reference</code> entries recognise as a run of "
         "a reference material gives its certified statistic, its deviation from the certified "
         "value and the verdict against the material's tolerance, as the bench shows them (with "
         "the factor that would correct Kd when it lies outside).</li>\n"
         "<li>Replicates: the samples of the selection that share a lab number are one group, as "
         "<code>granulog replicates --by lab</code> forms them; when the group's D10, D50 or D90 "
         "varies more than its CV limit, or two runs' total counts (from their kept raw records) "
         "differ by more than 3 x sqrt(N1 + N2), each of its samples names the group and what "
         "failed.</li>\n" +
         std::string(merged ? kMergedConvention : "") + "</ul>\n";
}

}  // namespace

// Each picture function gets the full selection and decides itself which samples it can draw. The
// order here must follow the members of Pictures, as all four are strings and a swap would still
// compile.
Pictures DrawPictures(const std::vector<ReportSample>& samples) {
  return {OverlaySvg(samples), TrendSvg(samples), ProbabilitySvg(samples), TernarySvg(samples)};
}

// PageHead opens the document up to the body tag, and the last line here closes it.
std::string ReportHtml(const std::vector<ReportSample>& samples, const Pictures& pictures,
                       const std::string& selection) {
  std::string o = plot::PageHead("Grain-size report: " + selection, kReportCss);
  o += "<h1>Grain-size report</h1>\n<p class=\"identifiers\">" +
       EscapeMarkup(selection + "; " + std::to_string(samples.size()) + " samples") + "</p>\n";
  o += "<h2>Summary</h2>\n" + SummaryTable(samples);
  // The title is escaped but the SVG goes in as it is, because it is already markup.
  auto figure = [&](const std::string& title, const std::string& svg) {
    o += "<h2>" + EscapeMarkup(title) + "</h2>\n<figure class=\"selection\">\n" + svg +
         "</figure>\n";
  };
  figure("Distributions", pictures.Overlay);
  figure("D50 and sorting down the selection", pictures.Trend);
  figure("Cumulative curves on a probability scale", pictures.Probability);
  figure("Sand, silt and clay", pictures.Ternary);
  bool merged = false;
  // One merged sample anywhere in the selection is enough to add the paragraph on merging to the
  // conventions.
  for (const ReportSample& r : samples) merged |= !r.MergedFrom.empty();
  o += Conventions(merged);
  // Passes the index along with the sample, so that the ids and the "Page 2 of 5" texts follow the
  // order of the summary rows.
  for (std::size_t k = 0; k < samples.size(); ++k) o += SamplePage(samples[k], k, samples.size());
  return o + "</body>\n</html>\n";
}

}  // namespace report
