// The character classes of the line format.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace trail {

// A value that needs no quotes: non-empty, letters, digits and . _ : / + -.
bool IsBare(std::string_view value);
// A key: a lower-case letter, then lower-case letters, digits and "-".
bool IsKey(std::string_view key);
// An event name: lower-case letters and "-", starting with a letter.
bool IsEventName(std::string_view name);
// "2025-03-07T14:05:09+01:00".
bool IsTimeToken(std::string_view text);

// Characters that a viewer may take as a line end or that reorder or hide
// text: C1 controls, U+2028/U+2029, direction marks and overrides, U+FEFF.
bool NeedsUnicodeEscape(char32_t u);

}  // namespace trail
