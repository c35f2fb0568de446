// The instrument's raw data record as the program reads it: the start
// character, values 1..338 (the header, then one count per channel, then
// the record's tail) and the character that ends a transfer or a file.
// Every reader, writer and step that indexes a record takes its positions
// from here.
#pragma once

namespace state {

inline constexpr int kStx = 2;     // the start character before value 1
inline constexpr int kCtrlZ = 26;  // CTRL-Z: the sender's end of transfer, a DOS file's end

inline constexpr int kRecordValues = 338;  // values 1..338 of one record
inline constexpr int kHeaderValues = 78;   // values 1..78 are the header
inline constexpr int kChannels = 256;      // the particle counts of channels 1..256

// Channel n's count is value kCountBase + n (MsRaw(78 + n)); the counts are
// values kFirstCountValue..kLastCountValue.
inline constexpr int kCountBase = kHeaderValues;
inline constexpr int kFirstCountValue = kCountBase + 1;
inline constexpr int kLastCountValue = kCountBase + kChannels;

static_assert(kFirstCountValue == 79 && kLastCountValue == 334 && kLastCountValue < kRecordValues);

}  // namespace state
