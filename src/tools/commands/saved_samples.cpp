/*
 * Joins each archived sample to the raw record that the manifest ties to it, and decides whether
 * that record may be used. LookUpSaved collects what ForEachSaved passes on, and FindSaved gives
 * the whole collection up when the archive has errors. For a sample found, KeptRecordBytes reads
 * the record and reports a failed digest; StoredRecordBytes goes on to recompute the classes and
 * lets TieProblems compare them with the archived ones. The samples of one walk share a single
 * SavedStore, and each holds a pointer that keeps it alive.
 */
#include "saved_samples.h"

#include <cstdio>
#include <exception>
#include <memory>

#include "archive_folders.h"
#include "export/sample_text.h"
#include "ports/files.h"
#include "rawstore/raw_store.h"
#include "rederive/rederive.h"
#include "trail/line_format.h"

namespace commands {
std::string SampleName(const archive::SampleValues& s) {
  return "sample " + std::to_string(s.Number) + " (" + exporter::Utf8Text(s.LabNumber) + ")";
}

std::shared_ptr<const SavedStore> LoadStore(const std::string& folder) {
  auto store = std::make_shared<SavedStore>();
  try {
    // The load is given the Disk of this same store, so both sit in one shared object and last as
    // long as some sample points to it.
    store->Records = rawstore::StoredRecords::Load(store->Disk, folder);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "granulog: %s\n", trail::ShownText(e.what()).c_str());
    return nullptr;
  }
  // The manifest's problems may quote its lines.
  for (const std::string& p : store->Records->Problems())
    std::fprintf(stderr, "granulog: %s: %s\n", folder.c_str(), trail::ShownText(p).c_str());
  // The problems beyond those listed come as a count only: 1 gives "1 more line that", 3 gives "3
  // more lines that".
  if (const long more = store->Records->MoreProblems(); more > 0)
    std::fprintf(stderr, "granulog: %s: %s: %ld more line%s that cannot be read\n", folder.c_str(),
                 rawstore::ManifestPath(folder).c_str(), more, more == 1 ? "" : "s");
  return store;
}

std::optional<SavedWalk> ForEachSaved(const std::string& folder, const selection::SampleWord& word,
                                      OfLab of,
                                      const std::function<void(const SavedSample&)>& each) {
  std::shared_ptr<const SavedStore> store;
  bool unreadable = false;  // the manifest could not be read
  // A reading of the percentages that the archive leaves open is settled by
  // the raw record these tools recompute: not an error of the archive here.
  const std::optional<NamedWalk> walk = ForEachNamed(
      folder, word, of,
      [&](archive::SampleValues&& s) {
        // The callback returns nothing that could end the walk, so after a failed load the
        // remaining samples are dropped here instead of trying, and reporting, the manifest again
        // for each.
        if (unreadable) return;
        // Later samples find the store set; a word that names no sample never gets as far as the
        // manifest.
        if (!store && !(store = LoadStore(folder))) {
          unreadable = true;
          return;
        }
        // Looked up while s still holds its values, since the next line moves them away. A sample
        // without a tie is passed on too, with Stored empty.
        std::optional<rawstore::StoredRecord> tie = store->Records->ByArchiveNumber(s.Number);
        each({std::move(s), std::move(tie), store});
      },
      false);
  // A manifest that failed did so at the first sample, so no sample was passed on and the walk
  // counts as none.
  if (!walk || unreadable) return std::nullopt;
  return SavedWalk{walk->Found, walk->ArchiveWell};
}

std::optional<SavedLookup> LookUpSaved(const std::string& folder, const selection::SampleWord& word,
                                       OfLab of) {
  SavedLookup lookup;
  const std::optional<SavedWalk> walk = ForEachSaved(
      folder, word, of, [&lookup](const SavedSample& s) { lookup.Samples.push_back(s); });
  if (!walk) return std::nullopt;
  lookup.ArchiveWell = walk->ArchiveWell;
  return lookup;
}

