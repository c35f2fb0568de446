/*
 * Reads the chain fields off the end of a log line and makes the unkeyed digest for the line
 * after.
 */
#include "chain_fields.h"

#include <charconv>

#include "trail/digest.h"

namespace eventlog {

std::optional<ChainLink> LinkOf(const trail::Line& line) {
  const auto& f = line.Fields;
  if (f.size() < 2) return std::nullopt;
  const trail::Field& seq = f[f.size() - 2];
  const trail::Field& prev = f[f.size() - 1];
  if (seq.Key != kSeqKey || (prev.Key != kPrevKey && prev.Key != kMacKey) ||
      !trail::IsDigestHex(prev.Value))
    return std::nullopt;
  ChainLink link;
  const char* end = seq.Value.data() + seq.Value.size();
  const auto [stop, ec] = std::from_chars(seq.Value.data(), end, link.Seq);
  // The whole value must be a number without leading zeros, so "07", "7x" and "0" are refused. An
  // empty value fails in from_chars, before its first character is looked at.
  if (ec != std::errc() || stop != end || link.Seq < 1 || seq.Value[0] == '0') return std::nullopt;
  link.Prev = prev.Value;
  link.Keyed = prev.Key == kMacKey;
  return link;
}

std::string LineDigest(std::string_view text) { return trail::Sha256Hex(text); }

}  // namespace eventlog
