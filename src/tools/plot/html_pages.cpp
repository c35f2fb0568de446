/*
 * Builds the HTML pages: one for a sample, with its chart, class table, statistics and
 * conventions, and an index that links to samples. PageHead leaves the body open, so the page
 * functions end it themselves, while the table and list functions return fragments. Plain text is
 * escaped where it enters the markup, and finished markup is joined as it is. Labels written with
 * "um" get the micro sign on the way.
 */
#include <cctype>
#include <string>

#include "plot/plot.h"
#include "statistics/number_format.h"
#include "statistics/statistics_report.h"

namespace plot {
namespace {

using statistics::FixedText;
using statistics::SignificantText;

}  // namespace

// Changes "um" only where no letter touches it: "Tube (um)" and "5um" change, "volume" and "sum"
// do not.
std::string MicroText(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // The cast is needed because isalpha is undefined for negative values, which bytes of UTF-8
    // text can be where char is signed.
    const bool word_start = i == 0 || !std::isalpha(static_cast<unsigned char>(s[i - 1]));
    const bool word_end = i + 2 >= s.size() || !std::isalpha(static_cast<unsigned char>(s[i + 2]));
    if (s.compare(i, 2, "um") == 0 && word_start && word_end) {
      out += "\xC2\xB5m";
      // Steps over the "m"; the loop's own increment steps over the "u".
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

namespace {

std::string Micro(const std::string& s) { return MicroText(s); }

// `tag` is written unescaped, here and in the closing tag, so it must be a bare element name; only
// `text` may hold arbitrary characters.
std::string Cell(const std::string& tag, const std::string& text) {
  return "<" + tag + ">" + EscapeMarkup(Micro(text)) + "</" + tag + ">";
}

const char* kStyle =
    "body{font-family:sans-serif;margin:2em auto;max-width:60em;color:#222}\n"
    "h1{font-size:1.5em}h2{font-size:1.15em;margin-top:1.6em}\n"
    "table{border-collapse:collapse;margin:0.5em 0}\n"
    "th,td{border:1px solid #bbb;padding:0.2em 0.6em;text-align:right}\n"
    "th:first-child,td:first-child{text-align:left}\n"
    "thead th{background:#eef2f7}\n"
    ".note{color:#555;font-style:italic}\n"
    "figure{margin:1em 0}\n"
    "figure svg{max-width:100%;height:auto}\n"
    ".identifiers{color:#444;margin-top:-0.6em}\n"
    "@media "
    "print{body{margin:0;max-width:none}h2{break-after:avoid}table,figure{break-inside:avoid}}\n";

}  // namespace

// The policy forbids loading anything, so a page has to carry all it shows. 'unsafe-inline' is
// what lets the style blocks work, including the one inside the chart. `extra_css` follows kStyle
// so that its rules win at equal weight, and it is written unescaped.
std::string PageHead(const std::string& title, const std::string& extra_css) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src "
         "'unsafe-inline'\">\n"
         "<title>" +
         EscapeMarkup(title) + "</title>\n<style>\n" + kStyle + extra_css +
         "</style>\n</head>\n<body>\n";
}

// Rows run in the order of the classes, with a row before or after them for amounts outside the
// range. Such a row leaves blank the limit it does not have.
std::string ClassTableHtml(const Sample& s) {
  const statistics::Distribution& d = s.Data;
  double total = d.BelowRange + d.AboveRange;
  for (const auto& c : d.Classes) total += c.Amount;
  const std::string basis = d.Kind == statistics::Basis::Volume ? "Volume %" : "Number %";
  // Rescaled to 100 %: the amounts as given stand beside their shares.
  const bool rescaled = statistics::RescaleNote(d).has_value();
  // Gives no cell at all when nothing was rescaled. The heading tests the same flag; if the two
  // differed, the columns would shift against their heads.
  const auto given = [rescaled](const std::string& text) {
    return rescaled ? Cell("td", text) : std::string();
  };
  std::string o = "<table class=\"classes\">\n<thead><tr>" + Cell("th", "Lower (um)") +
                  Cell("th", "Upper (um)") + Cell("th", "Lower (phi)") + Cell("th", "Upper (phi)") +
                  (rescaled ? Cell("th", "As given") : "") + Cell("th", basis) +
                  Cell("th", "Cumulative % finer") + "</tr></thead>\n<tbody>\n";
  // Amounts of 1 below the range and classes of 3 and 4 make a total of 8: shares 12.50, 37.50 and
  // 50.00, cumulative 12.50, 50.00 and 100.00.
  double finer = 100.0 * d.BelowRange / total;
  if (d.BelowRange > 0)
    o += "<tr>" + Cell("td", "") + Cell("td", SignificantText(d.Classes.front().LowerUm, 4)) +
         Cell("td", "") + Cell("td", FixedText(statistics::PhiOf(d.Classes.front().LowerUm), 3)) +
         given(statistics::SingleText(d.BelowRange)) + Cell("td", FixedText(finer, 2)) +
         Cell("td", FixedText(finer, 2)) + "</tr>\n";
  for (const auto& c : d.Classes) {
    const double pct = 100.0 * c.Amount / total;
    // Added before the row is written, since the last column counts what is finer than the class's
    // upper limit.
    finer += pct;
    o += "<tr>" + Cell("td", SignificantText(c.LowerUm, 4)) +
         Cell("td", SignificantText(c.UpperUm, 4)) +
         Cell("td", FixedText(statistics::PhiOf(c.LowerUm), 3)) +
         Cell("td", FixedText(statistics::PhiOf(c.UpperUm), 3)) +
         given(statistics::SingleText(c.Amount)) + Cell("td", FixedText(pct, 2)) +
         Cell("td", FixedText(finer, 2)) + "</tr>\n";
  }
  if (d.AboveRange > 0) {
    const double pct = 100.0 * d.AboveRange / total;
    o += "<tr>" + Cell("td", SignificantText(d.Classes.back().UpperUm, 4)) + Cell("td", "") +
         Cell("td", FixedText(statistics::PhiOf(d.Classes.back().UpperUm), 3)) + Cell("td", "") +
         given(statistics::SingleText(d.AboveRange)) + Cell("td", FixedText(pct, 2)) +
         Cell("td", FixedText(finer + pct, 2)) + "</tr>\n";
  }
  return o + "</tbody>\n</table>\n";
}

std::string StatisticsHtml(const statistics::GrainStatistics& st) {
  std::string o;
  for (const statistics::ReportSection& sec : statistics::StatisticsReport(st)) {
    o += "<h3>" + EscapeMarkup(sec.Title) + "</h3>\n";
    // A section without rows still shows its title and notes, but no empty table.
    if (!sec.Rows.empty()) {
      o += "<table class=\"statistics\">\n";
      if (!sec.Heads.empty()) {
        // The blank first head stands over the row labels, which take up the first column.
        o += "<thead><tr>" + Cell("th", "");
        for (const std::string& h : sec.Heads) o += Cell("th", h);
        o += "</tr></thead>\n";
      }
      o += "<tbody>\n";
      for (const statistics::ReportRow& r : sec.Rows) {
        o += "<tr>" + Cell("th", r.Label);
        for (const std::string& c : r.Cells) o += Cell("td", c);
        o += "</tr>\n";
      }
      o += "</tbody>\n</table>\n";
    }
    for (const std::string& n : sec.Notes)
      o += "<p class=\"note\">" + EscapeMarkup(Micro(n)) + "</p>\n";
  }
  return o;
}

std::string ConventionsHtml() {
  // A line that starts with blanks continues the one before it.
  std::string o = "<ul class=\"conventions\">\n";
  // Holds the item being gathered. It is written when the next one starts, so the last needs the
  // extra write after the loop.
  std::string item;
  for (const std::string& line : statistics::ConventionNotes()) {
    // rfind with position 0 looks only at the start of the line, which makes it a test for a
    // prefix. "Sizes are" followed by "  diameters" becomes "Sizes are diameters".
    if (line.rfind("  ", 0) == 0) {
      item += " " + line.substr(2);
      continue;
    }
    if (!item.empty()) o += "<li>" + EscapeMarkup(Micro(item)) + "</li>\n";
    item = line;
  }
  if (!item.empty()) o += "<li>" + EscapeMarkup(Micro(item)) + "</li>\n";
  return o + "</ul>\n";
}

std::string SampleHtml(const Sample& s) {
  const std::string title = TitleText(s.Title);
  std::string o = PageHead(title);
  o += "<h1>" + EscapeMarkup(title) + "</h1>\n";
  const std::string sub = SubtitleText(s.Title);
  if (!sub.empty()) o += "<p class=\"identifiers\">" + EscapeMarkup(sub) + "</p>\n";
  // The chart is markup already and goes in unescaped; escaping it would show its source as text.
  o += "<figure>\n" + DistributionSvg(s) + "</figure>\n";
  o += "<h2>Result table</h2>\n" + ClassTableHtml(s);
  for (const std::string& n : s.Notes)
    o += "<p class=\"note\">" + EscapeMarkup(Micro(n)) + "</p>\n";
  o += "<h2>Statistics</h2>\n" + StatisticsHtml(s.Stats);
  o += "<h2>Conventions</h2>\n" + ConventionsHtml();
  return o + "</body>\n</html>\n";
}

// Each entry's `Of` is followed without a test, so it must point to a sample that outlives the
// call.
std::string IndexHtml(const std::vector<IndexEntry>& entries) {
  std::string o = PageHead("Samples");
  o += "<h1>Samples</h1>\n<table class=\"index\">\n<thead><tr>" + Cell("th", "Sample") +
       Cell("th", "Tube (um)") + Cell("th", "D10 (um)") + Cell("th", "D50 (um)") +
       Cell("th", "D90 (um)") + Cell("th", "Sorting") + "</tr></thead>\n<tbody>\n";
  for (const IndexEntry& e : entries) {
    const statistics::GrainStatistics& st = e.Of->Stats;
    // A percentile that has no size shows as "-", so the row keeps its number of cells.
    auto d = [&](int p) {
      const statistics::Percentile* at = statistics::FindPercentile(st, p);
      return at->Um ? SignificantText(*at->Um, 4) : std::string("-");
    };
    const SampleTitle& t = e.Of->Title;
    // Written by hand because Cell would escape the link. The name therefore keeps any "um" as it
    // is.
    o += "<tr><td><a href=\"" + EscapeMarkup(e.Href) + "\">" + EscapeMarkup(t.Name) + "</a></td>" +
         Cell("td", t.TubeDia ? statistics::ExactText(*t.TubeDia) : "") + Cell("td", d(10)) +
         Cell("td", d(50)) + Cell("td", d(90)) +
         Cell("td", st.Graphic.Computed ? st.Graphic.SortingTerm : "-") + "</tr>\n";
  }
  return o + "</tbody>\n</table>\n</body>\n</html>\n";
}

}  // namespace plot
