#include "soak_transfers.h"

#include <random>

namespace soak {
namespace {

constexpr char kStx = 2;
constexpr char kCtrlZ = 26;
constexpr int kValues = state::kRecordValues;

// Raw draws of the engine only: its sequence is fixed by the standard,
// unlike those of the library's distributions.
class Draw {
 public:
  explicit Draw(std::uint32_t seed) : engine_(seed) {}
  int Below(int n) { return static_cast<int>(engine_() % static_cast<std::uint32_t>(n)); }
  int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }

 private:
  std::mt19937 engine_;
};

struct Field {
  std::string text;
  float value;
};

// A field in one of the forms a record may carry, with the value it must
// give. Every value is exact in single precision, so a double off by an
// ulp on the way still rounds to it.
Field RandomField(Draw& d) {
  const int n = d.Between(0, 99999);
  const auto f = [](double v) { return static_cast<float>(v); };
  switch (d.Below(10)) {
    case 0: {
      const int eighths = d.Below(8);  // 12.375
      return {std::to_string(n % 10000) + "." + std::to_string(1000 + eighths * 125).substr(1),
              f(n % 10000 + eighths / 8.0)};
    }
    case 1:
      return {"-" + std::to_string(n % 1000) + ".5", f(-(n % 1000 + 0.5))};
    case 2:
      return {"  " + std::to_string(n), f(n)};  // blanks before the number
    case 3:
      return {std::to_string(n % 100) + ".5E3", f((n % 100 + 0.5) * 1000)};
    case 4:
      return {std::to_string((n % 16) * 625) + "D-4", f((n % 16) / 16.0)};
    case 5:
      return {std::to_string(n % 500) + " um", f(n % 500)};  // the number at the start counts
    case 6:
      return {"&H" + std::to_string(n % 10) + "F", f((n % 10) * 16 + 15)};
    case 7:
      return {"N/A", 0.0f};
    case 8:
      return {"   ", 0.0f};  // blanks only: a field all the same, worth 0
    default:
      return {std::to_string(n), f(n)};
  }
}

std::string Noise(Draw& d, int count) {
  std::string s;
  while (static_cast<int>(s.size()) < count) {
    const char c = static_cast<char>(d.Below(256));
    if (c != kStx && c != kCtrlZ) s += c;  // any other byte, binary ones too
  }
  return s;
}

// A record's fields and the delimiter after each, in one of the layouts a
// line or a capture shows. The last delimiter is one character.
struct Record {
  std::vector<Field> fields;
  std::vector<std::string> delimiters;

  std::string Text(int first, int last) const {
    std::string s;
    for (int i = first; i < last; ++i) s += fields[i].text + delimiters[i];
    return s;
  }
};

Record RandomRecord(Draw& d) {
  Record r;
  const int layout = d.Below(3);
  for (int i = 0; i < kValues; ++i) {
    Field field = RandomField(d);
    // A particle count is never negative (such a record is refused); nor
    // are the values after the counts, which lost lines shift into them.
    if (i + 1 >= 79 && field.value < 0) field = {field.text.substr(1), -field.value};
    r.fields.push_back(field);
    std::string delim = layout == 0 ? "\r\n" : layout == 1 ? ";" : "";
    if (layout == 2) {
      static const char* const kMixed[] = {";", "\r\n", ";;", "\r", "\n", "\r\n\r\n", ";\r\n"};
      delim = kMixed[d.Below(7)];
    }
    r.delimiters.push_back(delim);
  }
  r.delimiters.back() = layout == 1 ? ";" : "\n";
  return r;
}

std::string EndedEarly(int values) {
  return " Transfer ended early after " + std::to_string(values) +
         " of 338 values - record incomplete.";
}

Transfer Make(Draw& d) {
  Record r = RandomRecord(d);
  const std::string stx(1, kStx);
  Transfer t;
  const int roll = d.Below(100);
  if (roll < 70) {
    // Good, after up to 100 characters of noise (now and then exactly 100).
    const int noise = d.Below(4) == 0 ? 100 : d.Between(0, 100);
    t.bytes = Noise(d, noise) + stx + r.Text(0, kValues);
    for (int i = 0; i < kValues; ++i) t.values[i + 1] = r.fields[i].value;
    return t;
  }
  if (roll < 78) {
    t.kind = Transfer::Kind::TooMuchNoise;
    t.bytes = Noise(d, d.Between(101, 400)) + stx + r.Text(0, 40);
    t.reason = " Check communications setup and retry or restart program.";
  } else if (roll < 86) {
    // Whole lines lost on the way: fewer values, then the end of input.
    t.kind = Transfer::Kind::DroppedLines;
    const int lost = d.Between(1, 5);
    for (int k = 0; k < lost; ++k) {
      const int at = d.Below(static_cast<int>(r.fields.size()));
      r.fields.erase(r.fields.begin() + at);
      r.delimiters.erase(r.delimiters.begin() + at);
    }
    r.delimiters.back() = "\n";
    t.bytes = stx + r.Text(0, kValues - lost) + kCtrlZ;
    t.reason = EndedEarly(kValues - lost);
  } else if (roll < 93) {
    t.kind = Transfer::Kind::EarlyEnd;
    const int values = d.Below(kValues);  // 0 to 337, then CTRL-Z
    t.bytes = stx + r.Text(0, values) + kCtrlZ;
    t.reason = EndedEarly(values);
  } else {
    t.kind = Transfer::Kind::Overflow;
    const int at = d.Between(1, kValues);
    static const char* const kHuge[] = {"1E999", "-1E999", "3.5E38", "1D400", "-9.9E99"};
    r.fields[at - 1].text = kHuge[d.Below(5)];
    t.bytes = stx + r.Text(0, kValues);
    t.reason = " Value " + std::to_string(at) + " of the record is out of range - record refused.";
  }
  return t;
}

}  // namespace

std::vector<Transfer> MakeTransfers(int count, std::uint32_t seed) {
  Draw d(seed);
  std::vector<Transfer> out;
  out.reserve(static_cast<std::size_t>(count));
  while (static_cast<int>(out.size()) < count) {
    Transfer t = Make(d);
    if (static_cast<int>(out.size()) == count - 1 && t.kind != Transfer::Kind::Good) continue;
    out.push_back(std::move(t));
  }
  return out;
}

}  // namespace soak
