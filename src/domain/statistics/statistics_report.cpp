/*
 * Lays out computed statistics as titled sections of text cells and, from those, as one plain-text
 * report. StatisticsReport calls one builder per section in print order; where a group of measures
 * was not computed, its builder returns the title and a note in place of rows. StatisticsText then
 * writes the conventions, the caller's notes and each section, padding cells to fixed widths.
 * Numbers become text in the builders, through a few small helpers, so whoever draws the sections
 * only places strings.
 */
#include "statistics/statistics_report.h"

#include <cmath>

#include "statistics/number_format.h"

namespace statistics {
namespace {

const std::string kNone = "-";

std::string Um(double v) { return SignificantText(v, 4); }
std::string Phi(double v) { return FixedText(v, 3); }
std::string Pct(double v) { return FixedText(v, 2); }
// Puts a plus on positive values so that the direction of a skewness shows: 0.123 gives +0.123.
// The test is on the rounded text, so 0.0004 stays 0.000, and FixedText has already taken the sign
// off a negative value that rounds to zero.
std::string Signed(double v) {
  const std::string t = FixedText(v, 3);
  return t[0] == '-' || t == "0.000" ? t : "+" + t;
}
std::string Span(double lo, double hi, const char* unit) {
  return Um(lo) + " - " + Um(hi) + " " + unit;
}

ReportSection RangeSection(const GrainStatistics& s) {
  ReportSection r{"Distribution", {}, {}, {}};
  r.Rows.push_back({"basis", {BasisName(s.Kind)}});
  r.Rows.push_back({"classes", {std::to_string(s.ClassCount)}});
  // Sizes run from fine to coarse, so the phi pair falls: 10 to 40 um reads 6.644 - 4.644 phi.
  r.Rows.push_back({"measured range",
                    {Span(s.RangeFromUm, s.RangeToUm, "um"),
                     Phi(PhiOf(s.RangeFromUm)) + " - " + Phi(PhiOf(s.RangeToUm)) + " phi"}});
  r.Rows.push_back({"finer than the range", {Pct(s.BelowRangePct) + " %"}});
  r.Rows.push_back({"coarser than the range", {Pct(s.AboveRangePct) + " %"}});
  return r;
}

ReportSection PercentileSection(const GrainStatistics& s) {
  ReportSection r{"Percentiles (Dx: x % finer)", {"um", "phi"}, {}, {}};
  for (const Percentile& p : s.Percentiles) {
    const std::string name = "D" + std::to_string(p.Percent);
    // Um stands for both values: Phi is read whenever Um is set, so the two must be set together.
    if (p.Um) {
      r.Rows.push_back({name, {Um(*p.Um), Phi(*p.Phi)}});
    } else {
      r.Rows.push_back({name, {kNone, kNone}});
      r.Notes.push_back(name + " lies " +
                        (p.Outside == Beyond::FinerThanRange ? "finer" : "coarser") +
                        " than the measured range");
    }
  }
  auto ratio = [](const std::optional<double>& v) { return v ? SignificantText(*v, 4) : kNone; };
  r.Rows.push_back({"D90/D10", {ratio(s.D90OverD10)}});
  r.Rows.push_back({"D75/D25", {ratio(s.D75OverD25)}});
  return r;
}

ReportSection GraphicSection(const GraphicMeasures& g) {
  ReportSection r{
      "Folk and Ward (1957) graphic measures", {"phi", "geometric", "Folk's term"}, {}, {}};
  // Returning before a row is added also drops the column heads from the text report, which prints
  // them only above rows.
  if (!g.Computed) {
    r.Notes.push_back("not computed: " + g.Reason);
    return r;
  }
  r.Rows.push_back({"mean", {Phi(g.MeanPhi), Um(g.MeanUm) + " um", ""}});
  r.Rows.push_back(
      {"sorting", {Phi(g.SortingPhi), SignificantText(g.SortingGeometric, 4), g.SortingTerm}});
  // The empty geometric cell holds the second column's place, so the term stays under its own
  // head.
  r.Rows.push_back({"skewness", {Signed(g.Skewness), "", g.SkewnessTerm}});
  r.Rows.push_back({"kurtosis", {Phi(g.Kurtosis), "", g.KurtosisTerm}});
  return r;
}

ReportSection MomentSection(const Moments& m) {
  ReportSection r{"Method of moments", {"logarithmic (phi)", "geometric (um)"}, {}, {}};
  if (!m.Computed) {
    r.Notes.push_back("not computed: " + m.Reason);
    return r;
  }
  r.Rows.push_back({"mean", {Phi(m.MeanPhi), Um(m.MeanUm) + " um"}});
  r.Rows.push_back({"sorting", {Phi(m.SortingPhi), SignificantText(m.SortingGeometric, 4)}});
  r.Rows.push_back({"skewness", {Signed(m.SkewnessPhi), Signed(m.SkewnessGeometric)}});
  r.Rows.push_back({"kurtosis (raw)", {Phi(m.KurtosisPhi), Phi(m.KurtosisGeometric)}});
  return r;
}

ReportSection IsoSection(const IsoMeans& i) {
  ReportSection r{"ISO 9276-2 mean diameters", {}, {}, {}};
  if (!i.Computed) {
    r.Notes.push_back("not computed: " + i.Reason);
    return r;
  }
  r.Rows.push_back({"D[1,0] number-length mean", {Um(i.D10) + " um"}});
  r.Rows.push_back({"D[3,2] Sauter mean", {Um(i.D32) + " um"}});
  r.Rows.push_back({"D[4,3] volume-weighted mean", {Um(i.D43) + " um"}});
  return r;
}

ReportSection ModeSection(const ModalClass& m) {
  ReportSection r{"Modal class", {}, {}, {}};
  if (!m.Found) {
    r.Notes.push_back("no class holds any of the distribution");
    return r;
  }
  r.Rows.push_back(
      {"modal class",
       {Span(m.LowerUm, m.UpperUm, "um"),
        Phi(PhiOf(m.LowerUm)) + " - " + Phi(PhiOf(m.UpperUm)) + " phi", Pct(m.Percent) + " %"}});
  return r;
}

// An infinite limit marks a grade open at that end. Phi falls as size grows, so an infinite
// CoarsePhi is the open top: a fine limit of -1 phi gives "> 2000 um", and with an infinite
// FinePhi a coarse limit of 8 phi gives "< 3.906 um".
std::string GradeSpan(const Fraction& f) {
  if (std::isinf(f.CoarsePhi)) return "> " + Um(UmOf(f.FinePhi)) + " um";
  if (std::isinf(f.FinePhi)) return "< " + Um(UmOf(f.CoarsePhi)) + " um";
  return Span(UmOf(f.FinePhi), UmOf(f.CoarsePhi), "um");
}

ReportSection FractionSection(const GrainStatistics& s) {
  ReportSection r{"Wentworth fractions", {"size", "%", "measured"}, {}, {}};
  for (const Fraction& f : s.Fractions) {
    std::string measured = "not measured";
    if (f.Whole)
      measured = "whole range";
    else if (f.MeasuredFromUm)
      measured = Span(*f.MeasuredFromUm, *f.MeasuredToUm, "um") + " only";
    r.Rows.push_back({f.Name, {GradeSpan(f), f.Percent ? Pct(*f.Percent) : kNone, measured}});
    // The note is for a grade that is at least partly measured but has no percentage because some
    // of the distribution lies out of range; a grade with no measured part gets none.
    if (!f.Percent && (s.BelowRangePct > 0.0 || s.AboveRangePct > 0.0) && f.MeasuredFromUm)
      r.Notes.push_back(f.Name +
                        ": cannot be split, part of the distribution outside the measured range "
                        "may belong to it");
  }
  return r;
}

// A text as wide as its column or wider is not cut but gets two spaces, which pushes the rest of
// that line right: "62.50 - 2000 um only" has 20 characters and takes 22 in a 20-wide cell. Width
// is counted in bytes, so non-ASCII text comes out short.
std::string Pad(const std::string& s, std::size_t width) {
  return s.size() >= width ? s + "  " : s + std::string(width - s.size(), ' ');
}

}  // namespace

// One string per printed line; an entry starting with two spaces continues the one before. The
// rules and limits are typed out here, not taken from the code that computes, so a change there
// needs a change here.
std::vector<std::string> ConventionNotes() {
  return {
      "phi = -log2(d / 1 mm), d the size in micrometres (um).",
      "Dx: the size with x % of the distribution finer, on the cumulative curve, linear in phi",
      "  between class edges; on a flat run of empty classes its first (finest) edge; never",
      "  extrapolated beyond the measured range.",
      "Folk and Ward (1957): phi_x has x % coarser (phi_16 = phi(D84)); a value on a limit of",
      "  Folk's sorting or kurtosis terms takes the term above it, on a skewness limit the term",
      "  nearer zero. Positive skewness: a tail of fine material.",
      "Moments: class mid-points in phi (geometric mid-points in um); kurtosis is raw (3 for a",
      "  normal distribution), not excess; the geometric skewness has the opposite sign.",
      "ISO 9276-2 D[p,q] = (sum n d^p / sum n d^q)^(1/(p-q)) over the mid-points d =",
      "  sqrt(lower x upper); on a volume basis an amount v counts as n = v / d^3.",
      "Wentworth: clay < 3.906 um (8 phi), silt to 62.5 um (4 phi), sand to 2000 um (-1 phi),",
      "  gravel above; a class across a limit is split linearly in phi.",
  };
}

std::vector<ReportSection> StatisticsReport(const GrainStatistics& s) {
  return {RangeSection(s),         PercentileSection(s), GraphicSection(s.Graphic),
          MomentSection(s.Moment), IsoSection(s.Iso),    ModeSection(s.Mode),
          FractionSection(s)};
}

std::string StatisticsText(const GrainStatistics& s, const std::string& source,
                           const std::vector<std::string>& notes) {
  std::string out = "Grain-size statistics of " + source + "\n\nConventions:\n";
  for (const std::string& line : ConventionNotes()) out += "  " + line + "\n";
  if (!notes.empty()) out += "\nAbout the data:\n";
  for (const std::string& line : notes) out += "  " + line + "\n";
  for (const ReportSection& sec : StatisticsReport(s)) {
    out += "\n" + sec.Title + "\n";
    constexpr std::size_t kLabel = 30, kCell = 20;
    if (!sec.Heads.empty() && !sec.Rows.empty()) {
      std::string line = "  " + Pad("", kLabel);
      for (const std::string& h : sec.Heads) line += Pad(h, kCell);
      // Cuts the padding after the last filled cell; a line of blanks alone becomes empty, since
      // npos + 1 wraps to 0.
      out += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
    }
    for (const ReportRow& row : sec.Rows) {
      std::string line = "  " + Pad(row.Label, kLabel);
      for (const std::string& c : row.Cells) line += Pad(c, kCell);
      out += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
    }
    for (const std::string& n : sec.Notes) out += "  (" + n + ")\n";
  }
  return out;
}

}  // namespace statistics
