#include "char_sources.h"

namespace acquisition {
namespace {

constexpr const char* kEscape = "\x1b";

}  // namespace

bool TakeEscape(console::Console& con) {
  bool escape = false;
  for (console::Key key = con.PollKey(); !key.empty(); key = con.PollKey())
    escape = escape || key == kEscape;
  return escape;
}

bool SerialSource::Ready() {
  if (interrupted_ != Interruption::None) return false;
  if (stale_) {
    con_.Refresh();
    stale_ = false;
  }
  for (;;) {
    const std::optional<std::chrono::milliseconds> limit =
        begun_ ? std::optional<std::chrono::milliseconds>(kStallLimit) : std::nullopt;
    switch (line_.Wait(limit)) {
      case console::LineEvent::Data:
        return true;
      case console::LineEvent::Timeout:
        interrupted_ = Interruption::Stalled;
        return false;
      case console::LineEvent::Key:
        if (TakeEscape(con_)) {
          interrupted_ = Interruption::Cancelled;
          return false;
        }
        break;
    }
  }
}

int FileSource::Take() {
  if (next_) {
    int c = *next_;
    next_.reset();
    return c;
  }
  return reader_.Next();
}

bool FileSource::AtEnd() {
  if (ended_) return true;
  if (!next_) next_ = reader_.Next();
  if (*next_ < 0 || *next_ == state::kCtrlZ) {
    next_.reset();
    ended_ = true;
  }
  return ended_;
}

}  // namespace acquisition
