// The keys of the configuration: what each one accepts and how it is shown.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "settings/settings.h"
#include "statistics/number_format.h"

namespace settings {
namespace {

std::string Lower(std::string_view text) {
  std::string s(text);
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::optional<std::string> SerialDevice(std::string_view text, std::string& device) {
  // A relative name would depend on the folder the program is started in.
  if (text.empty() || text.front() != '/')
    return "not an absolute device path (such as /dev/ttyUSB0)";
  device = std::string(text);
  return std::nullopt;
}

// lp's queue names; a name can never be taken for one of lp's options.
bool QueueName(std::string_view name) {
  if (name.empty() || name.front() == '-') return false;
  return std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '-' || c == '.' || c == '@' || c == '/';
  });
}

std::optional<std::string> ApplyPrinter(std::string_view text, Settings& s) {
  using Kind = PrinterChoice::Kind;
  const std::string lower = Lower(text);
  if (lower == "auto") {
    s.Printer = {Kind::Automatic, ""};
  } else if (lower == "lp") {
    s.Printer = {Kind::Lp, ""};
  } else if (lower.starts_with("lp:")) {
    const std::string_view queue = text.substr(3);
    if (!QueueName(queue))
      return "a queue name after lp: is letters, digits and _ - . @ /, not beginning with -";
    s.Printer = {Kind::Lp, std::string(queue)};
  } else if (text.empty()) {
    return "auto, lp, lp:QUEUE or a file or device path";
  } else {
    s.Printer = {Kind::Path, std::string(text)};
  }
  return std::nullopt;
}

std::string ShowPrinter(const Settings& s) {
  switch (s.Printer.How) {
    case PrinterChoice::Kind::Lp:
      return s.Printer.Target.empty() ? "lp" : "lp:" + s.Printer.Target;
    case PrinterChoice::Kind::Path:
      return s.Printer.Target;
    case PrinterChoice::Kind::Automatic:
      break;
  }
  return "auto";
}

std::optional<std::string> ApplyRawStore(std::string_view text, Settings& s) {
  const std::string lower = Lower(text);
  if (lower == "on" || lower == "yes" || lower == "true" || lower == "1") {
    s.RawStore = true;
  } else if (lower == "off" || lower == "no" || lower == "false" || lower == "0") {
    s.RawStore = false;
  } else {
    return "on or off";
  }
  return std::nullopt;
}

std::optional<double> Number(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  if (t.ends_with('%')) t.remove_suffix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  double v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v))
    return std::nullopt;
  return v;
}

// Two numbers parted by `mark`: "2-60", "3/5".
std::optional<std::pair<double, double>> Pair(std::string_view text, char mark) {
  const std::size_t at = text.find(mark);
  if (at == std::string_view::npos) return std::nullopt;
  const std::optional<double> a = Number(text.substr(0, at)), b = Number(text.substr(at + 1));
  if (!a || !b) return std::nullopt;
  return std::pair{*a, *b};
}

std::optional<std::string> ApplyMergeRange(std::string_view text, Settings& s) {
  const auto p = Pair(text, '-');
  if (!p || p->first <= 0 || p->second <= p->first || p->second > 100)
    return "FROM-TO, percentages of the aperture diameter with 0 < FROM < TO <= 100";
  s.Merge.FromPct = p->first;
  s.Merge.ToPct = p->second;
  return std::nullopt;
}

std::optional<std::string> ApplyMergeSpread(std::string_view text, Settings& s) {
  const std::optional<double> v = Number(text);
  if (!v || *v <= 0) return "a percentage above 0";
  s.Merge.SpreadPct = *v;
  return std::nullopt;
}

std::optional<std::string> ApplyReplicateCv(std::string_view text, Settings& s) {
  const auto p = Pair(text, '/');
  if (!p || p->first <= 0 || p->second <= 0)
    return "D50/D10_D90, the largest coefficients of variation in %, such as 3/5";
  s.Replicates.D50CvPct = p->first;
  s.Replicates.OtherCvPct = p->second;
  return std::nullopt;
}

