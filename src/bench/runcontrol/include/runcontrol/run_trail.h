// The bench program's trail: every record received kept in the raw store
// RAW/ beside the archive, and what the run does written to the event log
// GRANULOG.LOG. A failure of either is shown on the screen once, on a line
// of its own, and never stops the sample or the save.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/ports.h"
#include "eventlog/event_log.h"
#include "ports/files.h"
#include "ports/trail.h"
#include "rawstore/raw_store.h"
#include "rawstore/untied_save.h"
#include "runcontrol/lims_drop.h"
#include "state/run_state.h"
#include "trail/iso_time.h"
#include "trail/record_source.h"

namespace runcontrol {

class RunTrail : public ports::TrailPort {
 public:
  // `folder` is the archive's folder; `raw_store` false keeps no records
  // (the log is still written). The serial ports name their devices. With
  // a `key`, both chains are keyed.
  RunTrail(console::Console& con, ports::FileSystem& disk, std::string folder, bool raw_store,
           const console::SerialPorts& serial, trail::NowText now = trail::IsoLocalNow,
           const std::optional<std::string>& key = std::nullopt);

  // run-start, once the options are known; run-end with the exit status.
  void Started(const state::RunOptions& options, std::string_view version);
  void Ended(int exit_status, std::string_view how);
  // The tie a run killed between a save and its tie could not write, as
  // `find` finds it (the trail check's FindUntiedSave): written now, with a
  // recovered line in the log. Nothing is written where the files leave a
  // doubt; a failure to write is shown as the store's failures are.
  void RecoverUntiedSave(console::FileSystem& files, const rawstore::UntiedSaveFinder& find);
  // Each sample saved from now on is also dropped for the LIMS (nullptr: not).
  void DropForLims(LimsDrop* drop) { lims_ = drop; }

  void RecordReceived(int source, std::string_view bytes, std::string_view used) override;
  void RecordRefused(int source, ports::Refusal reason, int detail) override;
  void ApertureMismatch(float tube_diameter, float orifice_diameter) override;
  void AnalysisAbandoned(std::string_view reason) override;
  void SampleSaved(long archive_number, std::string_view lab_number) override;
  void SampleDiscarded(std::string_view lab_number) override;
  void ArchiveWriteFailed(std::string_view lab_number, std::string_view message) override;
  void PrinterFailed(std::string_view message) override;

 private:
  trail::RecordSource SourceOf(int source) const;
  void Log(const eventlog::Event& event);
  // A store failure is shown when the call before it went well.
  void StoreOutcome(const std::optional<std::string>& failure);
  void Show(std::string_view message);
  void Dropped(long archive_number);

  console::Console& con_;
  const console::SerialPorts& serial_;
  ports::FileSystem& disk_;
  std::string folder_;
  rawstore::RawStore store_;
  eventlog::EventLog log_;
  bool store_failing_ = false;
  rawstore::Kept kept_;  // the last record received
  trail::RecordSource kept_source_;
  LimsDrop* lims_ = nullptr;
  bool lims_failing_ = false;  // a failed drop is shown when the one before it went well
};

// The printer as the console sees it, telling the trail of each failure
// (once per page, as the screen shows it).
class TrailedPrinter : public console::PrinterPort {
 public:
  explicit TrailedPrinter(console::PrinterPort& inner) : inner_(inner) {}
  void SetTrail(ports::TrailPort* trail) { trail_ = trail; }
  std::optional<std::string> Write(std::string_view bytes) override;
  std::optional<std::string> Finish() override;

 private:
  std::optional<std::string> Told(std::optional<std::string> notice, bool page_ends);

  console::PrinterPort& inner_;
  ports::TrailPort* trail_ = nullptr;
  bool told_ = false;  // this page's failure is in the trail
};

}  // namespace runcontrol
