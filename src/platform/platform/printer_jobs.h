// Where a printed page goes: a device or file, a print job, a spool file.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class BreakSignal;

// A printer that takes nothing for this long is not ready.
inline constexpr std::chrono::milliseconds kPrinterStallLimit{10000};

// Appends bytes to a file or device, creating a missing file (0644).
// nullopt on success, else the reason ("No space left on device"). A pipe
// or device is opened and written without blocking: one that nobody reads
// fails at once, one that takes nothing for `stall_limit` fails then, and
// so does one still waited for when the break key is pressed (brk may be
// null); a reader that goes away gives EPIPE, never SIGPIPE.
std::optional<std::string> AppendToFile(const std::string& path, std::string_view bytes,
                                        const BreakSignal* brk = nullptr,
                                        std::chrono::milliseconds stall_limit = kPrinterStallLimit);

// The full path of `program` found on PATH (executable), nullopt if none.
std::optional<std::string> FindOnPath(std::string_view program);

// Runs `lp -s` (found at `lp_path`) without a shell, the text on its
// standard input, its output discarded; to `queue` (`-d queue`), or when it
// is empty to the queue lp chooses (LPDEST, PRINTER, default). nullopt
// when lp took the job, else the failure ("lp: exit status 1").
std::optional<std::string> RunPrintJob(const std::string& lp_path, const std::string& queue,
                                       std::string_view text);

// A page of CP437 bytes as UTF-8 text for a print spooler; line ends, tabs
// and form feeds stay control codes, every other byte becomes its glyph.
std::string PageAsUtf8(std::string_view page);

}  // namespace platform
