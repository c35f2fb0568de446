// Reference materials: a material of certified size, run regularly to show
// that the instrument still sizes right. Pure; no I/O.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "statistics/grain_statistics.h"

namespace samplesets {

// The statistic a material is certified for, in micrometres.
enum class Certified {
  Mode,  // the modal class's middle (the geometric mean of its edges)
  D50,
  D43,  // the volume-weighted mean D[4,3]
};

const char* CertifiedName(Certified c);  // "mode", "d50", "d43"

inline constexpr double kDefaultTolerancePct = 4.0;

struct ReferenceMaterial {
  std::string Name;
  enum class Field { LabNumber, SampleId } By = Field::LabNumber;
  std::string Pattern;  // * any run of characters, ? one; letters in either case
  Certified Statistic = Certified::D50;
  double CertifiedUm = 0.0;
  double TolerancePct = kDefaultTolerancePct;
  // The control chart's centre and SD when fixed; else from the first runs.
  std::optional<double> BaselineMean, BaselineSd;
  std::optional<int> BaselineRuns;
  bool operator==(const ReferenceMaterial&) const = default;
};

// One material as the settings write it:
//   NAME lab=PATTERN|sample=PATTERN mode=UM|d50=UM|d43=UM [tolerance=PCT]
//        [baseline=MEAN/SD] [runs=N]
// The reason when the text is not one.
std::optional<std::string> ParseReferenceMaterial(std::string_view text, ReferenceMaterial& out);
std::string ReferenceMaterialText(const ReferenceMaterial& m);

// Whether a sample with this lab number and sample identifier (UTF-8) is
// one of the material's runs.
bool Recognises(const ReferenceMaterial& m, std::string_view lab_number,
                std::string_view sample_id);

// The first material that recognises the sample; nullptr when none does.
const ReferenceMaterial* MaterialOf(const std::vector<ReferenceMaterial>& materials,
                                    std::string_view lab_number, std::string_view sample_id);

// The certified statistic of a run; none when it cannot be read.
std::optional<double> MeasuredUm(Certified c, const statistics::GrainStatistics& s);

// (measured - certified) / certified, in %.
double DeviationPct(double measured_um, double certified_um);
bool WithinTolerance(double deviation_pct, double tolerance_pct);
// The calibration constant Kd that would correct the sizing is the present
// one times this factor: sizes scale with Kd.
double CorrectionFactor(double certified_um, double measured_um);

// The verdict of one run against its material, in a line: "LATEX20 D50
// 20.9 um: +4.5 % of the certified 20 um, outside 4 % (Kd x 0.956938)".
std::string RunVerdict(const ReferenceMaterial& m, double measured_um);

}  // namespace samplesets
