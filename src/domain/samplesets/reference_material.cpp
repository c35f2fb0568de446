/*
 * Reads the one-line description of a certified reference material, writes it back as text, finds
 * the material a sample belongs to and judges a measured size against the certificate.
 * ParseReferenceMaterial fills a ReferenceMaterial, whose pattern MaterialOf then tries on a
 * sample's lab number or sample id. MeasuredUm takes from the run's statistics the same kind of
 * size that was certified, and RunVerdict turns the two sizes into a line of text.
 */
#include "samplesets/reference_material.h"

#include <fnmatch.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>

#include "statistics/number_format.h"

namespace samplesets {
namespace {

// The whole text must be a number: "18um" and "+18" are refused, and so are "inf" and "nan", which
// from_chars itself accepts.
std::optional<double> Number(std::string_view t) {
  double v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string Lower(std::string_view t) {
  std::string s(t);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes above 127 can be.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool NameCharacters(std::string_view name) {
  if (name.empty() || name.size() > 16) return false;
  for (unsigned char c : name)
    if (!std::isalnum(c) && c != '_' && c != '-' && c != '.') return false;
  return true;
}

// A pattern is matched against texts of up to 16 characters; no slash has
// a meaning in it.
bool Matches(const std::string& pattern, std::string_view text) {
  // The view is copied because fnmatch needs a text that ends in a zero byte.
  return ::fnmatch(pattern.c_str(), std::string(text).c_str(), FNM_CASEFOLD) == 0;
}

}  // namespace

// These names are also the keys that ParseReferenceMaterial accepts, so the text written by
// ReferenceMaterialText uses the same words.
const char* CertifiedName(Certified c) {
  switch (c) {
    case Certified::Mode:
      return "mode";
    case Certified::D50:
      return "d50";
    case Certified::D43:
      return "d43";
  }
  return "";
}

// Returns nothing on success and a message on failure. The material is built in a local and moved
// to `out` only at the end, so a refused line leaves `out` as it was. After the name, the words
// may come in any order.
std::optional<std::string> ParseReferenceMaterial(std::string_view text, ReferenceMaterial& out) {
  std::istringstream words{std::string(text)};
  ReferenceMaterial m;
  if (!(words >> m.Name) || !NameCharacters(m.Name))
    return "a name first (up to 16 letters, digits, _ - .), then lab=PATTERN or sample=PATTERN "
           "and mode=, d50= or d43= the certified size in um";
  bool matched = false, certified = false;
  for (std::string word; words >> word;) {
    // The split is at the first equals sign, so a pattern may hold more of them; "=18" and "d50="
    // are refused.
    const std::size_t eq = word.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == word.size())
      return "'" + word + "' is not key=value";
    // Only the key is lowered; the value keeps its case, so a pattern is stored as typed.
    const std::string key = Lower(word.substr(0, eq));
    const std::string value = word.substr(eq + 1);
    if (key == "lab" || key == "sample") {
      if (matched) return "one of lab= or sample= only";
      if (value.size() > 32) return "a pattern of up to 32 characters";
      m.By =
          key == "lab" ? ReferenceMaterial::Field::LabNumber : ReferenceMaterial::Field::SampleId;
      m.Pattern = value;
      matched = true;
    } else if (key == "mode" || key == "d50" || key == "d43") {
      // One flag serves all three keys, so "mode=18 d50=18" is refused just as a repeated key is.
      if (certified) return "one certified size only (mode=, d50= or d43=)";
      const std::optional<double> v = Number(value);
      if (!v || *v <= 0) return key + "= is a size in um above 0";
      m.Statistic = key == "mode"  ? Certified::Mode
                    : key == "d50" ? Certified::D50
                                   : Certified::D43;
      m.CertifiedUm = *v;
      certified = true;
    } else if (key == "tolerance") {
      std::string_view t = value;
      // Both "5" and "5%" are taken, but "5 %" is not: the blank makes "%" a word of its own.
      if (t.ends_with('%')) t.remove_suffix(1);
      const std::optional<double> v = Number(t);
      if (!v || *v <= 0 || *v >= 100) return "tolerance= is a percentage above 0 and below 100";
      m.TolerancePct = *v;
    } else if (key == "baseline") {
      const std::size_t slash = value.find('/');
      // Without a slash both parts stay unset and the check below refuses the word; "18.1/0.2"
      // gives mean 18.1 and deviation 0.2.
      const std::optional<double> mean =
          slash == std::string::npos ? std::nullopt : Number(value.substr(0, slash));
      const std::optional<double> sd =
          slash == std::string::npos ? std::nullopt : Number(value.substr(slash + 1));
      if (!mean || !sd || *mean <= 0 || *sd <= 0) return "baseline= is MEAN/SD in um, both above 0";
      m.BaselineMean = mean;
      m.BaselineSd = sd;
    } else if (key == "runs") {
      const std::optional<double> v = Number(value);
      // The range is checked before the cast, so the value is known to fit an int.
      if (!v || *v < 2 || *v > 1000 || *v != std::floor(*v))
        return "runs= is a whole number of runs from 2 to 1000";
      m.BaselineRuns = static_cast<int>(*v);
    } else {
      return "unknown '" + key + "=' (lab, sample, mode, d50, d43, tolerance, baseline, runs)";
    }
  }
  // The pattern and the certified size are required; tolerance, baseline and runs may be left out.
  if (!matched) return "lab=PATTERN or sample=PATTERN says which samples are its runs";
  if (!certified) return "mode=, d50= or d43= gives the certified size in um";
  out = std::move(m);
  return std::nullopt;
}

std::string ReferenceMaterialText(const ReferenceMaterial& m) {
  using statistics::ExactText;
  std::string t = m.Name + (m.By == ReferenceMaterial::Field::LabNumber ? " lab=" : " sample=") +
                  m.Pattern + " " + CertifiedName(m.Statistic) + "=" + ExactText(m.CertifiedUm) +
                  " tolerance=" + ExactText(m.TolerancePct);
  // A baseline is written only when both of its numbers are set, as the parser accepts no half of
  // one.
  if (m.BaselineMean && m.BaselineSd)
    t += " baseline=" + ExactText(*m.BaselineMean) + "/" + ExactText(*m.BaselineSd);
  if (m.BaselineRuns) t += " runs=" + std::to_string(*m.BaselineRuns);
  return t;
}

bool Recognises(const ReferenceMaterial& m, std::string_view lab_number,
                std::string_view sample_id) {
  return Matches(m.Pattern, m.By == ReferenceMaterial::Field::LabNumber ? lab_number : sample_id);
}

// The first match wins, so the order of the list decides when patterns overlap. The pointer leads
// into the caller's vector and holds only while that vector is unchanged; it is null when nothing
// matches.
const ReferenceMaterial* MaterialOf(const std::vector<ReferenceMaterial>& materials,
                                    std::string_view lab_number, std::string_view sample_id) {
  for (const ReferenceMaterial& m : materials)
    if (Recognises(m, lab_number, sample_id)) return &m;
  return nullptr;
}

std::optional<double> MeasuredUm(Certified c, const statistics::GrainStatistics& s) {
  switch (c) {
    case Certified::Mode:
      if (!s.Mode.Found) return std::nullopt;
      // The mode is a class, not a point, so its geometric middle stands for it: edges 16 and 20.2
      // give about 17.98 um.
      return std::sqrt(s.Mode.LowerUm * s.Mode.UpperUm);
    case Certified::D50: {
      const statistics::Percentile* p = statistics::FindPercentile(s, 50);
      // There is no value either when the percentile is not listed or when it is listed without a
      // size.
      return p != nullptr ? p->Um : std::nullopt;
    }
    case Certified::D43:
      if (!s.Iso.Computed) return std::nullopt;
      return s.Iso.D43;
  }
  return std::nullopt;
}

// Positive when the run reads too large: 18.9 against 18 um is +5 percent. The certified size must
// not be 0, which the parser ensures.
double DeviationPct(double measured_um, double certified_um) {
  return (measured_um - certified_um) / certified_um * 100.0;
}

// The sign does not matter, and a deviation equal to the tolerance still passes.
bool WithinTolerance(double deviation_pct, double tolerance_pct) {
  return std::fabs(deviation_pct) <= tolerance_pct;
}

// The measured size times this factor gives the certified one: 18 / 18.9 is about 0.952381.
double CorrectionFactor(double certified_um, double measured_um) {
  return certified_um / measured_um;
}

std::string RunVerdict(const ReferenceMaterial& m, double measured_um) {
  using statistics::ExactText;
  using statistics::FixedText;
  const double dev = DeviationPct(measured_um, m.CertifiedUm);
  std::string t = m.Name + ": " +
                  (m.Statistic == Certified::D43   ? "D[4,3]"
                   : m.Statistic == Certified::D50 ? "D50"
                                                   : "mode") +
                  " " + FixedText(measured_um, 2) + " um, " + (dev >= 0 ? "+" : "") +
                  FixedText(dev, 1) + " % from " + ExactText(m.CertifiedUm) + " um - ";
  if (WithinTolerance(dev, m.TolerancePct)) return t + "within " + ExactText(m.TolerancePct) + " %";
  // The factor is given only for a run outside the tolerance.
  return t + "OUTSIDE " + ExactText(m.TolerancePct) + " %; Kd x " +
         FixedText(CorrectionFactor(m.CertifiedUm, measured_um), 6);
}

}  // namespace samplesets
