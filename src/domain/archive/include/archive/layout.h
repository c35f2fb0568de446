// The layout of the sample archive, written down once: the index CLTR.NDX
// (9-byte records: the header with the sample count, then one entry per
// sample) and the record file CLTR.DAT (one 254-byte record per sample).
// Every field is fixed-width text of code page 437 bytes, left-aligned and
// blank-filled, a longer text cut to its left part. The writer and the
// reader both place and take fields through these tables.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace archive {

inline constexpr std::string_view kIndexFileName = "CLTR.NDX";
inline constexpr std::string_view kRecordFileName = "CLTR.DAT";
// The count field holds five characters; the number text of 10000 has six.
inline constexpr long long kArchiveLimit = 9999;

// How a field's text is made from its value.
enum class Format {
  Blanks,    // blanks only
  Count,     // number text of the sample count
  Kept,      // bytes written back as they were read
  Text,      // a text as entered
  Letter,    // the letter "O"
  Tube,      // the last three characters of the tube diameter's number text
  Date,      // month (last two characters of its number text), day, year
  Time,      // hh:mm:ss
  Boundary,  // the last five characters of a boundary's number text
  Percent,   // characters 2 to 5 of a volume percentage's number text, written plainly
  Classes,   // the class entries, one group per class
};

struct Field {
  std::string_view Name;
  std::size_t Offset;
  std::size_t Width;
  Format How;
};

// Record 1 of CLTR.NDX.
struct IndexHeaderLayout {
  static constexpr std::size_t Length = 9;
  static constexpr Field Count{"count", 0, 5, Format::Count};
  static constexpr Field Unused{"unused bytes", 5, 4, Format::Kept};
  static constexpr std::array<Field, 2> Fields{Count, Unused};
};

// Records 2, 3, ... of CLTR.NDX: entry n + 1 describes sample n.
struct IndexEntryLayout {
  static constexpr std::size_t Length = 9;
  static constexpr Field LabNumber{"lab number", 0, 5, Format::Text};
  static constexpr Field Letter{"letter O", 5, 1, Format::Letter};
  static constexpr Field Tube{"tube", 6, 3, Format::Tube};
  static constexpr std::array<Field, 3> Fields{LabNumber, Letter, Tube};
};

// One group of the record's class entries.
struct ClassEntryLayout {
  static constexpr std::size_t Length = 9;
  static constexpr Field Boundary{"lower boundary", 0, 5, Format::Boundary};
  static constexpr Field Percent{"volume %", 5, 4, Format::Percent};
  static constexpr std::array<Field, 2> Fields{Boundary, Percent};
};

// Record n of CLTR.DAT: sample n.
struct SampleRecordLayout {
  static constexpr std::size_t Length = 254;
  static constexpr std::size_t ClassCount = 16;
  static constexpr Field Blanks{"leading blanks", 0, 6, Format::Blanks};
  static constexpr Field LabNumber{"lab number", 6, 5, Format::Text};
  static constexpr Field Tube{"tube", 11, 3, Format::Tube};
  static constexpr Field SampleId{"sample id", 14, 16, Format::Text};
  static constexpr Field ProjectId{"project id", 30, 16, Format::Text};
  static constexpr Field CruiseId{"cruise id", 46, 16, Format::Text};
  static constexpr Field RequestedBy{"requested by", 62, 16, Format::Text};
  static constexpr Field Operator{"operator", 78, 16, Format::Text};
  static constexpr Field Date{"date", 94, 8, Format::Date};
  static constexpr Field Time{"time", 102, 8, Format::Time};
  static constexpr Field Classes{"classes", 110, ClassCount* ClassEntryLayout::Length,
                                 Format::Classes};
  static constexpr std::array<Field, 11> Fields{Blanks,    LabNumber, Tube,        SampleId,
                                                ProjectId, CruiseId,  RequestedBy, Operator,
                                                Date,      Time,      Classes};
};

// Whether the fields lie one after the other and fill the record exactly.
template <std::size_t N>
constexpr bool Tiles(const std::array<Field, N>& fields, std::size_t length) {
  std::size_t at = 0;
  for (const Field& f : fields) {
    if (f.Offset != at) return false;
    at += f.Width;
  }
  return at == length;
}
static_assert(Tiles(IndexHeaderLayout::Fields, IndexHeaderLayout::Length));
static_assert(Tiles(IndexEntryLayout::Fields, IndexEntryLayout::Length));
static_assert(Tiles(ClassEntryLayout::Fields, ClassEntryLayout::Length));
static_assert(Tiles(SampleRecordLayout::Fields, SampleRecordLayout::Length));

// Field `within` of class entry j (1..16) of a sample record, placed in
// the record ("class 3 volume %").
struct ClassField {
  std::size_t Class;  // j
  const Field* Within;
  std::size_t Offset;
  std::size_t Width;
  Format How;
  std::string Name() const;
};
ClassField ClassEntryField(std::size_t j, const Field& within);

// --- Field texts -------------------------------------------------------------

// Left-aligned in width columns: cut to its left part or blank-filled.
std::string FitText(std::string_view text, std::size_t width);
// The last n characters of text (all of it when it is shorter).
std::string LastChars(std::string_view text, std::size_t n);

// Puts text into the field of record (which is at least the field's end
// long), cut or blank-filled to the field's width.
void Put(std::string& record, const Field& field, std::string_view text);
void Put(std::string& record, const ClassField& field, std::string_view text);
// The field's bytes in record (fewer when the record is short).
std::string_view Take(std::string_view record, const Field& field);
std::string_view Take(std::string_view record, const ClassField& field);

// The texts the writer stores. Each is exactly its field's width.
std::string CountText(long long count);
std::string TubeText(float diameter);
std::string BoundaryText(float boundary);
// Characters 2 to 5 of the plain decimal form of the percentage's number
// text: 12.34567 as "12.3", .05465209 as ".054", 5E-08 as ".000".
std::string PercentText(float percent);
// What writers before the mend stored, and peers still store: characters 2
// to 5 of the number text as it stands, so that a percentage in exponent
// form keeps the front of that form (.05465209 as "5.46", 5E-08 as "5E-0").
std::string OldRulePercentText(float percent);
// Both at once, from one number text.
struct PercentTexts {
  std::string Mended;  // PercentText
  std::string Old;     // OldRulePercentText
};
PercentTexts BothPercentTexts(float percent);
std::string DateText(float month, std::string_view day, std::string_view year);
std::string TimeText(std::string_view hour, std::string_view minute, std::string_view second);

}  // namespace archive
