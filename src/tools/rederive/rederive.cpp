/*
 * Runs an archived sample's raw record through the batch analysis again and compares the result
 * with what the archive holds. Recompute comes first; the other functions that take a
 * batch::FileResult read its result table or run state, so they need one whose Failure is not set.
 * Differences compares stored bytes field by field against RecomputedRecord, while
 * ReadingDifferences checks the values that the archive reader made of the percentages.
 * PrintedPage puts the archived description over the recomputed run before the page is formatted.
 */
#include "rederive/rederive.h"

#include <cstdio>

#include "archive/layout.h"
#include "archive/writer.h"
#include "resulttext/result_text.h"
#include "text/text_rules.h"

namespace rederive {
namespace {

using Layout = archive::SampleRecordLayout;

// Pads with a zero to at least two digits, so 7 gives "07"; a longer number is not cut.
std::string TwoDigits(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

// The description and the stamp as the bench program held them, so far as
// the archive keeps them.
void Describe(const archive::SampleValues& a, state::RunState& run) {
  state::SampleInfo& s = run.Sample;
  s.LabLetters = a.LabNumber;  // the header writes letters and digits together
  s.LabDigits.clear();
  s.Operator = a.Operator;
  s.RequestedBy = a.RequestedBy;
  s.CruiseId = a.CruiseId;
  s.ProjectId = a.ProjectId;
  s.SampleId = a.SampleId;
  // A date or time the archive could not give leaves the run's stamp as it was. The month is kept
  // as a number, the other parts as text.
  if (a.Date) {
    run.Stamp.Month = static_cast<float>(a.Date->Month);
    run.Stamp.Day = TwoDigits(a.Date->Day);
    run.Stamp.Year = std::to_string(a.Date->Year);
  }
  if (a.Time) {
    run.Stamp.Hour = TwoDigits(a.Time->Hour);
    run.Stamp.Minute = TwoDigits(a.Time->Minute);
    run.Stamp.Second = TwoDigits(a.Time->Second);
  }
}

}  // namespace

batch::FileResult Recompute(const archive::SampleValues& archived, std::string_view raw_record,
                            const state::TextTable& MsLabel) {
  // A missing tube and one that the table does not know both end as a null pointer here, so one
  // check covers them.
  const state::Tube* tube =
      archived.TubeDia ? state::FindTube(static_cast<float>(*archived.TubeDia)) : nullptr;
  if (tube == nullptr) {
    batch::FileResult none;
    none.Failure =
        "the archived tube '" + archived.TubeText + "' is none of " + state::TubeChoices();
    return none;
  }
  return batch::AnalyseCapture("sample " + std::to_string(archived.Number), raw_record, *tube,
                               MsLabel);
}

std::string RecomputedRecord(const archive::SampleValues& archived,
                             const batch::FileResult& recomputed) {
  // The archived record up to its class block, the classes as the writer
  // writes them now.
  std::string record = archived.Raw.substr(0, Layout::Classes.Offset);
  // Pads a short stored record with blanks to the full length, so that the class block has its
  // place before PutClasses writes into it.
  record.resize(Layout::Length, ' ');
  archive::PutClasses(record, recomputed.Sample.Sizes.TaResTable);
  return record;
}

std::vector<std::string> Differences(const archive::SampleValues& archived,
                                     const batch::FileResult& recomputed) {
  const std::string now = RecomputedRecord(archived, recomputed);
  std::vector<std::string> found;
  // With another length the fields would not line up, so the size is the only difference reported
  // and no field is taken from the stored record.
  if (archived.Raw.size() != now.size()) {
    found.push_back("the archive record holds " + std::to_string(archived.Raw.size()) +
                    " bytes, not " + std::to_string(now.size()));
    return found;
  }
  const state::ResultTable& table = recomputed.Sample.Sizes.TaResTable;
  // Only the class entries need comparing: the bytes before them were copied from the stored
  // record and cannot differ.
  for (std::size_t j = 1; j <= Layout::ClassCount; ++j) {
    for (const archive::Field& within : archive::ClassEntryLayout::Fields) {
      const archive::ClassField field = archive::ClassEntryField(j, within);
      const std::string_view was = archive::Take(archived.Raw, field);
      const std::string_view is = archive::Take(now, field);
      if (was == is) continue;
      // The same result as the writer before the mend stored it.
      if (within.How == archive::Format::Percent &&
          was == archive::OldRulePercentText(table[j].VolumePct))
        continue;
      found.push_back(field.Name() + ": archived '" + std::string(was) + "', recomputed '" +
                      std::string(is) + "'");
    }
  }
  return found;
}

PercentRules RulesOfPercentages(const archive::SampleValues& archived,
                                const batch::FileResult& recomputed) {
  PercentRules rules;
  const state::ResultTable& table = recomputed.Sample.Sizes.TaResTable;
  for (std::size_t j = 1; j <= Layout::ClassCount; ++j) {
    const auto [mended, old] = archive::BothPercentTexts(table[j].VolumePct);
    // When both rules give the same text, the stored one cannot tell which writer made it, so the
    // class goes in neither list. A stored text that matches neither rule is left out as well.
    if (mended == old) continue;
    const std::string_view was = archive::Take(
        archived.Raw, archive::ClassEntryField(j, archive::ClassEntryLayout::Percent));
    if (was == old) rules.OldRule.push_back(j);
    if (was == mended) rules.Mended.push_back(j);
  }
  return rules;
}

std::vector<std::string> ReadingDifferences(const archive::SampleValues& archived,
                                            const batch::FileResult& recomputed) {
  std::vector<std::string> found;
  const state::ResultTable& table = recomputed.Sample.Sizes.TaResTable;
  for (std::size_t j = 1; j <= Layout::ClassCount; ++j) {
    // The archive's classes count from 0 and the result table's from 1, so class 1 is Classes[0]
    // beside table[1].
    const archive::ClassValues& c = archived.Classes[j - 1];
    if (!c.Percent.Value) continue;  // no reading given: nothing taken wrongly
    const float pct = table[j].VolumePct;
    const auto [mended, old] = archive::BothPercentTexts(pct);
    // The two rules give different texts only when the number takes its exponent form. For
    // .05465209 they give "5.46" and ".054", so a stored "5.46" that was not recovered has been
    // read about a hundred times too large and is reported below.
    const bool exponent = mended != old;
    // The field's name only for a difference found.
    const auto name = [&] {
      return archive::ClassEntryField(j, archive::ClassEntryLayout::Percent).Name();
    };
    if (c.Recovered && !exponent)
      found.push_back(name() + ": '" + c.Percent.Text + "' read as below 0.1 %, recomputed " +
                      text::NumberText(pct).substr(1));
    else if (!c.Recovered && exponent && c.Percent.Text == old)
      found.push_back(name() + ": '" + c.Percent.Text + "' read as its value, recomputed " +
                      text::NumberText(pct).substr(1) + " (the front of its exponent form)");
  }
  return found;
}

std::string PrintedPage(const archive::SampleValues& archived,
                        const batch::FileResult& recomputed) {
  // Describe must come after ShownRun, since it overwrites the description and stamp of the run
  // that the page is printed from.
  state::RunState run = batch::ShownRun(recomputed);
  Describe(archived, run);
  return resulttext::PrintedPage(run);
}

std::vector<std::string> PossiblyCutTexts(const archive::SampleValues& archived) {
  // Pairs each text with its layout field, so the width tested and the name reported come from the
  // layout itself.
  const std::pair<const archive::Field*, const std::string*> texts[] = {
      {&Layout::Operator, &archived.Operator}, {&Layout::RequestedBy, &archived.RequestedBy},
      {&Layout::CruiseId, &archived.CruiseId}, {&Layout::ProjectId, &archived.ProjectId},
      {&Layout::SampleId, &archived.SampleId},
  };
  std::vector<std::string> cut;
  for (const auto& [field, text] : texts)
    if (text->size() >= field->Width) cut.emplace_back(field->Name);
  return cut;
}

}  // namespace rederive
