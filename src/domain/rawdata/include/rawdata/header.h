// Header decoding, the label file and the aperture check.
#pragma once

#include "ports/files.h"
#include "state/run_state.h"

namespace rawdata {

// MsHdr(1..48) from MsRaw(1..78). No output, cannot fail. A number, or the
// product of a scaled entry, beyond the float range (only a scaled entry
// can get there from a scanned record) is shown as " Overflow" ("-Overflow"
// when negative), which reads back as 0.
void DecodeHeader(const state::RawRecord& MsRaw, state::TextTable& MsHdr);

// MsLabel(1..48) from MS_LABEL.DAT, read afresh on each call. A line ends
// at a CR (a LF right after it is skipped; other LFs, and a CR right after
// such a LF, are label characters); NUL bytes are dropped; the end of the
// file or a CTRL-Z byte ends the last line. A line counts when at least one
// byte of it was read, so a 48th line without a line end is read, while a
// file of 47 ended lines is short. A missing file or one that ends before
// line 48 throws state::ProgramEnd::Error("File not found: MS_LABEL.DAT" or
// "Input past end of file: MS_LABEL.DAT"); MsLabel is then unchanged. A
// std::system_error of the file layer passes through.
void ReadLabels(ports::FileSystem& files, state::TextTable& MsLabel);

// The aperture check: the orifice diameter the instrument reports, MsRaw(4),
// equals the tube diameter entered exactly (single precision, no tolerance).
bool ApertureMatches(float TubeDia, const state::RawRecord& MsRaw);

}  // namespace rawdata
