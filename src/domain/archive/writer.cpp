// The archive's records, each field placed through the archive layout.
#include "archive/writer.h"

#include <string>
#include <string_view>

#include "archive/count_check.h"
#include "archive/layout.h"

namespace archive {

std::string IndexHeader(long long count, std::string_view header_as_read) {
  // The bytes after the count go back as they were read (zero bytes past
  // the end of a short header).
  std::string h(header_as_read.substr(0, IndexHeaderLayout::Length));
  h.resize(IndexHeaderLayout::Length, '\0');
  // Comes after the resize, so that the count field lies within the record even when the header
  // read was empty.
  archive::Put(h, IndexHeaderLayout::Count, archive::CountText(count));
  return h;
}

// Letters and digits are joined without a gap. IndexEntry and SampleRecord both take this text, so
// that the two files agree on the lab number, which VerifyArchive compares character by character.
std::string LabNumberField(const state::SampleInfo& sample) {
  return FitText(sample.LabLetters + sample.LabDigits, IndexEntryLayout::LabNumber.Width);
}

std::string TubeField(const state::SampleInfo& sample) { return archive::TubeText(sample.TubeDia); }

// Starts from blanks at full length, because Put writes over characters in place; whatever no
// field covers stays blank.
std::string IndexEntry(const state::SampleInfo& sample) {
  std::string e(IndexEntryLayout::Length, ' ');
  archive::Put(e, IndexEntryLayout::LabNumber, LabNumberField(sample));
  archive::Put(e, IndexEntryLayout::Letter, "O");
  archive::Put(e, IndexEntryLayout::Tube, TubeField(sample));
  return e;
}

// A class entry on its own, so the offsets count from the start of the entry. PutClasses writes
// the same two texts at offsets counted from the start of the record.
std::string ClassEntry(const state::ResultRow& row) {
  std::string c(archive::ClassEntryLayout::Length, ' ');
  archive::Put(c, archive::ClassEntryLayout::Boundary, archive::BoundaryText(row.LowerBound));
  archive::Put(c, archive::ClassEntryLayout::Percent, archive::PercentText(row.VolumePct));
  return c;
}

std::string DateField(const state::DateStamp& stamp) {
  return archive::DateText(stamp.Month, stamp.Day, stamp.Year);
}

std::string TimeField(const state::DateStamp& stamp) {
  return archive::TimeText(stamp.Hour, stamp.Minute, stamp.Second);
}

// Each Put cuts text that is too long for its field and pads what is shorter, so a long name
// cannot shift the fields after it.
std::string SampleRecord(const state::SampleInfo& sample, const state::DateStamp& stamp,
                         const state::ResultTable& table) {
  using L = SampleRecordLayout;
  std::string r(L::Length, ' ');
  archive::Put(r, L::Blanks, "");
  archive::Put(r, L::LabNumber, LabNumberField(sample));
  archive::Put(r, L::Tube, TubeField(sample));
  archive::Put(r, L::SampleId, sample.SampleId);
  archive::Put(r, L::ProjectId, sample.ProjectId);
  archive::Put(r, L::CruiseId, sample.CruiseId);
  archive::Put(r, L::RequestedBy, sample.RequestedBy);
  archive::Put(r, L::Operator, sample.Operator);
  archive::Put(r, L::Date, DateField(stamp));
  archive::Put(r, L::Time, TimeField(stamp));
  PutClasses(r, table);
  return r;
}

// Writes over the boundary and percentage fields and leaves the rest of the record as it was. The
// record must already reach to the end of the last class entry. Rows are taken from table[1] on,
// in step with the class numbers.
void PutClasses(std::string& record, const state::ResultTable& table) {
  for (std::size_t j = 1; j <= SampleRecordLayout::ClassCount; ++j) {
    archive::Put(record, archive::ClassEntryField(j, archive::ClassEntryLayout::Boundary),
                 archive::BoundaryText(table[j].LowerBound));
    archive::Put(record, archive::ClassEntryField(j, archive::ClassEntryLayout::Percent),
                 archive::PercentText(table[j].VolumePct));
  }
}

}  // namespace archive
