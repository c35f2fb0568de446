#include "sample_source.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "statistics/distribution_csv.h"

namespace commands {

std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    std::fprintf(stderr, "granulog: %s: is a folder, not a file\n", path.c_str());
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "granulog: %s: %s\n", path.c_str(), std::strerror(errno));
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    std::fprintf(stderr, "granulog: %s: read error\n", path.c_str());
    return std::nullopt;
  }
  return text.str();
}

std::optional<plot::Sample> LoadSample(const std::string& source, statistics::Basis basis,
                                       std::optional<float> tube) {
  const std::optional<std::string> text = ReadWholeFile(source);
  if (!text) return std::nullopt;
  const statistics::CsvDistribution csv = statistics::ReadDistributionCsv(*text, basis);
  if (!csv.Value) {
    for (const statistics::CsvProblem& p : csv.Problems) {
      if (p.Line > 0)
        std::fprintf(stderr, "granulog: %s:%d: %s\n", source.c_str(), p.Line, p.Message.c_str());
      else
        std::fprintf(stderr, "granulog: %s: %s\n", source.c_str(), p.Message.c_str());
    }
    return std::nullopt;
  }
  const std::string name = std::filesystem::path(source).stem().string();
  return plot::MakeSample({name.empty() ? source : name, tube}, *csv.Value);
}

}  // namespace commands
