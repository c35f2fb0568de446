// The --format of the tools: one name for each form a tool writes, read
// from the command line once into an OutputFormat.
#pragma once

#include <CLI/CLI.hpp>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace commands {

enum class OutputFormat { Text, Csv, Json, Sqlite, Xlsx, Lims };

// "text", "csv", "json", "sqlite", "xlsx", "lims".
std::string_view FormatName(OutputFormat format);
// The format of a name as the command line gives it; none for another word.
std::optional<OutputFormat> ParseFormat(std::string_view name);

// Adds --format to app: one of `choices` (a word outside them is a usage
// error naming them in this order), read into `format`, which keeps its
// value when the option is not given.
CLI::Option* AddFormatOption(CLI::App& app, OutputFormat& format,
                             std::initializer_list<OutputFormat> choices,
                             const std::string& description);

}  // namespace commands
