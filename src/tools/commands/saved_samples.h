// The saved samples of an archive folder with the raw records the raw store
// kept of them, for the tools that recompute, reprint or analyse a sample
// named by its archive number or lab number.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "archive/reader.h"
#include "batch/capture_analysis.h"
#include "platform/platform.h"
#include "ports/files.h"
#include "rawstore/stored_records.h"
#include "sample_lookup.h"

namespace commands {

// The raw store of a folder as one lookup read it: the manifest is read
// once, however many samples the lookup found.
struct SavedStore {
  platform::Files Disk;
  std::optional<rawstore::StoredRecords> Records;
};

// The raw store of the folder, its unreadable lines reported on stderr;
// nullptr when the manifest cannot be read (reported).
std::shared_ptr<const SavedStore> LoadStore(const std::string& folder);

struct SavedSample {
  archive::SampleValues Archived;
  std::optional<rawstore::StoredRecord> Stored;  // its tie in the manifest; none when absent
  std::shared_ptr<const SavedStore> Store;       // where its record is read from
};

struct SavedWalk {
  std::size_t Found = 0;    // samples passed on
  bool ArchiveWell = true;  // false when the archive reader found an error (reported)
};

// Calls each(sample) for every sample of the archive in `folder` that
// `word` names (ForEachNamed), one at a time as the archive is read, so
// that the archive's length costs no memory. The manifest is read once, at the first sample
// found. Reports on stderr (the archive's problems, the manifest's
// unreadable lines, a sample not found) and returns nothing when none is
// found or the manifest cannot be read.
std::optional<SavedWalk> ForEachSaved(const std::string& folder, const selection::SampleWord& word,
                                      OfLab of,
                                      const std::function<void(const SavedSample&)>& each);

struct SavedLookup {
  std::vector<SavedSample> Samples;
  // false when the archive reader found an error (reported); volume
  // percentages that do not read clearly are not one: the raw record
  // settles them (rederive::Differences under both archive rules).
  bool ArchiveWell = true;
};

// The samples of the archive in `folder` that `word` names (ForEachNamed). Reports on stderr (the
// archive's problems, the manifest's unreadable lines, a sample not found) and returns nothing when
// none is found or the manifest cannot be read; the samples that could be read come back with
// ArchiveWell false when the archive has errors.
std::optional<SavedLookup> LookUpSaved(const std::string& folder, const selection::SampleWord& word,
                                       OfLab of);

// LookUpSaved for the tools that take a sample's record as it stands: an
// archive with errors gives nothing (said on stderr), so that no sample of
// it is taken as sound.
std::optional<std::vector<SavedSample>> FindSaved(const std::string& folder,
                                                  const selection::SampleWord& word, OfLab of);

// The record the sample's analysis used (rawstore::StoredRecords::
// RecordAnalysed: the raw record tied to it, or what a short capture was
// completed with), checked against its digest; a problem (no tie, no file,
// a changed file) is put in `problem` and nothing is returned. For a short
// capture, `note` (when given) says which values were carried and from where.
std::optional<std::string> KeptRecordBytes(const std::string& folder, const SavedSample& sample,
                                           std::string& problem, std::string* note = nullptr);

// What shows that the record tied to a sample is not the one it was saved
// from: the tie's lab number against the archive's, then (for an analysed
// result) each class entry recomputed from the record against the archived
// one. Empty when the tie holds.
std::vector<std::string> TieProblems(const SavedSample& sample,
                                     const batch::FileResult& recomputed);

// KeptRecordBytes for the tools that use the record in the sample's name
// (show --reprint, analyse): a record whose tie does not hold up
// (TieProblems, the classes recomputed for the archived tube where the
// archive names one) is a problem too, so that no other sample's results
// are given under this one's name.
std::optional<std::string> StoredRecordBytes(const std::string& folder, const SavedSample& sample,
                                             std::string& problem);

// "sample 3 (AB123)", for messages; the lab number in UTF-8.
std::string SampleName(const archive::SampleValues& s);

}  // namespace commands
