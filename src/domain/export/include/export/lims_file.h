// The drop file a laboratory information system imports from a watched
// folder: the generic two-dimensional CSV of one sample,
//
//   SampleID,D10_um,D50_um,D90_um,FW_mean_phi,FW_sorting_phi,sand_pct,
//     silt_pct,clay_pct,TA_<lower>_um_pct...,end
//   <lab number>,<value>,...,end
//
// (each on one line). The format has no quoting: a field is everything
// between two commas, so no field may hold a comma, and a sample whose lab
// number holds one (or a control character) is refused rather than sent
// under another name. Numbers have a point for the decimals and are the
// shortest text that reads back to the same value; a measure that cannot be
// computed is an empty field.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "archive/reader.h"
#include "ports/files.h"

namespace exporter {

struct LimsFile {
  std::string Name;  // "AB123-00012.csv": the lab number and the archive number
  std::string Text;  // the two lines
};

// The drop file of an archived sample, or the reason it cannot be written.
struct LimsOutcome {
  std::optional<LimsFile> File;
  std::string Refusal;  // when File is empty: "lab number 'A,1' holds a comma..."
};
LimsOutcome MakeLimsFile(const archive::SampleValues& s);

// The keywords of the sample's file, "SampleID" first and "end" last.
std::vector<std::string> LimsKeywords(const archive::SampleValues& s);

// Puts the file into `folder` so that a watcher never sees it half
// written: under a hidden temporary name (".NAME.part"), synced, renamed
// to NAME, the folder synced. An existing file of that name is replaced.
// Returns the path written; throws std::system_error naming the path.
std::string DropLimsFile(ports::FileSystem& disk, const std::string& folder, const LimsFile& file);

}  // namespace exporter
