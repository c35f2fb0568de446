#include "char_sources.h"

namespace acquisition {

void SerialSource::ShowScreen() {
  if (!stale_) return;
  con_.Refresh();
  stale_ = false;
}

int SerialSource::Take() {
  ShowScreen();
  return line_.Take();
}

bool SerialSource::AtEnd() {
  ShowScreen();
  return line_.AtEnd();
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
  if (*next_ < 0 || *next_ == rawdata::kCtrlZ) {
    next_.reset();
    ended_ = true;
  }
  return ended_;
}

}  // namespace acquisition
