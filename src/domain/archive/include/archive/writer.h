// The sample archive: the index CLTR.NDX (9-byte records: the header with
// the sample count, then one entry per sample) and the record file CLTR.DAT
// (one 254-byte record per sample), all fixed-width text.
//
// The record builders are pure, each field placed through the layout
// (archive/layout.h). ArchiveSample does the file work; the bench's
// SaveSample adds the dialogue around it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "archive/layout.h"
#include "ports/files.h"
#include "state/run_state.h"

namespace archive {

// --- Record builders (pure) --------------------------------------------------

// Index record 1 for count samples: the count's number text blank-filled to
// five, then bytes 6 to 9 of the header as read (zero bytes where it is
// shorter). Always 9 bytes.
std::string IndexHeader(long long count, std::string_view header_as_read);

// Lab number (letters then digits) in five columns.
std::string LabNumberField(const state::SampleInfo& sample);
// Tube diameter: the last three characters of its number text (" 30", "200").
std::string TubeField(const state::SampleInfo& sample);

// The index entry of a sample: lab number, "O", tube diameter. 9 bytes.
std::string IndexEntry(const state::SampleInfo& sample);

// One result row as stored: the lower boundary as the last five characters
// of its number text, the volume percentage as characters 2 to 5 of its
// number text, each blank-filled. 9 bytes.
std::string ClassEntry(const state::ResultRow& row);

// The date field: month (last two characters of its number text), day,
// year, in eight columns ("3072001" after a blank for 7 March 2001).
std::string DateField(const state::DateStamp& stamp);
// The time field "hh:mm:ss".
std::string TimeField(const state::DateStamp& stamp);

// The archive record of a sample: six blanks, lab number, tube, the five
// texts in 16 columns each, date, time and the 16 class entries from rows
// 1..16 of the table. 254 bytes.
std::string SampleRecord(const state::SampleInfo& sample, const state::DateStamp& stamp,
                         const state::ResultTable& table);
// Writes the 16 class entries of rows 1..16 of the table over the class
// block of a sample record (SampleRecordLayout::Length bytes).
void PutClasses(std::string& record, const state::ResultTable& table);

// --- Saving ----------------------------------------------------------------

enum class SaveOutcome {
  Saved,    // record, entry and count written and made durable
  Refused,  // nothing written: the archive is full or its count is damaged
  Failed,   // a file operation failed; the archive was put back as it was
};

struct SaveResult {
  SaveOutcome Outcome = SaveOutcome::Saved;
  std::string Message;     // for the operator, lines split by "\n"; empty when saved
  long ArchiveNumber = 0;  // the sample's record number in CLTR.DAT, when saved
};

// Appends one sample to the archive in files: the record to CLTR.DAT as
// record count + 1, the entry to CLTR.NDX as record count + 2, the raised
// count to the index header last, each made durable in that order, so that
// a stop at any moment leaves an archive whose count matches its records.
// Missing files are created. Two runs saving into one folder take turns:
// the index as opened for writing is locked (RecordFile::Lock) before its
// count is read, until the save has ended. Before anything is opened for writing the
// count is checked against both files' lengths (archive::CheckCount): a
// count that is not a number, or that disagrees with the files, refuses the
// save with the disagreement named, as does a file that is not a regular
// one; so does the limit. A refused save writes and creates nothing. When a
// file operation throws std::system_error, each file is given back its
// earlier bytes and length, independently of the other, and the outcome is
// Failed with a message naming the error and each file that could not be
// put back. Other exceptions pass through (the break key, pressed while
// the save waits for another program's lock, before anything is written).
// `waiting` is told when that wait has lasted a second.
SaveResult ArchiveSample(ports::FileSystem& files, const state::SampleInfo& sample,
                         const state::DateStamp& stamp, const state::ResultTable& table,
                         const ports::RecordFile::LockWaiting& waiting = {});

}  // namespace archive
