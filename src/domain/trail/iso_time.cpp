#include "trail/iso_time.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace trail {

std::string IsoLocalTime(const std::tm& local) {
  const long offset = local.tm_gmtoff;
  const long minutes = std::labs(offset) / 60;
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld",
                local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                local.tm_sec, offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
  return text;
}

std::string IsoLocalNow() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  ::localtime_r(&now, &local);
  return IsoLocalTime(local);
}

}  // namespace trail