std::optional<std::string> ApplyQcBaseline(std::string_view text, Settings& s) {
  const std::optional<double> v = Number(text);
  if (!v || *v < 2 || *v > 1000 || *v != std::floor(*v)) return "a whole number of runs, 2 to 1000";
  s.QcBaselineRuns = static_cast<int>(*v);
  return std::nullopt;
}

// Materials parted by ';'. One named as an earlier one replaces it; an
// empty value forgets those of the files read before.
std::optional<std::string> ApplyReference(std::string_view text, Settings& s) {
  std::vector<samplesets::ReferenceMaterial> now = s.References;
  if (text.find_first_not_of(" ") == std::string_view::npos) now.clear();
  for (std::size_t from = 0; from <= text.size();) {
    std::size_t to = text.find(';', from);
    if (to == std::string_view::npos) to = text.size();
    const std::string_view one = text.substr(from, to - from);
    from = to + 1;
    if (one.find_first_not_of(" ") == std::string_view::npos) continue;
    samplesets::ReferenceMaterial m;
    if (std::optional<std::string> why = samplesets::ParseReferenceMaterial(one, m)) return why;
    auto same =
        std::find_if(now.begin(), now.end(), [&](const auto& o) { return o.Name == m.Name; });
    if (same != now.end())
      *same = std::move(m);
    else
      now.push_back(std::move(m));
  }
  s.References = std::move(now);
  return std::nullopt;
}

std::string ShowReference(const Settings& s) {
  std::string t;
  for (const samplesets::ReferenceMaterial& m : s.References)
    t += (t.empty() ? "" : "; ") + samplesets::ReferenceMaterialText(m);
  return t;
}

std::optional<std::string> ApplyLimsFolder(std::string_view text, Settings& s) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return "a folder path without control characters (empty: none)";
  s.LimsFolder = std::string(text);
  return std::nullopt;
}

std::optional<std::string> ApplyTrailKey(std::string_view text, Settings& s) {
  // A relative name would depend on the folder the program is started in.
  if (!text.empty() && text.front() != '/')
    return "not an absolute path of a key file (or empty for none)";
  s.TrailKey = std::string(text);
  return std::nullopt;
}

}  // namespace

const std::vector<Key>& Keys() {
  static const std::vector<Key> keys = {
      {"com1", "GRANULOG_COM1",
       [](std::string_view t, Settings& s) { return SerialDevice(t, s.Serial.Com1); },
       [](const Settings& s) { return s.Serial.Com1; }},
      {"com2", "GRANULOG_COM2",
       [](std::string_view t, Settings& s) { return SerialDevice(t, s.Serial.Com2); },
       [](const Settings& s) { return s.Serial.Com2; }},
      {"printer", "GRANULOG_PRINTER", ApplyPrinter, ShowPrinter},
      {"raw_store", "GRANULOG_RAW_STORE", ApplyRawStore,
       [](const Settings& s) { return std::string(s.RawStore ? "on" : "off"); }},
      {"merge_range", "GRANULOG_MERGE_RANGE", ApplyMergeRange,
       [](const Settings& s) {
         return statistics::ExactText(s.Merge.FromPct) + "-" + statistics::ExactText(s.Merge.ToPct);
       }},
      {"merge_spread", "GRANULOG_MERGE_SPREAD", ApplyMergeSpread,
       [](const Settings& s) { return statistics::ExactText(s.Merge.SpreadPct); }},
      {"replicate_cv", "GRANULOG_REPLICATE_CV", ApplyReplicateCv,
       [](const Settings& s) {
         return statistics::ExactText(s.Replicates.D50CvPct) + "/" +
                statistics::ExactText(s.Replicates.OtherCvPct);
       }},
      {"qc_baseline", "GRANULOG_QC_BASELINE", ApplyQcBaseline,
       [](const Settings& s) { return std::to_string(s.QcBaselineRuns); }},
      {"reference", "GRANULOG_REFERENCE", ApplyReference, ShowReference},
      {"lims_folder", "GRANULOG_LIMS_FOLDER", ApplyLimsFolder,
       [](const Settings& s) { return s.LimsFolder; }},
      {"trail_key", "GRANULOG_TRAIL_KEY", ApplyTrailKey,
       [](const Settings& s) { return s.TrailKey; }},
  };
  return keys;
}

}  // namespace settings
