// What a run tells its trail (the raw store and the event log) as it goes.
// The steps call it; the bench program implements it over the files beside
// the archive, and tests with a recorder. A trail never stops the sample:
// its own failures are its own to report, and nothing here throws for them.
#pragma once

#include <string_view>

namespace ports {

enum class Refusal {
  IllegalStart,  // no start character where one must be
  Short,         // the input ended before the last value
  OutOfRange,    // a value beyond single precision
};

class TrailPort {
 public:
  virtual ~TrailPort() = default;
  // A record taken from data source `source` (1, 2: the serial ports; 3:
  // the capture file): the bytes from the start character to the end of
  // the record, exactly as received. Called before the record is analysed.
  // `used` is empty for a whole record; for a short one, the record its
  // analysis uses (with the values it took from the sample before).
  virtual void RecordReceived(int source, std::string_view bytes, std::string_view used) = 0;
  // A record refused by its reader; `detail` is the values received
  // (Short) or the position of the value (OutOfRange).
  virtual void RecordRefused(int source, Refusal reason, int detail) = 0;
  // The last record received was measured with another tube.
  virtual void ApertureMismatch(float tube_diameter, float orifice_diameter) = 0;
  // The last record received gave no result; `reason` is the message shown.
  virtual void AnalysisAbandoned(std::string_view reason) = 0;
  // The sample of the last record received was saved as archive record
  // `archive_number`, or discarded. The lab number is the archive's text.
  virtual void SampleSaved(long archive_number, std::string_view lab_number) = 0;
  virtual void SampleDiscarded(std::string_view lab_number) = 0;
  // A save that wrote nothing, with the message shown.
  virtual void ArchiveWriteFailed(std::string_view lab_number, std::string_view message) = 0;
  // The printer failed; `message` is the notice shown.
  virtual void PrinterFailed(std::string_view message) = 0;
};

// A trail that keeps nothing.
class NoTrail : public TrailPort {
 public:
  void RecordReceived(int, std::string_view, std::string_view) override {}
  void RecordRefused(int, Refusal, int) override {}
  void ApertureMismatch(float, float) override {}
  void AnalysisAbandoned(std::string_view) override {}
  void SampleSaved(long, std::string_view) override {}
  void SampleDiscarded(std::string_view) override {}
  void ArchiveWriteFailed(std::string_view, std::string_view) override {}
  void PrinterFailed(std::string_view) override {}
};

}  // namespace ports
