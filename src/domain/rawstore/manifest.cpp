/*
 * Builds the kept, tied and discarded lines of the manifest as a time, an event and fields; the
 * store adds the chain fields when it appends them.
 */
#include "manifest.h"

#include "text/cp437.h"

namespace rawstore {

trail::Line KeptLine(std::string time, const std::string& digest, std::size_t bytes,
                     const trail::RecordSource& source, const std::string& analysed) {
  trail::Line line{std::move(time), std::string(kKept), {{"sha256", digest}}};
  line.Fields.push_back({"bytes", std::to_string(bytes)});
  for (trail::Field& f : trail::SourceFields(source, true)) line.Fields.push_back(std::move(f));
  // For a whole record the field is left out, not written empty.
  if (!analysed.empty()) line.Fields.push_back({std::string(kAnalysedKey), analysed});
  return line;
}

trail::Line TiedLine(std::string time, const std::string& digest, long archive_number,
                     std::string_view lab_number) {
  // The loader relies on lab= following archive=: a tie without it counts as cut short.
  return {std::move(time),
          std::string(kTied),
          {{"sha256", digest},
           {"archive", std::to_string(archive_number)},
           {"lab", text::Cp437ToUtf8(lab_number)}}};
}

trail::Line DiscardedLine(std::string time, const std::string& digest) {
  return {std::move(time), std::string(kDiscarded), {{"sha256", digest}}};
}

}  // namespace rawstore
