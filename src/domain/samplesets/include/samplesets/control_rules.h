// The control rules of a run series against its baseline (mean and SD):
// the multi-rule scheme of clinical laboratories. Pure; no I/O.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace samplesets {

enum class Rule {
  OneTwoS,     // 1-2s: one run beyond 2 SD (a warning)
  OneThreeS,   // 1-3s: one run beyond 3 SD
  TwoTwoS,     // 2-2s: two runs in a row beyond 2 SD on one side
  RangeFourS,  // R-4s: two runs in a row, one beyond +2 SD and one beyond -2 SD
  FourOneS,    // 4-1s: four runs in a row beyond 1 SD on one side
  TenX,        // 10x: ten runs in a row on one side of the mean
};

const char* RuleName(Rule r);  // "1-2s", ...
bool Rejects(Rule r);          // every rule but 1-2s

struct Baseline {
  double Mean = 0.0, Sd = 0.0;
  int Runs = 0;  // the runs it was taken from; 0 when set
};

// Mean and SD of the first `runs` values (all when fewer), unless given;
// none when fewer than two values or an SD of 0.
std::optional<Baseline> BaselineOf(const std::vector<double>& values, int runs,
                                   std::optional<double> mean, std::optional<double> sd);

// One violation and the runs (indices into the series) that make it; runs
// of one rule that follow one another are one violation.
struct Violation {
  Rule Of = Rule::OneTwoS;
  std::vector<std::size_t> Runs;
};

std::vector<Violation> CheckRules(const std::vector<double>& values, const Baseline& b);

// The worst rule a run takes part in: a rejection rule before 1-2s; none.
std::optional<Rule> WorstRule(const std::vector<Violation>& v, std::size_t run);

// "runs 3-6" or "run 4", numbered from 1.
std::string RunsText(const std::vector<std::size_t>& runs);

}  // namespace samplesets
