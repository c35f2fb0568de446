/*
 * Reads the sample count out of the index header and holds it against the byte lengths of the
 * index and record files. A count that is not well-formed text ends the check at once, since no
 * length can be judged by it. Otherwise each file may run up to one record or entry past the
 * count, which is what an append stopped before raising the count leaves behind. The findings come
 * back as sentences ready to be shown.
 */
#include "archive/count_check.h"

#include <algorithm>
#include <cstdio>

#include "archive/layout.h"
#include "text/text_rules.h"

namespace archive {
namespace {

constexpr std::int64_t kEntry = static_cast<std::int64_t>(IndexEntryLayout::Length);
constexpr std::int64_t kRecord = static_cast<std::int64_t>(SampleRecordLayout::Length);

// A header that is short or empty gives a field of zero bytes, so an absent index reads like a
// count that was never written.
std::string CountField(std::string_view header_as_read) {
  std::string field(header_as_read.substr(0, IndexHeaderLayout::Count.Width));
  field.resize(IndexHeaderLayout::Count.Width, '\0');  // past the end: zero bytes
  return field;
}

std::string Samples(long long n) {
  if (n == 0) return "no sample";
  return std::to_string(n) + (n == 1 ? " sample" : " samples");
}

}  // namespace

// Converts the field without judging its form; CheckCount discards the number when IsCountText
// refuses the text.
long long CountValue(std::string_view header_as_read) {
  return text::RoundHalfEven(text::TextToNumber(CountField(header_as_read)));
}

bool IsCountText(std::string_view header_as_read) {
  const std::string field = CountField(header_as_read);
  if (field == std::string(field.size(), '\0')) return true;  // never written
  // The accepted form is one blank, digits without a leading zero, then only blanks or zero bytes:
  // ' 12' and ' 0' pass, '12' and ' 012' do not.
  if (field[0] != ' ') return false;
  std::size_t i = 1;
  while (i < field.size() && field[i] >= '0' && field[i] <= '9') ++i;
  const std::size_t digits = i - 1;
  if (digits == 0 || (digits > 1 && field[1] == '0')) return false;
  return std::all_of(field.begin() + static_cast<std::ptrdiff_t>(i), field.end(),
                     [](char c) { return c == ' ' || c == '\0'; });
}

std::string DescribeLength(std::int64_t bytes, std::int64_t record_length, std::string_view one,
                           std::string_view many) {
  // With records of 100 bytes, 250 bytes give '2 records and 50 bytes' and 50 bytes give 'no
  // record and 50 bytes'.
  const std::int64_t whole = bytes / record_length;
  const std::int64_t rest = bytes % record_length;
  std::string text = whole == 0   ? "no " + std::string(one)
                     : whole == 1 ? "1 " + std::string(one)
                                  : std::to_string(whole) + " " + std::string(many);
  if (rest != 0) text += " and " + std::to_string(rest) + (rest == 1 ? " byte" : " bytes");
  return text;
}

std::string Quoted(std::string_view bytes) {
  std::string out = "'";
  for (char c : bytes) {
    // Where char is signed, bytes from 128 up would be negative and pass for control bytes; as
    // unsigned they are copied unchanged.
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      out += hex;
    } else {
      out += c;
    }
  }
  return out + "'";
}

CountCheck CheckCount(std::string_view header_as_read, const ArchiveLengths& lengths) {
  CountCheck check;
  check.CountIsText = IsCountText(header_as_read);
  check.Count = CountValue(header_as_read);
  const std::string index(kIndexFileName), records(kRecordFileName);
  if (!check.CountIsText) {
    check.Count = 0;
    check.Disagreements.push_back("The sample count in " + index + " reads " +
                                  Quoted(CountField(header_as_read)) + ", which is not a count.");
    return check;
  }
  const long long c = check.Count;
  const std::int64_t ndx = lengths.IndexBytes.value_or(0);
  const std::int64_t dat = lengths.RecordBytes.value_or(0);
  const std::string counts = index + " counts " + Samples(c);

  // A count of 3 needs at least 3 full records and allows up to 4, because ArchiveSample writes
  // the record before it raises the count.
  if (dat < c * kRecord) {
    check.Disagreements.push_back(
        counts + " but " + records +
        (lengths.RecordBytes ? " holds " + DescribeLength(dat, kRecord, "record", "records")
                             : " is missing") +
        ".");
  } else if (dat > (c + 1) * kRecord) {
    const std::string holds =
        records + " holds " + DescribeLength(dat, kRecord, "record", "records");
    // Without index bytes the count is only an assumed 0, so the message names the missing or
    // empty index instead of quoting a count.
    if (!lengths.IndexBytes) {
      check.Disagreements.push_back(holds + " but " + index + " is missing.");
    } else if (ndx == 0) {
      check.Disagreements.push_back(holds + " but " + index + " is empty.");
    } else {
      check.Disagreements.push_back(counts + " but " + holds + ".");
    }
  }

  // A new archive may lack the header; otherwise the header and c entries.
  const std::int64_t least = c == 0 ? 0 : (c + 1) * kEntry;
  // The header takes the length of one entry, so a count of 3 needs 4 lengths and allows 5, the
  // last for an entry written but not yet counted.
  if (ndx < least || ndx > (c + 2) * kEntry) {
    const std::string entries = ndx <= kEntry
                                    ? std::string("no entry")
                                    : DescribeLength(ndx - kEntry, kEntry, "entry", "entries");
    check.Disagreements.push_back(counts + " but holds " + entries + ".");
  }
  return check;
}

}  // namespace archive
