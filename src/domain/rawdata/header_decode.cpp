// DecodeHeader: the instrument's settings, MsRaw(1..78), as the 48 texts of MsHdr.
#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>

#include "rawdata/header.h"
#include "text/text_rules.h"

namespace rawdata {

namespace {

// A flag group: the first raw position and the texts of its choices in order.
struct ChoiceGroup {
  int Entry;
  int First;
  std::initializer_list<std::string_view> Texts;
};

const ChoiceGroup kChoiceGroups[] = {
    {3, 5, {" Automatic", " Manual"}},
    {4, 7, {" Sample", " Blank"}},
    {5, 9, {" Recall", " New", " Record", " Kd"}},
    {8, 16, {" um", " fl"}},
    {9, 18, {" Auto", " Manual", " Off"}},
    {11, 22, {" 1", " 2", " 4", " 8", " 16", " 32"}},
    {12, 28, {" + (positive)", " - (negative)", " Alternate"}},
    {13, 31, {" Manual", " Time", " Siphon", " Channel", " Total"}},
    {17, 42, {" 64", " 128", " 256"}},
    {18, 45, {" ON", " OFF"}},
    {19, 47, {" ON", " OFF"}},
    {20, 49, {" ON", " OFF"}},
};

// Plain number entries: entry and raw position.
struct NumberEntry {
  int Entry;
  int Raw;
};
const NumberEntry kNumberEntries[] = {{2, 4}, {6, 13}, {10, 21}, {14, 36}, {15, 37}};

// Scaled entries: mantissa at Raw, exponent at Raw + 1.
const NumberEntry kScaledEntries[] = {{7, 14}, {16, 38}};

constexpr std::string_view kNotSet = " Not Set";

// Each entry's text is written in place, so that a table decoded before
// keeps its storage and no text is built twice.
void SetChoiceText(const state::RawRecord& MsRaw, const ChoiceGroup& group, std::string& entry) {
  std::string_view text = kNotSet;
  int k = group.First;
  for (std::string_view choice : group.Texts) {
    if (MsRaw[k] == 1.0f) text = choice;  // exact equality; the last set flag wins
    ++k;
  }
  entry.assign(text);
}

// Beyond single precision there is no number text (and no float to make
// one from): say so, keeping the sign position.
void AppendOverflow(bool negative, std::string& entry) {
  entry += negative ? "-Overflow" : " Overflow";
}

void AppendValueText(float value, std::string& entry) {
  if (!(std::fabs(value) <= FLT_MAX)) {
    AppendOverflow(std::signbit(value), entry);
  } else {
    text::AppendNumberText(entry, value);
  }
}

void SetValueText(float value, std::string& entry) {
  entry.clear();
  AppendValueText(value, entry);
}

void SetScaledText(float mantissa, float exponent, std::string& entry) {
  entry.clear();
  // 0 x 10^x is 0 even where 10^x overflows (which would give 0 x inf = NaN).
  if (mantissa == 0.0f) {
    text::AppendNumberText(entry, 0.0f);
    return;
  }
  const long double product =
      static_cast<long double>(mantissa) * std::pow(10.0L, static_cast<long double>(exponent));
  if (!(std::fabs(product) <= static_cast<long double>(FLT_MAX))) {
    AppendOverflow(std::signbit(product), entry);
  } else {
    text::AppendNumberText(entry, static_cast<float>(product));  // rounded to single precision
  }
}

}  // namespace

void DecodeHeader(const state::RawRecord& MsRaw, state::TextTable& MsHdr) {
  std::string& date = MsHdr[1];
  date.clear();
  AppendValueText(MsRaw[1], date);
  date += '/';
  AppendValueText(MsRaw[2], date);
  date += '/';
  AppendValueText(MsRaw[3], date);
  for (const NumberEntry& e : kNumberEntries) SetValueText(MsRaw[e.Raw], MsHdr[e.Entry]);
  for (const NumberEntry& e : kScaledEntries) {
    SetScaledText(MsRaw[e.Raw], MsRaw[e.Raw + 1], MsHdr[e.Entry]);
  }
  for (const ChoiceGroup& g : kChoiceGroups) SetChoiceText(MsRaw, g, MsHdr[g.Entry]);
  // Entries 21..48 are values 51..78, one each.
  for (int k = 21; k <= 48; ++k) SetValueText(MsRaw[k + 30], MsHdr[k]);
}

}  // namespace rawdata
