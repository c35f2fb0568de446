/*
 * Judges a series of values against a mean and SD. BaselineOf supplies the two, from the caller or
 * from the first runs. CheckRules turns the values into distances in SD and lists the violations,
 * with Stretches finding the runs in a row on one side. WorstRule then picks from that list for
 * one run, and RunsText words a violation's indices.
 */
#include "samplesets/control_rules.h"

#include <algorithm>
#include <cmath>

namespace samplesets {
namespace {

// Stretches of at least `least` runs in a row, each beyond `limit` SD on one
// side (above when side is +1): one violation per stretch.
void Stretches(const std::vector<double>& z, double limit, std::size_t least, Rule rule,
               std::vector<Violation>& out) {
  for (int side : {1, -1}) {
    std::vector<std::size_t> stretch;
    // One step past the end closes a stretch that reaches the last run.
    for (std::size_t i = 0; i <= z.size(); ++i) {
      if (i < z.size() && side * z[i] > limit) {
        stretch.push_back(i);
        continue;
      }
      if (stretch.size() >= least) out.push_back({rule, stretch});
      stretch.clear();
    }
  }
}

}  // namespace

const char* RuleName(Rule r) {
  switch (r) {
    case Rule::OneTwoS:
      return "1-2s";
    case Rule::OneThreeS:
      return "1-3s";
    case Rule::TwoTwoS:
      return "2-2s";
    case Rule::RangeFourS:
      return "R-4s";
    case Rule::FourOneS:
      return "4-1s";
    case Rule::TenX:
      return "10x";
  }
  return "";
}

bool Rejects(Rule r) { return r != Rule::OneTwoS; }

std::optional<Baseline> BaselineOf(const std::vector<double>& values, int runs,
                                   std::optional<double> mean, std::optional<double> sd) {
  if (mean && sd) {
    if (!(*sd > 0)) return std::nullopt;
    return Baseline{*mean, *sd, 0};
  }
  // A negative count becomes 0 before the cast, which would otherwise turn it into a huge one.
  const std::size_t n = std::min(values.size(), static_cast<std::size_t>(std::max(runs, 0)));
  if (n < 2) return std::nullopt;
  double sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum += values[i];
  const double m = sum / static_cast<double>(n);
  double squares = 0;
  for (std::size_t i = 0; i < n; ++i) squares += (values[i] - m) * (values[i] - m);
  const double s = std::sqrt(squares / static_cast<double>(n - 1));
  if (!(s > 0)) return std::nullopt;
  return Baseline{mean.value_or(m), sd.value_or(s), static_cast<int>(n)};
}

std::vector<Violation> CheckRules(const std::vector<double>& values, const Baseline& b) {
  std::vector<double> z;
  for (double v : values) z.push_back((v - b.Mean) / b.Sd);
  std::vector<Violation> out;
  for (std::size_t i = 0; i < z.size(); ++i) {
    // A run at 3.2 SD is entered under both rules, one at exactly 3 only as 1-2s.
    if (std::fabs(z[i]) > 3) out.push_back({Rule::OneThreeS, {i}});
    if (std::fabs(z[i]) > 2) out.push_back({Rule::OneTwoS, {i}});
  }
  Stretches(z, 2, 2, Rule::TwoTwoS, out);
  for (std::size_t i = 1; i < z.size(); ++i)
    if ((z[i - 1] > 2 && z[i] < -2) || (z[i - 1] < -2 && z[i] > 2))
      out.push_back({Rule::RangeFourS, {i - 1, i}});
  Stretches(z, 1, 4, Rule::FourOneS, out);
  // With a limit of 0 a run exactly on the mean ends the stretch.
  Stretches(z, 0, 10, Rule::TenX, out);
  return out;
}

std::optional<Rule> WorstRule(const std::vector<Violation>& v, std::size_t run) {
  // The first violation found stays unless it is a warning and a later one rejects, so among
  // rejection rules the order of the list decides.
  std::optional<Rule> worst;
  for (const Violation& x : v)
    for (std::size_t r : x.Runs)
      if (r == run && (!worst || (Rejects(x.Of) && !Rejects(*worst)))) worst = x.Of;
  return worst;
}

std::string RunsText(const std::vector<std::size_t>& runs) {
  if (runs.empty()) return "";
  if (runs.size() == 1) return "run " + std::to_string(runs.front() + 1);
  bool consecutive = true;
  // Indices 2 to 5 give "runs 3-6", while 0 and 2 give "runs 1, 3".
  for (std::size_t i = 1; i < runs.size(); ++i) consecutive &= runs[i] == runs[i - 1] + 1;
  if (consecutive)
    return "runs " + std::to_string(runs.front() + 1) + "-" + std::to_string(runs.back() + 1);
  std::string t = "runs ";
  for (std::size_t i = 0; i < runs.size(); ++i) t += (i ? ", " : "") + std::to_string(runs[i] + 1);
  return t;
}

}  // namespace samplesets
