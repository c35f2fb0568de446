// The interfaces through which the console and the steps reach the
// machine, under their console names: the console's devices, and the
// serial, file and clock interfaces of ports/.
#pragma once

#include "console/devices.h"
#include "ports/clock.h"
#include "ports/files.h"
#include "ports/serial.h"

namespace console {

using ports::ByteReader;
using ports::ClockPort;
using ports::FileSystem;
using ports::LineEvent;
using ports::LocalTime;
using ports::RecordFile;
using ports::SerialLine;
using ports::SerialPorts;

}  // namespace console
