/*
 * Prepares a selected record for analysis and words the outcome for text, CSV and JSON outputs.
 * FullRecordUsage checks the options first; PrepareSample then finds the blank, replaces the
 * record's counts by net counts, analyses them and works out the concentration from the analysed
 * channels. The resulting PreparedSample is what the notes and field functions read, so they show
 * the figures the analysis used. The field names and field values are built separately and are
 * joined by position.
 */
#include "sample_preparation.h"

#include <cstdio>
#include <exception>
#include <stdexcept>

#include "analysed_record.h"
#include "analysis/size_analysis.h"
#include "platform/platform.h"
#include "rawdata/header.h"
#include "rawstore/raw_store.h"
#include "trail/digest.h"
#include "trail/line_format.h"

namespace commands {
namespace {

// A blank's record with its name and digest.
struct BlankRecord {
  std::string Name;
  std::string Bytes;
};

void Report(const std::string& name, const std::string& what) {
  std::fprintf(stderr, "granulog: %s: %s\n", trail::ShownText(name).c_str(),
               trail::ShownText(what).c_str());
}

state::TextTable HeaderOf(const state::RawRecord& MsRaw) {
  state::TextTable hdr{};
  rawdata::DecodeHeader(MsRaw, hdr);
  return hdr;
}

// Where the sample stands in the store's kept lines: the latest kept line
// of its record; the end when it is not among them.
std::size_t PlaceInStore(const std::vector<rawstore::KeptRecord>& kept, const std::string& digest) {
  // Searching from the end finds the latest line when a digest is kept more than once. The counter
  // runs one above the index so that the unsigned value can stop at 0.
  for (std::size_t i = kept.size(); i > 0; --i)
    if (kept[i - 1].Digest == digest) return i - 1;
  return kept.size();
}

// --blank auto: the latest blank record of the sample's tube and channel
// count kept before the sample's own record.
std::optional<BlankRecord> LatestBlank(const SelectedRecord& sample,
                                       const state::TextTable& sample_hdr,
                                       const std::string& folder) {
  // A saved sample's lookup has read the manifest already.
  platform::Files disk;
  // Owns a store read here; the pointer below may refer to it, so it has to live until the
  // function returns.
  std::optional<rawstore::StoredRecords> loaded;
  const rawstore::StoredRecords* store =
      sample.Saved && sample.Saved->Store ? &*sample.Saved->Store->Records : nullptr;
  if (store == nullptr) {
    try {
      loaded = rawstore::StoredRecords::Load(disk, folder);
    } catch (const std::exception& e) {
      Report(sample.Name, std::string("--blank auto: ") + e.what());
      return std::nullopt;
    }
    store = &*loaded;
  }
  const std::vector<rawstore::KeptRecord>& kept = store->Kept();
  // Stays empty when the sample did not come from the store. There is then no place to search back
  // from, and the whole list is searched from its latest line.
  const std::string digest =
      sample.Saved && sample.Saved->Stored ? sample.Saved->Stored->Digest : std::string();
  // The search starts just below this index: with five kept lines and the sample at index 3, the
  // candidates are 2, 1 and 0. A digest that is not among the lines gives kept.size(), so all of
  // them are candidates.
  const std::size_t before = digest.empty() ? kept.size() : PlaceInStore(kept, digest);
  for (std::size_t i = before; i > 0; --i) {
    const rawstore::KeptRecord& k = kept[i - 1];
    // The same record may also be kept on an earlier line; without this test a sample that is
    // itself a blank could be taken off itself.
    if (k.Digest == digest) continue;
    rawstore::RecordCheck check;
    try {
      check = store->Check(k.Digest);
    } catch (const std::exception&) {
      continue;  // a file that cannot be read is no candidate
    }
    // Only an intact record may serve; any other state moves the search on to an older line,
    // without a message.
    if (check.State != rawstore::RecordState::Intact) continue;
    const batch::CaptureRecord r = batch::ReadCapture(check.Bytes);
    if (!r.Problem.empty()) continue;
    const state::TextTable hdr = HeaderOf(r.MsRaw);
    // A blank of another tube or channel count is passed over here, whereas PrepareSample refuses
    // one the user named.
    if (!fullrecord::IsBlank(hdr) || !fullrecord::BlankMismatch(sample_hdr, hdr).empty()) continue;
    return BlankRecord{"record " + k.Digest.substr(0, 12) + " kept " + k.KeptAt, check.Bytes};
  }
  Report(sample.Name, "--blank auto: no blank record of this tube and channel count is kept in " +
                          rawstore::ManifestPath(folder) +
                          (digest.empty() ? "" : " before the sample's"));
  return std::nullopt;
}

std::optional<BlankRecord> FindBlank(const std::string& word, const SelectedRecord& sample,
                                     const state::TextTable& sample_hdr,
                                     const std::string& folder) {
  if (word == "auto") return LatestBlank(sample, sample_hdr, folder);
  // The blank is looked up with the sample's tube, by the same selection that serves samples.
  std::optional<SelectedRecord> blank = SelectRecord(word, folder, sample.Tube);
  if (!blank) return std::nullopt;
  return BlankRecord{blank->Name, std::move(blank->Bytes)};
}

std::string Number(double v) { return batch::ShortestText(v); }

}  // namespace

// The parser keeps references to the members of o, so o must stay in place until parsing is done.
// Without with_concentration, --dilution is not registered and o.Dilution stays empty.
void AddFullRecordOptions(CLI::App& app, FullRecordOptions& o, bool with_concentration) {
  app.add_option("--blank", o.Blank,
                 "take an electrolyte blank off the counts, channel by channel: a capture file, "
                 "an archive number or lab number whose raw record is kept, or auto (the latest "
                 "blank of the same tube and channel count kept before the sample)");
  app.add_option("--volume-ml", o.VolumeMl,
                 with_concentration ? "the analysed volume of the sample in mL (scales the blank; "
                                      "gives the concentration)"
                                    : "the analysed volume of the sample in mL (scales the blank)");
  app.add_option("--blank-volume-ml", o.BlankVolumeMl, "the analysed volume of the blank in mL");
  if (!with_concentration) return;
  app.add_option("--dilution", o.Dilution,
                 "the factor from the original sample to the analysed suspension (0.1 mL made "
                 "up to 20 mL is 200; default 1)");
}

// Tests which options need each other first, then runs the real calculations once as a trial, so
// that their own range checks reject bad figures before any record is read.
std::optional<std::string> FullRecordUsage(const FullRecordOptions& o) {
  if (o.BlankVolumeMl && o.Blank.empty()) return "--blank-volume-ml goes with --blank";
  if (o.BlankVolumeMl && !o.VolumeMl)
    return "--blank-volume-ml needs --volume-ml, the sample's analysed volume";
  if (o.Dilution && !o.VolumeMl) return "--dilution needs --volume-ml, the analysed volume";
  try {
    // Called for its exception alone; the scale is dropped. The sample's volume goes in only
    // together with the blank's, as in PrepareSample, so both calls judge the same pair.
    if (!o.Blank.empty())
      fullrecord::BlankScale({o.BlankVolumeMl ? o.VolumeMl : std::nullopt, o.BlankVolumeMl});
    // No channels are needed to test the volume and the dilution; an absent dilution counts as 1.
    if (o.VolumeMl) fullrecord::ComputeConcentration({}, *o.VolumeMl, o.Dilution.value_or(1.0));
  } catch (const std::invalid_argument& e) {
    return e.what();
  }
  return std::nullopt;
}

std::optional<PreparedSample> PrepareSample(const SelectedRecord& selected,
                                            const FullRecordOptions& options,
                                            const std::string& folder,
                                            const state::TextTable& MsLabel) {
  PreparedSample p;
  p.Record = batch::ReadCapture(selected.Bytes);
  // A record that did not read skips the blank and goes on to AnalyseRecord, so no blank is
  // searched for on its behalf.
  if (!options.Blank.empty() && p.Record.Problem.empty()) {
    const state::TextTable sample_hdr = HeaderOf(p.Record.MsRaw);
    std::optional<BlankRecord> blank = FindBlank(options.Blank, selected, sample_hdr, folder);
    if (!blank) return std::nullopt;
    // The blank is read with the same reader as the sample, and its problem is reported under the
    // sample's name, since it is the sample that gets no result.
    const batch::CaptureRecord b = batch::ReadCapture(blank->Bytes);
    if (!b.Problem.empty()) {
      Report(selected.Name, "the blank " + blank->Name + " cannot be read: " + b.Problem);
      return std::nullopt;
    }
    const state::TextTable blank_hdr = HeaderOf(b.MsRaw);
    const std::string mismatch = fullrecord::BlankMismatch(sample_hdr, blank_hdr);
    if (!mismatch.empty()) {
      Report(selected.Name, "the blank " + blank->Name + " is refused: " + mismatch);
      return std::nullopt;
    }
    // With --volume-ml alone both volumes are passed as empty: the sample's volume then serves the
    // concentration and does not enter the scale.
    const double scale = fullrecord::BlankScale(
        {options.BlankVolumeMl ? options.VolumeMl : std::nullopt, options.BlankVolumeMl});
    // The subtraction must be worked out from the original counts, before NetRecord's result
    // replaces them below. The digest covers the blank's whole file bytes, not just the decoded
    // counts.
    UsedBlank used{blank->Name, trail::Sha256Hex(blank->Bytes),
                   fullrecord::SubtractBlank(p.Record.MsRaw, b.MsRaw, scale)};
    // A named blank without the mark is still used, with a warning. One found by auto has already
    // passed this test in LatestBlank.
    if (!fullrecord::IsBlank(blank_hdr))
      Report(selected.Name, "warning: the blank " + blank->Name +
                                " is not marked as a blank in its header (it says" +
                                blank_hdr[fullrecord::kSampleOrBlankEntry] + ")");
    // From here on the record holds net counts, so both the analysis and AnalysedChannels work on
    // them.
    p.Record.MsRaw = fullrecord::NetRecord(p.Record.MsRaw, used.Subtraction);
    p.Blank = std::move(used);
  }
  // The caller must have set selected.Tube by now: it is dereferenced here.
  p.Result = batch::AnalyseRecord(selected.Name, p.Record, *selected.Tube, MsLabel);
  if (!p.Result.Warning.empty()) Report(selected.Name, "warning: " + p.Result.Warning);
  if (!p.Result.Analysed()) {
    Report(selected.Name, p.Result.Failure);
    return std::nullopt;
  }
  if (options.VolumeMl) {
    // AnalysedChannels reads the sizes and the channel number from p.Result, so this can only
    // follow a successful analysis.
    const std::vector<fullrecord::ChannelCount> channels = AnalysedChannels(p);
    p.Concentration =
        fullrecord::ComputeConcentration(channels, *options.VolumeMl, options.Dilution.value_or(1));
  }
  return p;
}

std::vector<fullrecord::ChannelCount> AnalysedChannels(const PreparedSample& p) {
  const analysis::SizeResult& sizes = p.Result.Sample.Sizes;
  const int channels = static_cast<int>(sizes.Settings.NumChan);
  std::vector<fullrecord::ChannelCount> out;
  // Channels count from 1, and channel i stands at kCountBase + i in the raw record. The limit is
  // the analysis's own NumChan, so entries beyond the channels in use are left out.
  for (int i = 1; i <= channels; ++i)
    out.push_back({p.Record.MsRaw[static_cast<std::size_t>(state::kCountBase + i)],
                   analysis::MidDiameter(sizes.MsSize, i)});
  return out;
}

std::string ChannelRuns(const std::vector<int>& channels) {
  std::string text;
  // Expects ascending numbers. For 12, 13, 14, 40 the first pass moves j from index 0 to 2 and
  // writes "12-14"; i then becomes 3 and the second pass adds ", 40". A lone channel has j equal
  // to i and gets no dash, and an empty list gives an empty text.
  for (std::size_t i = 0; i < channels.size();) {
    std::size_t j = i;
    while (j + 1 < channels.size() && channels[j + 1] == channels[j] + 1) ++j;
    if (!text.empty()) text += ", ";
    text += std::to_string(channels[i]);
    if (j > i) text += "-" + std::to_string(channels[j]);
    i = j + 1;
  }
  return text;
}

std::string FullRecordNotes(const PreparedSample& p) {
  std::string text;
  if (p.Blank) {
    const fullrecord::BlankSubtraction& s = p.Blank->Subtraction;
    std::vector<int> below, negative;
    // Goes over all kChannels entries from index 1, since channel numbers are the indices. A
    // channel may be in both lists.
    for (int i = 1; i <= state::kChannels; ++i) {
      const fullrecord::ChannelNet& c = s.Channels[static_cast<std::size_t>(i)];
      if (c.BelowLimit) below.push_back(i);
      if (c.WasNegative) negative.push_back(i);
    }
    text += "blank: " + p.Blank->Name + " (sha256 " + p.Blank->Digest + ")\n";
    // A blank of 200 counts at scale 0.5 reads "200 counts, scaled by 0.5 to 100"; the sample's
    // total before and the net total after follow.
    text += "blank: " + Number(s.BlankTotal) + " counts, scaled by " + Number(s.Scale) + " to " +
            Number(s.BlankTotal * s.Scale) + "; " + Number(s.SampleTotal) +
            " counts less the blank leave " + Number(s.NetTotal) + "\n";
    text += "blank: " + std::to_string(s.BelowLimit) + " channel" + (s.BelowLimit == 1 ? "" : "s") +
            " below the detection limit 3 x sqrt(blank)" +
            (below.empty() ? "" : ": " + ChannelRuns(below)) + "\n";
    text += "blank: " + std::to_string(s.Negative) + " negative net count" +
            (s.Negative == 1 ? "" : "s") + " set to 0" +
            (negative.empty() ? "" : ": " + ChannelRuns(negative)) + "\n";
  }
  if (p.Concentration) {
    const fullrecord::Concentration& c = *p.Concentration;
    text += "concentration: " + Number(c.Counted) + " particles in " + Number(c.VolumeMl) +
            " mL at dilution " + Number(c.Dilution) + ": " + Number(c.ParticlesPerMl) +
            " particles per mL of the original sample, " + Number(c.VolumePpm) + " ppm by volume\n";
  }
  return text;
}

// Depends on the options alone, so a heading can be written before any sample is prepared. The
// order here is the order of the values in FullRecordFields; a name added or moved here needs the
// same change there.
std::vector<std::string> FullRecordFieldNames(const FullRecordOptions& o) {
  std::vector<std::string> names;
  if (!o.Blank.empty())
    names = {"blank",
             "blank_sha256",
             "blank_scale",
             "blank_count",
             "count_before_blank",
             "net_count",
             "channels_below_detection_limit",
             "negative_net_counts_set_to_0"};
  if (o.VolumeMl)
    for (const char* n :
         {"analysed_volume_ml", "dilution", "particles_counted", "particles_per_ml", "volume_ppm"})
      names.emplace_back(n);
  return names;
}

std::vector<batch::Field> FullRecordFields(const FullRecordOptions& o, const PreparedSample& p) {
  const std::vector<std::string> names = FullRecordFieldNames(o);
  std::vector<batch::Value> values;
  if (!o.Blank.empty() && p.Blank) {
    const fullrecord::BlankSubtraction& s = p.Blank->Subtraction;
    values = {p.Blank->Name,
              p.Blank->Digest,
              s.Scale,
              s.BlankTotal,
              s.SampleTotal,
              s.NetTotal,
              static_cast<long long>(s.BelowLimit),
              static_cast<long long>(s.Negative)};
  } else if (!o.Blank.empty()) {
    // Eight empty values, one for each blank name, hold the places of the blank's columns. Without
    // them the concentration figures would slide into those columns.
    values.resize(8);
  }
  if (o.VolumeMl && p.Concentration) {
    const fullrecord::Concentration& c = *p.Concentration;
    for (double v : {c.VolumeMl, c.Dilution, c.Counted, c.ParticlesPerMl, c.VolumePpm})
      values.emplace_back(v);
  }
  // Fills up with empty values when a volume was given but there is no concentration. This works
  // because the concentration comes last; it also keeps values[i] in range below.
  values.resize(names.size());
  std::vector<batch::Field> fields;
  for (std::size_t i = 0; i < names.size(); ++i) fields.push_back({names[i], "", values[i]});
  return fields;
}

}  // namespace commands
