// The run's shared tables and records: plain data, no I/O.
//
// Everything the steps of one sample hand to each other lives here and is
// passed by reference. Texts are 8-bit code page 437 bytes held in
// std::string. Reals are single precision (float) except the two volume
// totals, which the analysis keeps as double.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "state/record_layout.h"
#include "state/ta_classes.h"

namespace state {

// Options chosen once at start-up and fixed for the whole run.
struct RunOptions {
  std::int16_t DataSource = 1;  // 1 = COM1, 2 = COM2, 3 = capture file MSII.DAT
  bool DiagListings = false;
  bool PrintedOutput = true;
};

// The description of the current sample, and the TA II class range derived
// from the tube diameter.
struct SampleInfo {
  std::string Operator;
  std::string RequestedBy;
  std::string CruiseId;
  std::string ProjectId;
  std::string SampleId = "PLEASE ENTER";
  std::string LabLetters = "PLEASE ";
  std::string LabDigits = "ENTER";
  float TubeDia = DefaultTube.Diameter;  // micrometres, a tube of the table; 0 after a mismatch

  // Copied from the tube's row by TakeTube; whole numbers except TaTopBound.
  float TaTopBound = 0.0f;
  float TaFirstChan = 0.0f;
  float TaLastChan = 0.0f;
  float TaChanOffset = 0.0f;

  // The tube in use and the class range of its row.
  void TakeTube(const Tube& tube) {
    TubeDia = tube.Diameter;
    TaTopBound = tube.TaTopBound;
    TaFirstChan = tube.TaFirstChan;
    TaLastChan = tube.TaLastChan;
    TaChanOffset = tube.TaChanOffset();
  }
  // The classes the sample's results report.
  ClassRange Classes() const { return ChannelRange(TaFirstChan, TaLastChan); }
};

// Pass mark of the sample description: 0 first pass, 1 verification pass.
using EntryPassMark = int;

// MsRaw(1) holds this when no valid record was read.
inline constexpr float RawMissing = -999.0f;

using RawRecord = std::array<float, 501>;       // MsRaw, indices 0..500
using TextTable = std::array<std::string, 51>;  // MsHdr, MsLabel, 0..50
using ChannelTable = std::array<float, 257>;    // MsSize, MsDiffVol, 0..256
using ClassTable = std::array<float, 17>;       // TaCount etc., 1..16

// One shown result row: a class's lower boundary and its volume percentage.
struct ResultRow {
  float LowerBound = 0.0f;
  float VolumePct = 0.0f;
};
using ResultTable = std::array<ResultRow, 17>;  // TaResTable, rows 1..16

// The moment a sample's dialogue began, split as the header and archive use it.
struct DateStamp {
  std::string Hour = "00";
  std::string Minute = "00";
  std::string Second = "00";
  float Month = 1.0f;
  std::string Day = "01";
  std::string Year = "2000";
};

// Month names, index 1..12 (element 0 empty).
extern const std::array<std::string_view, 13> MonthNames;

// All the shared state of one run.
struct RunState {
  RunOptions Options;
  SampleInfo Sample;
  EntryPassMark EntryPass = 0;
  std::string Answer;  // the last key or answer line taken
  std::string VersionText = "101098 Y2K";

  RawRecord MsRaw{};
  TextTable MsHdr{};
  TextTable MsLabel{};
  ChannelTable MsSize{};
  ChannelTable MsDiffVol{};

  ClassTable TaCount{};
  ClassTable TaVolPct{};
  ClassTable TaResVol{};
  ClassTable TaResPop{};
  ResultTable TaResTable{};
  float TotPop = 0.0f;

  DateStamp Stamp;
};

}  // namespace state
