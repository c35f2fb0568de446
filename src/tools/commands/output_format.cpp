/*
 * One table pairs each output format with its word, and both lookups scan it: by format for the
 * word, by word for the format. The option builder turns the allowed formats into words, which
 * serve as the accepted values.
 */
#include "output_format.h"

#include <array>
#include <vector>

namespace commands {
namespace {

constexpr std::array<std::pair<OutputFormat, std::string_view>, 6> kNames = {{
    {OutputFormat::Text, "text"},
    {OutputFormat::Csv, "csv"},
    {OutputFormat::Json, "json"},
    {OutputFormat::Sqlite, "sqlite"},
    {OutputFormat::Xlsx, "xlsx"},
    {OutputFormat::Lims, "lims"},
}};

}  // namespace

std::string_view FormatName(OutputFormat format) {
  for (const auto& [f, name] : kNames)
    if (f == format) return name;
  return {};
}

std::optional<OutputFormat> ParseFormat(std::string_view name) {
  for (const auto& [f, n] : kNames)
    if (n == name) return f;
  return std::nullopt;
}

CLI::Option* AddFormatOption(CLI::App& app, OutputFormat& format,
                             std::initializer_list<OutputFormat> choices,
                             const std::string& description) {
  std::vector<std::string> names;
  for (OutputFormat f : choices) names.emplace_back(FormatName(f));
  // CLI11 runs the check before this function, so only a word that FormatName gave reaches
  // ParseFormat and the dereference finds a value.
  return app
      .add_option_function<std::string>(
          "--format", [&format](const std::string& name) { format = *ParseFormat(name); },
          description)
      ->check(CLI::IsMember(names));
}

}  // namespace commands
