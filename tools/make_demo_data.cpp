// Writes the demo files of GRANULOG into a folder:
//   MS_LABEL.DAT   the 48 header labels, CR LF lines
//   MSII.DAT       a capture of one record measured with the 200 micron tube
//   MSII_30.DAT    the same kind of capture for the 30 micron tube
//
// The records come from demo_records (the same files every run).
//
// usage: make_demo_data FOLDER
#include <fstream>
#include <iostream>
#include <string>

#include "demo_records.h"

namespace {

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_demo_data FOLDER\n";
    return 2;
  }
  std::string dir = argv[1];

  bool ok = WriteFile(dir + "/MS_LABEL.DAT", demo::LabelFile()) &&
            WriteFile(dir + "/MSII.DAT", demo::Capture(demo::Tube200())) &&
            WriteFile(dir + "/MSII_30.DAT", demo::Capture(demo::Tube30()));
  if (!ok) {
    std::cerr << "make_demo_data: cannot write into " << dir << "\n";
    return 1;
  }
  return 0;
}