std::optional<std::vector<SavedSample>> FindSaved(const std::string& folder,
                                                  const selection::SampleWord& word, OfLab of) {
  std::optional<SavedLookup> lookup = LookUpSaved(folder, word, of);
  if (!lookup) return std::nullopt;
  // One error anywhere in the archive withholds every sample, also those that were read well.
  if (!lookup->ArchiveWell) {
    std::fprintf(stderr,
                 "granulog: %s: the archive has errors (named above); no sample is taken from it "
                 "until granulog verify finds none\n",
                 folder.c_str());
    return std::nullopt;
  }
  return std::move(lookup->Samples);
}

std::optional<std::string> KeptRecordBytes(const std::string& folder, const SavedSample& sample,
                                           std::string& problem, std::string* note) {
  if (!sample.Stored) {
    problem = "no record of it in " + rawstore::ManifestPath(folder);
    return std::nullopt;
  }
  try {
    rawstore::AnalysedRecord analysed = sample.Store->Records->RecordAnalysed(*sample.Stored);
    // Set before the state is looked at, so the caller has the note even when the record turns out
    // missing or changed.
    if (note != nullptr) *note = analysed.Note;
    rawstore::RecordCheck& check = analysed.Check;
    switch (check.State) {
      case rawstore::RecordState::Intact:
        return std::move(check.Bytes);
      case rawstore::RecordState::Missing:
        problem = "its raw record " + check.Path + " is missing";
        return std::nullopt;
      case rawstore::RecordState::Changed:
        problem = "its raw record " + check.Path + " no longer matches its digest (now " +
                  check.ActualDigest + ")";
        return std::nullopt;
    }
  } catch (const std::exception& e) {
    problem = e.what();
  }
  // Reached after an exception, whose text is then in problem: the caller sees it like the other
  // failures.
  return std::nullopt;
}

std::vector<std::string> TieProblems(const SavedSample& sample,
                                     const batch::FileResult& recomputed) {
  std::vector<std::string> found;
  // The manifest names the lab number in UTF-8, the archive in code page 437.
  const std::string archived_lab = exporter::Utf8Text(sample.Archived.LabNumber);
  // A sample without a tie counts as a mismatch as well, shown as tied to ''.
  if (!sample.Stored || sample.Stored->LabNumber != archived_lab)
    found.push_back("lab number: archived '" + archived_lab + "', tied in the raw store to '" +
                    (sample.Stored ? sample.Stored->LabNumber : std::string()) + "'");
  // A recomputation without a result adds nothing, so with equal lab numbers the list stays empty.
  if (recomputed.Analysed())
    for (std::string& d : rederive::Differences(sample.Archived, recomputed))
      found.push_back(std::move(d));
  return found;
}

std::optional<std::string> StoredRecordBytes(const std::string& folder, const SavedSample& sample,
                                             std::string& problem) {
  std::string note;
  std::optional<std::string> bytes = KeptRecordBytes(folder, sample, problem, &note);
  if (!bytes) return std::nullopt;
  // The classes do not depend on the header labels. A record that gives no
  // result for the archived tube cannot be compared; the caller's own
  // analysis then says why.
  const batch::FileResult recomputed = rederive::Recompute(sample.Archived, *bytes, {});
  const std::vector<std::string> found = TieProblems(sample, recomputed);
  if (found.empty()) return bytes;
  // Only the first difference is quoted and the rest are counted: two found give "1 more
  // difference", three give "2 more differences".
  problem = "the raw record tied to it in " + rawstore::ManifestPath(folder) +
            " is not the one it was saved from: " + found.front();
  if (!note.empty()) problem = "it was " + note + "; " + problem;
  if (found.size() > 1)
    problem += "; " + std::to_string(found.size() - 1) + " more difference" +
               (found.size() == 2 ? "" : "s") + ", listed by granulog rederive " +
               std::to_string(sample.Archived.Number);
  return std::nullopt;
}

}  // namespace commands
