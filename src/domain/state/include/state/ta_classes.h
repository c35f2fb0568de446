// The TA II size classes and what an aperture tube means for them.
//
// TaBounds is the constant table of the 38 TA II boundary diameters; the
// tube table below says, for each aperture tube the program accepts, which
// 16 classes of TaBounds it has and which of them are reported. Everything
// the description, the range lines, MakeTaData, the results and the
// diagnostics derive from a tube is read from its row here: adding a tube
// is adding a row.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace state {

// The 38 TA II boundary diameters in microns, index 1..38 (element 0
// unused). Written as decimals: the compiler rounds each to the nearest
// float, which is what the table must hold (the top bounds of the tubes are
// found in it by exact equality).
inline constexpr std::array<float, 39> TaBounds = {
    0.0f,                                                                    //
    0.198f, 0.250f, 0.315f, 0.397f, 0.500f, 0.630f, 0.794f, 1.00f,  1.26f,   // 1..9
    1.59f,  2.00f,  2.52f,  3.17f,  4.0f,   5.04f,  6.35f,  8.00f,  10.08f,  // 10..18
    12.7f,  16.0f,  20.2f,  25.4f,  32.0f,  40.3f,  50.8f,  64.0f,  80.6f,   // 19..27
    101.6f, 128.0f, 161.0f, 203.0f, 256.0f, 322.0f, 406.0f, 512.0f, 645.0f,  // 28..36
    812.0f, 1024.0f};                                                        // 37..38

inline constexpr int kTaClasses = 16;          // classes 1..16 of every tube
inline constexpr int kFirstComputedClass = 3;  // classes 1 and 2 are never filled

// The TaBounds index (1..38) holding exactly this diameter; 0 when none does.
constexpr int TaBoundsIndex(float diameter) {
  for (int i = 1; i <= 38; ++i) {
    if (TaBounds[static_cast<std::size_t>(i)] == diameter) return i;  // exact
  }
  return 0;
}

// A run of TA II classes, First..Last, as a result table reports them:
// row k (from 1) of the table is class First + k - 1. Empty when Last < First.
struct ClassRange {
  int First = 1;
  int Last = 0;

  constexpr int Rows() const { return Last >= First ? Last - First + 1 : 0; }
  constexpr bool HasRow(int row) const { return row >= 1 && row <= Rows(); }
  // The class shown in row `row` of the table.
  constexpr int ClassOfRow(int row) const { return First + row - 1; }
};

// The classes TaFirstChan..TaLastChan of a sample, each rounded half to even
// and kept inside the table (1..16) whatever the sample holds.
ClassRange ChannelRange(float TaFirstChan, float TaLastChan);

// One aperture tube.
struct Tube {
  float Diameter;         // microns: as the operator enters it and the instrument reports it
  std::string_view Name;  // the diameter as typed and stored ("30", "200")
  int TaBase;             // class i spans TaBounds(TaBase + i - 1) .. TaBounds(TaBase + i)
  float TaTopBound;       // lower boundary of the last reported class, in microns
  float TaFirstChan;      // first reported class
  float TaLastChan;       // last reported class; the classes above it are computed, then dropped

  // Added to a class number it gives the TaBounds index of that class's
  // lower boundary: found from TaTopBound, as the range step does it.
  constexpr float TaChanOffset() const {
    return static_cast<float>(TaBoundsIndex(TaTopBound)) - TaLastChan;
  }
  constexpr int FirstClass() const { return static_cast<int>(TaFirstChan); }
  constexpr int LastClass() const { return static_cast<int>(TaLastChan); }
  // The classes the tube reports, and the class of each row of its table.
  constexpr ClassRange Range() const { return {FirstClass(), LastClass()}; }
  constexpr int ReportedClasses() const { return Range().Rows(); }
  constexpr int ClassOfRow(int row) const { return Range().ClassOfRow(row); }
  // The boundaries of class i (1..16).
  constexpr float LowerBound(int i) const {
    return TaBounds[static_cast<std::size_t>(TaBase + i - 1)];
  }
  constexpr float UpperBound(int i) const { return TaBounds[static_cast<std::size_t>(TaBase + i)]; }
  // The largest particle diameter reported: the upper boundary of the last
  // reported class.
  constexpr float TopDiameter() const { return UpperBound(LastClass()); }
};

// The tubes the program accepts, the default (the tube a run starts with) first.
inline constexpr std::array<Tube, 2> Tubes = {{
    {200.0f, "200", 12, 50.8f, 3.0f, 14.0f},
    {30.0f, "30", 4, 12.7f, 3.0f, 16.0f},
}};

inline constexpr const Tube& DefaultTube = Tubes[0];

// The tube whose diameter is exactly `diameter` (no tolerance); nullptr when
// no tube has it. A float diameter converts to double exactly.
constexpr const Tube* FindTube(double diameter) {
  for (const Tube& t : Tubes) {
    if (static_cast<double>(t.Diameter) == diameter) return &t;
  }
  return nullptr;
}

// The most classes any tube reports: the rows a table of several tubes' samples needs.
constexpr int MostReportedClasses() {
  int most = 0;
  for (const Tube& t : Tubes) most = t.ReportedClasses() > most ? t.ReportedClasses() : most;
  return most;
}

// The accepted diameters as the operator is told them: "30 or 200".
std::string TubeChoices();

namespace tube_checks {
// Every row must be consistent with TaBounds: its top bound is in the table
// once, it is the lower boundary of the last reported class, and its 16
// classes lie inside the table.
constexpr bool Consistent(const Tube& t) {
  int found = 0;
  for (float b : TaBounds) found += (b == t.TaTopBound) ? 1 : 0;
  return found == 1 && t.TaBase >= 1 && t.TaBase + kTaClasses <= 38 && t.TaFirstChan >= 1 &&
         t.TaFirstChan <= t.TaLastChan && t.TaLastChan <= kTaClasses &&
         t.LowerBound(t.LastClass()) == t.TaTopBound && t.TaChanOffset() == t.TaBase - 1;
}
constexpr bool AllConsistent() {
  for (const Tube& t : Tubes) {
    if (!Consistent(t)) return false;
  }
  return true;
}
static_assert(AllConsistent(), "a tube row does not agree with TaBounds");
}  // namespace tube_checks

}  // namespace state
