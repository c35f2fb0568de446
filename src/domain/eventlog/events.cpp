/*
 * Builds the events that the log records, each a name with an ordered list of key and value texts.
 * The functions keep no state and write nothing: each copies its arguments into the Event it
 * returns. Events about a record start from the fields of its source and then add their own, the
 * refusals by way of one shared builder that sets the reason. Lab numbers pass from code page 437
 * to UTF-8 here, while other texts are copied as given.
 */
#include "eventlog/events.h"

#include <charconv>

#include "text/cp437.h"

namespace eventlog {
namespace {

// With no format given, std::to_chars writes the shortest text that reads back to the same float,
// whatever the locale: 0.1f gives "0.1", where widening to double first would give
// 0.10000000149011612.
std::string Number(float value) {
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  // std::to_chars writes no terminating zero, so the string is built from the range up to end.
  return ec == std::errc() ? std::string(text, end) : std::string("?");
}

const char* YesNo(bool b) { return b ? "yes" : "no"; }

// The source's fields go in first, so what a caller pushes afterwards stands behind them in the
// line.
Event WithSource(std::string name, const trail::RecordSource& source, bool with_settings) {
  return {std::move(name), trail::SourceFields(source, with_settings)};
}

// All refusals share one event name and differ by reason=, which comes before any detail the
// caller adds.
Event Refused(const trail::RecordSource& source, const char* reason) {
  Event e = WithSource("record-refused", source, false);
  e.Fields.push_back({"reason", reason});
  return e;
}

// One builder for both names keeps the fields of a recovered line the same as those of a
// sample-saved line.
Event Saved(std::string_view name, long archive_number, std::string_view lab_number,
            std::string_view digest) {
  return {std::string(name),
          {{"archive", std::to_string(archive_number)},
           {"lab", text::Cp437ToUtf8(lab_number)},
           {"sha256", std::string(digest)}}};
}

}  // namespace

Event RunStarted(const state::RunOptions& options, const trail::RecordSource& source,
                 std::string_view version) {
  // Only this event asks for the line settings; the record events pass false.
  Event e = WithSource("run-start", source, true);
  e.Fields.push_back({"diagnostics", YesNo(options.DiagListings)});
  e.Fields.push_back({"printed", YesNo(options.PrintedOutput)});
  e.Fields.push_back({"version", std::string(version)});
  return e;
}

Event RunEnded(int exit_status, std::string_view how) {
  return {"run-end", {{"status", std::to_string(exit_status)}, {"how", std::string(how)}}};
}

Event RecordReceived(const trail::RecordSource& source, std::string_view digest,
                     std::size_t bytes) {
  Event e = WithSource(std::string(kRecordReceivedEvent), source, false);
  e.Fields.push_back({"sha256", std::string(digest)});
  e.Fields.push_back({"bytes", std::to_string(bytes)});
  return e;
}

Event RecordRefusedIllegalStart(const trail::RecordSource& source) {
  return Refused(source, "illegal-start");
}

Event RecordRefusedShort(const trail::RecordSource& source, int values) {
  Event e = Refused(source, "short");
  e.Fields.push_back({"values", std::to_string(values)});
  return e;
}

Event RecordRefusedOutOfRange(const trail::RecordSource& source, int position) {
  Event e = Refused(source, "out-of-range");
  e.Fields.push_back({"position", std::to_string(position)});
  return e;
}

Event RecordRefusedAperture(const trail::RecordSource& source, std::string_view digest,
                            float tube_diameter, float orifice_diameter) {
  Event e = Refused(source, "aperture-mismatch");
  // Both diameters go through Number, so they are logged with the digits of the floats themselves.
  e.Fields.push_back({"tube", Number(tube_diameter)});
  e.Fields.push_back({"orifice", Number(orifice_diameter)});
  e.Fields.push_back({"sha256", std::string(digest)});
  return e;
}

Event AnalysisAbandoned(std::string_view digest, std::string_view reason) {
  return {"analysis-abandoned", {{"sha256", std::string(digest)}, {"reason", std::string(reason)}}};
}

Event SampleSaved(long archive_number, std::string_view lab_number, std::string_view digest) {
  return Saved(kSampleSavedEvent, archive_number, lab_number, digest);
}

Event Recovered(long archive_number, std::string_view lab_number, std::string_view digest) {
  return Saved(kRecoveredEvent, archive_number, lab_number, digest);
}

Event SampleDiscarded(std::string_view lab_number, std::string_view digest) {
  return {"sample-discarded",
          {{"lab", text::Cp437ToUtf8(lab_number)}, {"sha256", std::string(digest)}}};
}

Event PrinterFailed(std::string_view message) {
  return {"printer-failed", {{"message", std::string(message)}}};
}

Event ArchiveWriteFailed(std::string_view lab_number, std::string_view message) {
  return {"archive-write-failed",
          {{"lab", text::Cp437ToUtf8(lab_number)}, {"message", std::string(message)}}};
}

Event LimsFileWritten(long archive_number, std::string_view file) {
  return {"lims-file-written",
          {{"archive", std::to_string(archive_number)}, {"file", std::string(file)}}};
}

Event LimsFileFailed(long archive_number, std::string_view message) {
  return {"lims-file-failed",
          {{"archive", std::to_string(archive_number)}, {"message", std::string(message)}}};
}

}  // namespace eventlog
