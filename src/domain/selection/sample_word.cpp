/*
 * Decides what one command-line word names and words the messages about it. Classify tries the
 * readings in a fixed order, and what fits none goes to NearMiss, which explains words that look
 * like a mistyped sample. Only then does a word count as a file path, if the tool reads files.
 * IsLabNumber compares an archived field with the lab number found.
 */
#include "selection/sample_word.h"

#include <optional>
#include <string>

namespace selection {
namespace {

constexpr int kMostDigits = 4;     // archive numbers run to 9999
constexpr int kMostLabDigits = 3;  // lab numbers to AB999
constexpr std::string_view kArchiveNumber = "archive numbers run from 1 to 9999";
constexpr std::string_view kLabNumber =
    "a lab number is two letters and one to three digits, as AB123";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// True for an empty text, so callers that need a digit must check the length themselves.
bool AllDigits(std::string_view s) {
  for (char c : s)
    if (!IsDigit(c)) return false;
  return true;
}

SampleWord Nothing(std::string why) {
  SampleWord w;
  w.Why = std::move(why);
  return w;
}

// Wider than a real lab number: "AB" and "AB1234" pass too, so that NearMiss can explain them.
// Classify adds the length limits.
bool LabShaped(std::string_view word) {
  return word.size() >= 2 && IsLetter(word[0]) && IsLetter(word[1]) && AllDigits(word.substr(2));
}

// What a word that reads as a near miss of a sample is not; nothing for a
// word that reads as none (a file path).
std::optional<std::string> NearMiss(std::string_view word, Takes takes) {
  const std::string file = takes.Files ? "no file of that name, and " : "";
  if (word.empty()) return "an empty word names no sample";
  // Classify has already taken the good numbers, so digits that arrive here are all zeros or too
  // long, as "0" or "10000".
  if (AllDigits(word)) return file + "not an archive number (" + std::string(kArchiveNumber) + ")";
  if (LabShaped(word)) return file + "not a lab number (" + std::string(kLabNumber) + ")";
  if (word == "all") return file + "not one sample: this tool takes one at a time";
  return std::nullopt;
}

}  // namespace

SampleWord Classify(std::string_view word, bool existing_file, Takes takes) {
  SampleWord w;
  // Tested first, so an existing file called "all" or "12" is read as a file.
  if (takes.Files && existing_file) {
    w.What = Named::File;
    return w;
  }
  if (takes.All && word == "all") {
    w.What = Named::All;
    return w;
  }
  if (!word.empty() && word.size() <= kMostDigits && AllDigits(word) &&
      word.find_first_not_of('0') != std::string_view::npos) {
    w.What = Named::ArchiveNumber;
    // At most four digits arrive here, so the conversion cannot overflow; "0012" becomes 12.
    w.Number = std::stoll(std::string(word));
    return w;
  }
  // The length is checked first because substr(2) throws on a word shorter than two characters.
  const std::string_view digits = word.size() > 2 ? word.substr(2) : std::string_view();
  if (word.size() > 2 && LabShaped(word) && digits.size() <= kMostLabDigits) {
    w.What = Named::LabNumber;
    for (char c : word) w.Lab += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    return w;
  }
  // Comes before the file fallback, so "AB1234" is reported as a bad lab number and not as a
  // missing file.
  if (std::optional<std::string> why = NearMiss(word, takes)) return Nothing(std::move(*why));
  // A missing file is still a file: opening it says so.
  if (takes.Files) {
    w.What = Named::File;
    return w;
  }
  return Nothing("names no sample (" + std::string(kArchiveNumber) + "; " +
                 std::string(kLabNumber) + (takes.All ? "; all names every sample" : "") + ")");
}

bool IsLabNumber(std::string_view archived, std::string_view lab) {
  // Only blanks at the end are dropped: "AB1  " equals "AB1", while a field of blanks becomes
  // empty text.
  const std::size_t end = archived.find_last_not_of(' ');
  return archived.substr(0, end == std::string_view::npos ? 0 : end + 1) == lab;
}

std::string LatestNote(std::string_view lab, std::string_view numbers, std::size_t times,
                       long long latest) {
  return "lab number " + std::string(lab) + " is archived " + std::to_string(times) +
         " times (samples " + std::string(numbers) + "); the latest, sample " +
         std::to_string(latest) + ", is used";
}

std::string NotArchived(const SampleWord& word) {
  switch (word.What) {
    case Named::ArchiveNumber:
      return "no archived sample number " + std::to_string(word.Number);
    case Named::LabNumber:
      return "no archived sample with lab number " + word.Lab;
    default:
      return "no archived sample";
  }
}

}  // namespace selection
