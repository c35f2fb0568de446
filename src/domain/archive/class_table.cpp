// The readings of a sample's percentage texts, in whole units of 1E-07 %,
// so that sums of texts of up to three decimals are exact.
#include "archive/class_table.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "archive/layout.h"

namespace archive {
namespace {

using Units = std::int64_t;
constexpr Units kPerCent = 10'000'000;               // units in 1 %
constexpr Units kHundred = 100 * kPerCent;           //
constexpr Units kRenormalisation = kPerCent / 1000;  // .001
constexpr Units kBelowTenth = kPerCent / 10;         // what a cut below .1 % may hide
constexpr Units kCandidateCut = kPerCent / 100;      // what "5.46" as 5.46 % may have lost
constexpr Units kTinyCut = 1;                        // "1.5E": below .0000001 (about)
constexpr std::size_t kWidth = ClassEntryLayout::Percent.Width;

bool Digit(char c) { return c >= '0' && c <= '9'; }

// Where the exponent letter (E or D) of a text is, npos when it has none.
std::size_t ExponentLetter(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i)
    if (s[i] == 'E' || s[i] == 'D') return i;
  return std::string_view::npos;
}

std::size_t Decimals(std::string_view s) {
  const std::size_t point = s.find('.');
  return point == std::string_view::npos ? 0 : s.size() - point - 1;
}

Units TenTo(std::size_t n) {
  Units u = 1;
  while (n-- > 0) u *= 10;
  return u;
}

// A plain decimal of the field (at most four characters) in units.
Units ValueOf(std::string_view s) {
  Units whole = 0, fraction = 0;
  std::size_t fraction_digits = 0;
  bool after_point = false;
  for (char c : s) {
    if (c == '.') {
      after_point = true;
    } else if (after_point) {
      fraction = fraction * 10 + (c - '0');
      ++fraction_digits;
    } else {
      whole = whole * 10 + (c - '0');
    }
  }
  return whole * kPerCent + fraction * TenTo(7 - std::min<std::size_t>(fraction_digits, 7));
}

// What the field may have cut from a text as it stands.
Units CutOf(std::string_view s) {
  if (ExponentLetter(s) != std::string_view::npos) return kTinyCut;
  if (s.size() < kWidth) return 0;
  return TenTo(7 - std::min<std::size_t>(Decimals(s), 7));
}

struct Candidate {
  std::size_t Class;  // from 1
  Units Value;        // as it stands
};

// Every subset of the candidates under which the sum lands in its window.
class Readings {
 public:
  Readings(const std::vector<Candidate>& candidates, Units sum, Units slack)
      : candidates_(candidates), sum_(sum), slack_(slack) {}

  void Search(std::size_t from, std::uint32_t mask, Units removed, Units widened) {
    const Units least = kHundred - slack_ - widened;
    const Units now = sum_ - removed;
    if (now >= least && now <= kHundred + kRenormalisation) {
      if (fits_++ == 0) first_ = mask;
      in_some_ |= mask;
      out_of_some_ |= ~mask;
    }
    for (std::size_t i = from; i < candidates_.size(); ++i) {
      // Read as below .1 %, a candidate leaves the sum and may hide up to
      // .1 % instead of the .01 its own text may have lost.
      const Units r = removed + candidates_[i].Value;
      const Units w = widened + kBelowTenth - kCandidateCut;
      // Each candidate is at least 1 %: more only lowers the sum further.
      if (sum_ - r < kHundred - slack_ - w) continue;
      Search(i + 1, mask | (std::uint32_t{1} << i), r, w);
    }
  }
  int Fits() const { return fits_; }
  std::uint32_t First() const { return first_; }
  std::uint32_t Open() const { return in_some_ & out_of_some_; }

 private:
  const std::vector<Candidate>& candidates_;
  Units sum_, slack_;
  int fits_ = 0;
  std::uint32_t first_ = 0, in_some_ = 0, out_of_some_ = 0;
};

}  // namespace

bool PlainDecimal(std::string_view s) {
  std::size_t digits = 0, points = 0;
  for (char c : s) {
    if (Digit(c)) {
      ++digits;
    } else if (c == '.') {
      ++points;
    } else {
      return false;
    }
  }
  return digits > 0 && points <= 1;
}

bool CutExponent(std::string_view s) {
  const std::size_t e = ExponentLetter(s);
  if (e == std::string_view::npos || e == 0 || !PlainDecimal(s.substr(0, e))) return false;
  std::string_view rest = s.substr(e + 1);
  if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) rest.remove_prefix(1);
  return std::all_of(rest.begin(), rest.end(), Digit);
}

bool CouldBeCutExponent(std::string_view s) {
  return s.size() == kWidth && s[0] >= '1' && s[0] <= '9' && s[1] == '.' && Digit(s[2]) &&
         Digit(s[3]);
}

double VolumeSumSlack(const std::vector<std::string>& percent_texts) {
  double slack = 0.001;
  for (const std::string& t : percent_texts) {
    if (ExponentLetter(t) != std::string_view::npos) {
      slack += 1e-7;  // an exponent form: a value below .0000001
    } else if (t.size() >= kWidth) {
      slack += std::pow(10.0, -static_cast<double>(Decimals(t)));
    }
  }
  return slack;
}

PercentReading ReadPercentages(const std::vector<std::string>& texts) {
  PercentReading r;
  std::vector<Candidate> candidates;
  Units sum = 0, slack = kRenormalisation;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string& t = texts[i];
    slack += CutOf(t);
    if (CutExponent(t)) {
      r.Recovered.push_back(i + 1);
      continue;
    }
    if (!PlainDecimal(t)) continue;  // empty: 0
    sum += ValueOf(t);
    if (CouldBeCutExponent(t)) candidates.push_back({i + 1, ValueOf(t)});
  }
  r.Sum = static_cast<double>(sum) / kPerCent;
  r.Least = static_cast<double>(kHundred - slack) / kPerCent;

  Readings readings(candidates, sum, slack);
  readings.Search(0, 0, 0, 0);
  const auto classes_of = [&](std::uint32_t mask) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < candidates.size(); ++i)
      if ((mask >> i) & 1U) out.push_back(candidates[i].Class);
    return out;
  };
  if (readings.Fits() == 1) {
    for (std::size_t c : classes_of(readings.First())) r.Recovered.push_back(c);
    std::sort(r.Recovered.begin(), r.Recovered.end());
    r.Result = r.Recovered.empty() ? PercentReading::Outcome::AsStored
                                   : PercentReading::Outcome::Recovered;
    return r;
  }
  r.Recovered.clear();
  if (readings.Fits() == 0) {
    r.Result = PercentReading::Outcome::NoReading;
    if (sum > kHundred + kRenormalisation) r.Either = classes_of(~std::uint32_t{0});
  } else {
    r.Result = PercentReading::Outcome::Ambiguous;
    r.Either = classes_of(readings.Open());
  }
  return r;
}

std::string SumProblemText(const PercentReading& r) {
  const auto number = [](double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", v);
    return std::string(text);
  };
  return "The volume percentages add up to " + number(r.Sum) + ", not 100 (" + number(r.Least) +
         " to " + number(kMostVolumeSum) + " allowing for the cut digits).";
}

}  // namespace archive
