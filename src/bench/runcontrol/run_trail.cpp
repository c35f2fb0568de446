/*
 * Keeps each received record in the raw store and writes what becomes of it to the event log.
 * RecordReceived sets kept_ and kept_source_; the later calls for that sample (mismatch,
 * abandonment, save or discard) act on them, so it has to come first. Failures of store, log and
 * LIMS file are shown on the console, not returned to the caller. TrailedPrinter passes bytes on
 * to another printer and enters that printer's failures in the same trail.
 */
#include "runcontrol/run_trail.h"

#include <exception>
#include <utility>

#include "archive/reader.h"
#include "eventlog/events.h"

namespace runcontrol {
namespace {

constexpr std::string_view kCaptureFile = "MSII.DAT";
constexpr std::string_view kLineSettings = "9600 8N1";

}  // namespace

// The folder is copied for folder_ and store_ and moved only into log_, so log_ has to be
// initialised last. The declaration order in the class decides that, not this list.
RunTrail::RunTrail(console::Console& con, ports::FileSystem& disk, std::string folder,
                   bool raw_store, const console::SerialPorts& serial, trail::NowText now,
                   const std::optional<std::string>& key)
    : con_(con),
      serial_(serial),
      disk_(disk),
      folder_(folder),
      store_(disk, folder, raw_store, now, key),
      log_(disk, std::move(folder), now, key) {}

trail::RecordSource RunTrail::SourceOf(int source) const {
  // Source 3 is the capture file and 2 is COM2; any other number counts as COM1.
  if (source == 3) return trail::FileSource(std::string(kCaptureFile));
  const int port = source == 2 ? 2 : 1;
  return trail::SerialSource("COM" + std::to_string(port), serial_.DeviceName(port),
                             std::string(kLineSettings));
}

void RunTrail::Show(std::string_view message) {
  text::Output& out = con_.Out();
  if (out.Column() != 1) out.LineEnd();
  out.Line(message);
}

void RunTrail::Log(const eventlog::Event& event) {
  if (std::optional<std::string> failure = log_.Append(event)) Show(*failure);
}

// A record that was not stored has no tie or mark to write: its failure
// was shown when it came, and that says nothing of the store since.
void RunTrail::StoreOutcome(const std::optional<std::string>& failure) {
  if (!kept_.Stored && !failure) return;
  // Only the first failure in a row is shown: after fail, fail, success, fail the operator sees
  // the first and the last.
  if (failure && !store_failing_) Show(*failure);
  store_failing_ = failure.has_value();
}

void RunTrail::Started(const state::RunOptions& options, std::string_view version) {
  Log(eventlog::RunStarted(options, SourceOf(options.DataSource), version));
}

void RunTrail::Ended(int exit_status, std::string_view how) {
  Log(eventlog::RunEnded(exit_status, how));
}

void RunTrail::RecoverUntiedSave(console::FileSystem& files,
                                 const rawstore::UntiedSaveFinder& find) {
  if (!store_.Enabled()) return;
  std::optional<rawstore::UntiedSave> untied;
  try {
    archive::ArchiveReader archive(files);
    untied = find(disk_, archive, folder_);
  } catch (const std::exception&) {
    return;  // nothing to go on: granulog verify --trail names the sample
  }
  if (!untied) return;
  // Built from what the finder returned, with Stored set, because kept_ holds only records
  // received in this run.
  const rawstore::Kept kept{untied->Digest, true, std::nullopt};
  if (std::optional<std::string> failure =
          store_.TieToArchive(kept, untied->ArchiveNumber, untied->LabNumber)) {
    Show(*failure);
    // Without the tie there is no recovery, so no Recovered event is logged.
    return;
  }
  Log(eventlog::Recovered(untied->ArchiveNumber, untied->LabNumber, untied->Digest));
}

void RunTrail::RecordReceived(int source, std::string_view bytes, std::string_view used) {
  kept_source_ = SourceOf(source);
  kept_ = store_.Keep(bytes, kept_source_, used);
  // A stored record ends a row of failures before its own outcome is judged, so a failure reported
  // along with it is shown again.
  if (kept_.Stored) store_failing_ = false;
  StoreOutcome(kept_.Failure);
  Log(eventlog::RecordReceived(kept_source_, kept_.Digest, bytes.size()));
}

void RunTrail::RecordRefused(int source, ports::Refusal reason, int detail) {
  // A refused record never went through Keep here, so kept_ may still belong to an earlier one;
  // the source is worked out afresh and no digest is logged.
  const trail::RecordSource from = SourceOf(source);
  switch (reason) {
    case ports::Refusal::IllegalStart:
      Log(eventlog::RecordRefusedIllegalStart(from));
      break;
    case ports::Refusal::Short:
      Log(eventlog::RecordRefusedShort(from, detail));
      break;
    case ports::Refusal::OutOfRange:
      Log(eventlog::RecordRefusedOutOfRange(from, detail));
      break;
  }
}

// A refused or abandoned record is no sample's: it stays, marked discarded.
void RunTrail::ApertureMismatch(float tube_diameter, float orifice_diameter) {
  Log(eventlog::RecordRefusedAperture(kept_source_, kept_.Digest, tube_diameter, orifice_diameter));
  StoreOutcome(store_.MarkDiscarded(kept_));
}

void RunTrail::AnalysisAbandoned(std::string_view reason) {
  Log(eventlog::AnalysisAbandoned(kept_.Digest, reason));
  StoreOutcome(store_.MarkDiscarded(kept_));
}

void RunTrail::SampleSaved(long archive_number, std::string_view lab_number) {
  StoreOutcome(store_.TieToArchive(kept_, archive_number, lab_number));
  Log(eventlog::SampleSaved(archive_number, lab_number, kept_.Digest));
  // Drop reads the sample from the archive, so this has to follow the save.
  if (lims_ != nullptr) Dropped(archive_number);
}

void RunTrail::Dropped(long archive_number) {
  const LimsDrop::Outcome dropped = lims_->Drop(archive_number);
  if (dropped.Failure.empty()) {
    Log(eventlog::LimsFileWritten(archive_number, dropped.Path));
  } else {
    // The screen gets the first failure in a row, the log gets each one.
    if (!lims_failing_) Show(dropped.Failure);
    Log(eventlog::LimsFileFailed(archive_number, dropped.Failure));
  }
  lims_failing_ = !dropped.Failure.empty();
}

void RunTrail::SampleDiscarded(std::string_view lab_number) {
  StoreOutcome(store_.MarkDiscarded(kept_));
  Log(eventlog::SampleDiscarded(lab_number, kept_.Digest));
}

void RunTrail::ArchiveWriteFailed(std::string_view lab_number, std::string_view message) {
  Log(eventlog::ArchiveWriteFailed(lab_number, message));
}

void RunTrail::PrinterFailed(std::string_view message) { Log(eventlog::PrinterFailed(message)); }

std::optional<std::string> TrailedPrinter::Told(std::optional<std::string> notice, bool page_ends) {
  if (notice && !told_ && trail_ != nullptr) {
    told_ = true;
    trail_->PrinterFailed(*notice);
  }
  // Cleared after the notice is handled, so a failure in the write that ends a page still counts
  // for that page. Two failing writes on one page give one event; the next page can give another.
  if (page_ends) told_ = false;
  return notice;
}

std::optional<std::string> TrailedPrinter::Write(std::string_view bytes) {
  return Told(inner_.Write(bytes), bytes.find('\f') != std::string_view::npos);
}

std::optional<std::string> TrailedPrinter::Finish() { return Told(inner_.Finish(), true); }

}  // namespace runcontrol
