// LPT1: pages collected up to their form feed, then sent to the printer
// file or device, to lp, or to LPT1.PRN. A failing printer costs nothing:
// the page goes to LPT1.PRN and one notice line says why.
#include "folder_names.h"
#include "platform/platform.h"
#include "printer_jobs.h"

namespace platform {
namespace {

constexpr char kFormFeed = '\f';
constexpr const char* kSpoolName = "LPT1.PRN";

}  // namespace

struct Printer::Impl {
  std::string folder;
  settings::PrinterChoice choice;
  const BreakSignal* brk = nullptr;
  std::string page;

  // Sends one page; a notice when it had to go to the spool file.
  std::optional<std::string> Send(std::string_view bytes) {
    using Kind = settings::PrinterChoice::Kind;
    std::optional<std::string> failure;
    if (choice.How == Kind::Path) {
      std::optional<std::string> reason = AppendToFile(choice.Target, bytes, brk);
      if (!reason) return std::nullopt;
      failure = choice.Target + ": " + *reason;
    } else if (std::optional<std::string> lp = FindOnPath("lp")) {
      failure = RunPrintJob(*lp, choice.Target, PageAsUtf8(bytes));
      if (!failure) return std::nullopt;
    } else if (choice.How == Kind::Lp) {
      failure = "lp: not found on the PATH";
    }
    std::optional<std::string> spool_failure = AppendToFile(PathIn(folder, kSpoolName), bytes);
    if (!failure) {
      if (!spool_failure) return std::nullopt;
      return "Printer not ready (" + std::string(kSpoolName) + ": " + *spool_failure +
             ") - page lost";
    }
    if (spool_failure)
      return "Printer not ready (" + *failure + ") - page lost (" + kSpoolName + ": " +
             *spool_failure + ")";
    return "Printer not ready (" + *failure + ") - page saved in " + kSpoolName;
  }
};

Printer::Printer(std::string folder, settings::PrinterChoice choice, const BreakSignal* brk)
    : impl_(std::make_unique<Impl>()) {
  impl_->folder = std::move(folder);
  impl_->choice = std::move(choice);
  impl_->brk = brk;
}

// Never throws: a destructor may run while an exception unwinds. What is
// left of a page still goes out (Finish() normally sent it already); a
// notice has no screen to go to here.
Printer::~Printer() {
  try {
    Finish();
  } catch (...) {
  }
}

std::optional<std::string> Printer::Write(std::string_view bytes) {
  std::optional<std::string> notice;
  while (!bytes.empty()) {
    std::size_t feed = bytes.find(kFormFeed);
    std::size_t take = feed == std::string_view::npos ? bytes.size() : feed + 1;
    impl_->page.append(bytes.substr(0, take));
    bytes.remove_prefix(take);
    if (feed == std::string_view::npos) break;
    std::optional<std::string> failed = impl_->Send(impl_->page);
    impl_->page.clear();
    if (failed && !notice) notice = std::move(failed);
  }
  return notice;
}

std::optional<std::string> Printer::Finish() {
  if (impl_->page.empty()) return std::nullopt;
  std::optional<std::string> notice = impl_->Send(impl_->page);
  impl_->page.clear();
  return notice;
}

}  // namespace platform
