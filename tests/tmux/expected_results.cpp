#include "expected_results.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace wholerun {
namespace {

// The TA II boundary diameters, index 1..38.
constexpr float kBounds[39] = {0,     0.198f, 0.250f, 0.315f, 0.397f, 0.500f, 0.630f, 0.794f,
                               1.00f, 1.26f,  1.59f,  2.00f,  2.52f,  3.17f,  4.0f,   5.04f,
                               6.35f, 8.00f,  10.08f, 12.7f,  16.0f,  20.2f,  25.4f,  32.0f,
                               40.3f, 50.8f,  64.0f,  80.6f,  101.6f, 128,    161,    203,
                               256,   322,    406,    512,    645,    812,    1024};

// Values 1..338 of a capture: the non-empty fields between ";", CR and LF
// after the start character.
std::vector<float> Values(const std::string& capture) {
  if (capture.empty() || capture[0] != '\x02') throw std::invalid_argument("no start character");
  std::vector<float> v{0};
  std::string field;
  for (std::size_t i = 1; i <= capture.size() && v.size() <= 338; ++i) {
    const char c = i < capture.size() ? capture[i] : '\n';
    if (c == ';' || c == '\r' || c == '\n' || c == '\x1a') {
      if (!field.empty()) v.push_back(std::strtof(field.c_str(), nullptr));
      field.clear();
      if (c == '\x1a') break;
    } else {
      field += c;
    }
  }
  if (v.size() != 339) throw std::invalid_argument("capture is not a whole record");
  return v;
}

// The choice of a flag group: the listed value whose flag is 1.
float Choice(const std::vector<float>& raw, int first, std::vector<float> choices) {
  for (std::size_t n = 0; n < choices.size(); ++n) {
    if (raw[first + n] == 1) return choices[n];
  }
  return 0;
}

float Sphere(float d) {
  const float h = d / 2;
  return static_cast<float>(static_cast<long double>(h) * h * h * 12.5663708 / 3.0);
}

std::string Fit(const std::string& s, std::size_t width) {
  std::string out = s.substr(0, width);
  out.resize(width, ' ');
  return out;
}

std::string Last(const std::string& s, std::size_t n) {
  return s.size() > n ? s.substr(s.size() - n) : s;
}

std::string Printf(const char* format, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

std::string TubeText(const Shown& v) { return v.tube.substr(0, v.tube.size() - 1); }

// Channel margins: Kc * i / (channels * cube root of current x gain).
std::vector<float> Margins(const std::vector<float>& raw) {
  const float kc = raw[13];
  const float current = raw[21];
  const float gain = Choice(raw, 22, {1, 2, 4, 8, 16, 32});
  const float channels = Choice(raw, 42, {64, 128, 256});
  const float product = current * gain;
  const float root = static_cast<float>(std::pow(static_cast<long double>(product), 1.0L / 3));
  std::vector<float> margin(257, 0.0f);
  for (int i = 0; i <= static_cast<int>(channels); ++i)
    margin[i] = static_cast<float>(static_cast<long double>(kc) * i /
                                   (static_cast<long double>(channels) * root));
  return margin;
}

}  // namespace

Channels ExpectedChannels(const std::string& capture) {
  const std::vector<float> raw = Values(capture);
  Channels ch;
  ch.margin = Margins(raw);
  ch.count.assign(raw.begin() + 78, raw.begin() + 78 + 257);
  std::vector<double> w(257, 0.0);
  for (int i = 0; i <= 256; ++i) ch.total_count += ch.count[i];
  for (int i = 1; i <= 256; ++i) {
    const double mid = (ch.margin[i] + ch.margin[i - 1]) / 2.0;
    w[i] = ch.count[i] * Sphere(static_cast<float>(mid));
    ch.total_volume += w[i];
  }
  ch.volume_pct.assign(257, 0.0);
  for (int i = 1; i <= 256; ++i) ch.volume_pct[i] = w[i] / ch.total_volume * 100;
  return ch;
}

std::vector<ClassResult> ExpectedClasses(const std::string& capture, int tube) {
  const std::vector<float> raw = Values(capture);
  const std::vector<float> margin = Margins(raw);
  auto count = [&](int n) { return raw[78 + n]; };
  auto holder = [&](float b) {
    int n = 1;
    while (n < 256 && !(margin[n] > b)) ++n;
    return n;
  };

  const int base = tube == 200 ? 12 : 4;
  const int last = tube == 200 ? 14 : 16;
  float ta[17] = {};
  for (int i = 3; i <= 16; ++i) {
    const float lo = kBounds[base + i - 1], hi = kBounds[base + i];
    const int j = holder(lo), k = holder(hi);
    const float wj = margin[j] - margin[j - 1], wk = margin[k] - margin[k - 1];
    const float below_frac = (lo - margin[j - 1]) / wj, above_frac = (margin[k] - hi) / wk;
    const float below = below_frac * count(j), above = above_frac * count(k);
    float c = count(j);
    if (j < k) c = c + count(k);
    c = static_cast<float>(static_cast<long double>(c) - (static_cast<long double>(below) + above));
    for (int m = j + 1; m < k; ++m) c = c + count(m);
    ta[i] = c;
  }
  if (tube == 200) ta[15] = ta[16] = 0;

  double total = 0;
  float volume[17] = {};
  for (int i = 1; i <= 16; ++i) {
    const float lo = kBounds[base + i - 1], hi = kBounds[base + i];
    const float mid = static_cast<float>(hi - (static_cast<long double>(hi) - lo) / 2);
    volume[i] = Sphere(mid);
    total = static_cast<double>(total + static_cast<long double>(ta[i]) * volume[i]);
  }
  float pct[17] = {};
  for (int i = 1; i <= 16; ++i) {
    const float w = ta[i] * volume[i];
    pct[i] = static_cast<float>(w / total * 100.0);
  }
  float sum = 0;
  for (int i = 3; i <= last; ++i) sum += pct[i];
  std::vector<ClassResult> out;
  for (int i = 3; i <= last; ++i)
    out.push_back({i, kBounds[base + i - 1], pct[i] / sum * 100.0f, ta[i]});
  return out;
}

std::string NumberText(double v) {
  if (!(v >= 0.01 && v < 1e7)) throw std::invalid_argument("outside the plain form");
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6e", v);
  const std::string digits = std::string(1, buf[0]) + std::string(buf + 2, 6);
  const int exp = std::atoi(buf + 9);
  std::string whole, frac;
  if (exp >= 0) {
    whole = digits.substr(0, exp + 1);
    frac = digits.substr(exp + 1);
  } else {
    frac = std::string(-exp - 1, '0') + digits;
  }
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  return " " + whole + (frac.empty() ? "" : "." + frac);
}

std::string Fixed(double v, int width, int decimals) {
  if (v < 0) throw std::invalid_argument("negative");
  // The exact decimal expansion of the binary value, then rounded by hand.
  std::string s = Printf("%.60f", v);
  const std::size_t point = s.find('.');
  const bool up = s[point + 1 + decimals] >= '5';
  s.erase(decimals ? point + 1 + decimals : point);
  for (std::size_t i = s.size(); up && i-- > 0;) {
    if (s[i] == '.') continue;
    if (s[i] != '9') {
      ++s[i];
      break;
    }
    s[i] = '0';
    if (i == 0) s.insert(0, "1");
  }
  return std::string(s.size() < static_cast<std::size_t>(width) ? width - s.size() : 0, ' ') + s;
}

std::string ResultRow(const ClassResult& c) {
  return " " + Fixed(c.lower, 8, 3) + "  " + "    " + Fixed(c.cls, 2, 0) + "     " + "   " +
         Fixed(c.vol, 6, 1) + "   " + "  " + Fixed(c.pop, 7, 0);
}

std::string TotalLine(const std::vector<ClassResult>& classes) {
  float total = 0;
  for (const auto& c : classes) total += c.pop;
  return std::string(40, ' ') + "Total Population = " + NumberText(total) + " ";
}

std::vector<std::string> HeaderLines(const Shown& v) {
  return {"Lab Number " + v.lab,
          "Operator: " + v.op + "   Requested by: " + v.requested,
          "Cruise I.D.      " + v.cruise,
          "Project I.D.     " + v.project,
          "Sample I.D.      " + v.sample,
          kDateLine,
          ""};
}

std::string PrintedHeader(const Shown& v) {
  std::string out;
  for (const auto& line : HeaderLines(v)) out += line + "\r\n";
  return out;
}

std::string PrintedResults(const Shown& v, const std::vector<ClassResult>& classes) {
  std::string out = "\r\nTube Diameter :   " + v.tube + "\r\n";
  out += "\r\nMicron Dia. - Channel - Volume % - Population\r\n\r\n";
  for (const auto& c : classes) out += ResultRow(c) + "\r\n";
  return out + "\r\n" + TotalLine(classes) + "\r\n\f";
}

std::string IndexEntry(const Shown& v) { return Fit(v.lab, 5) + "O" + Last(TubeText(v), 3); }

std::string ArchivedPercent(double v, PercentRule rule) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6e", v);  // d.dddddde+xx: seven digits
  std::string digits = std::string(1, buf[0]) + std::string(buf + 2, 6);
  const int x = std::atoi(buf + 9);  // the power of the first digit
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int n = static_cast<int>(digits.size());
  const int e = x - n + 1;  // the power of the last digit
  const bool plain = v == 0 || (std::abs(e) <= 7 && n + e <= 7);
  std::string text;
  if (plain || rule == PercentRule::Plain) {
    text = x >= 0 ? digits.substr(0, std::min(n, x + 1)) + std::string(std::max(0, x + 1 - n), '0')
                  : "." + std::string(-x - 1, '0') + digits;
    if (x >= 0 && n > x + 1) text += "." + digits.substr(x + 1);
    if (v == 0) text = "0";
  } else {
    text = digits.substr(0, 1) + (n > 1 ? "." + digits.substr(1) : "") + "E" + (x < 0 ? "-" : "+") +
           (std::abs(x) < 10 ? "0" : "") + std::to_string(std::abs(x));
  }
  return Fit(text.substr(0, 4), 4);
}

std::string SampleRecord(const Shown& v, const std::vector<ClassResult>& classes,
                         PercentRule rule) {
  std::string r = "      " + Fit(v.lab, 5) + Last(TubeText(v), 3);
  for (const auto* text : {&v.sample, &v.project, &v.cruise, &v.requested, &v.op})
    r += Fit(*text, 16);
  r += " 3072001";  // 7 March 2001: the month's number text " 3", day, year
  r += "14:05:09";
  for (std::size_t j = 0; j < 16; ++j) {
    if (j < classes.size()) {
      r += Fit(Last(NumberText(classes[j].lower), 5), 5);
      r += ArchivedPercent(classes[j].vol, rule);
    } else {
      r += " 0   0   ";
    }
  }
  return r;
}

}  // namespace wholerun
