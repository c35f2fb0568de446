// The events of a run, as the log records them. Texts typed by the
// operator (the lab number) are taken in code page 437, as the archive
// holds them, and logged as UTF-8; messages are logged as given.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "eventlog/event_log.h"
#include "state/run_state.h"
#include "trail/record_source.h"

namespace eventlog {

// The names of the events that the checks of the trail look for.
inline constexpr std::string_view kRecordReceivedEvent = "record-received";
inline constexpr std::string_view kSampleSavedEvent = "sample-saved";
inline constexpr std::string_view kRecoveredEvent = "recovered";

// run-start: the source with its line settings, diagnostics=, printed=, version=.
Event RunStarted(const state::RunOptions& options, const trail::RecordSource& source,
                 std::string_view version);
// run-end: status= (the exit status) and how= ("quit", "*Break*", an error report).
Event RunEnded(int exit_status, std::string_view how);

// record-received: the source, sha256= and bytes= of the record as received.
Event RecordReceived(const trail::RecordSource& source, std::string_view digest, std::size_t bytes);

// record-refused with reason=illegal-start (no start character where one
// must be), short (values=, the values received), out-of-range (position=,
// the value that does not fit) or aperture-mismatch (tube= as entered,
// orifice= as the instrument reports it, and the record's sha256=).
Event RecordRefusedIllegalStart(const trail::RecordSource& source);
Event RecordRefusedShort(const trail::RecordSource& source, int values);
Event RecordRefusedOutOfRange(const trail::RecordSource& source, int position);
Event RecordRefusedAperture(const trail::RecordSource& source, std::string_view digest,
                            float tube_diameter, float orifice_diameter);

// analysis-abandoned: sha256= of the record, reason= (the message shown).
Event AnalysisAbandoned(std::string_view digest, std::string_view reason);

// sample-saved: archive= (the record number in CLTR.DAT), lab=, sha256=.
Event SampleSaved(long archive_number, std::string_view lab_number, std::string_view digest);
// recovered: archive=, lab=, sha256=: a run killed between the save and its
// tie left sample `archive_number` untied; this run wrote the tie for it.
// It stands for the sample-saved line that run could not write.
Event Recovered(long archive_number, std::string_view lab_number, std::string_view digest);
// sample-discarded: lab=, sha256=.
Event SampleDiscarded(std::string_view lab_number, std::string_view digest);

// printer-failed: message= (the notice shown).
Event PrinterFailed(std::string_view message);
// archive-write-failed: lab=, message= (the error shown).
Event ArchiveWriteFailed(std::string_view lab_number, std::string_view message);

// lims-file-written: archive=, file= (the path of the LIMS file).
Event LimsFileWritten(long archive_number, std::string_view file);
// lims-file-failed: archive=, message= (the line shown).
Event LimsFileFailed(long archive_number, std::string_view message);

}  // namespace eventlog
