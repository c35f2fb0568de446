// Replaced by this library's sources.
