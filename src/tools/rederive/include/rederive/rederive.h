// A saved sample recomputed from the raw record kept of it: through the
// same pipeline as the bench program, for the tube the archive holds. The
// archive record is compared byte for byte with the one the writer would
// write from the recomputed result table (the description and the date
// come from the stored record itself), and the printed page is made again
// as the printer got it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "archive/reader.h"
#include "batch/capture_analysis.h"
#include "state/run_state.h"

namespace rederive {

// The raw record analysed for the tube of the archived sample. Its
// Failure is set when the archived tube is none of the table's or the
// record gives no result.
batch::FileResult Recompute(const archive::SampleValues& archived, std::string_view raw_record,
                            const state::TextTable& MsLabel);

// The 254 bytes the writer makes from the recomputed result: the stored
// record's first 110 bytes (description, date, time), then the class
// entries of the recomputed table. Only for an analysed result.
std::string RecomputedRecord(const archive::SampleValues& archived,
                             const batch::FileResult& recomputed);

// Each field where the stored record and the recomputed one differ, as
// "class 3 volume %: archived '12.3', recomputed '12.4'". A percentage
// stored as the writer before the mend stored it (the front of its
// exponent form, "5.46" for .05465209) is the same result, not a
// difference.
std::vector<std::string> Differences(const archive::SampleValues& archived,
                                     const batch::FileResult& recomputed);

// The classes (1..16) whose recomputed percentage the two rules store
// differently (its number text takes the exponent form), by the rule the
// archived text follows: the old one ("5.46") or the mended one (".054").
struct PercentRules {
  std::vector<std::size_t> OldRule;
  std::vector<std::size_t> Mended;
};
PercentRules RulesOfPercentages(const archive::SampleValues& archived,
                                const batch::FileResult& recomputed);

// Each class whose percentage the archive's reading takes otherwise than
// the recomputed result shows: recovered as below 0.1 % though the result
// is not, or read as its text's value though that text is the front of the
// result's exponent form. Empty when the reading holds.
std::vector<std::string> ReadingDifferences(const archive::SampleValues& archived,
                                            const batch::FileResult& recomputed);

// The printed page of the sample: the report header from the archive
// record, then the recomputed result block with its populations and total,
// closed by a form feed; the printer's bytes (code page 437, CR LF).
std::string PrintedPage(const archive::SampleValues& archived, const batch::FileResult& recomputed);

// The header texts that fill their 16 archive columns: they may have been
// cut when archived ("operator", "cruise I.D.", ...).
std::vector<std::string> PossiblyCutTexts(const archive::SampleValues& archived);

}  // namespace rederive
