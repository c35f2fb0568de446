// Keeps the bytes of RECORD_FILE in the raw store of FOLDER, as a record
// received on COM1, and says what came of it: "kept <digest>" on standard
// output (exit 0) or the store's message on standard error (exit 1). The
// crash-safety tests stop it at each step of the write.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/platform.h"
#include "ports/files.h"
#include "rawstore/raw_store.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: rawstore_keep_probe FOLDER RECORD_FILE\n", stderr);
    return 2;
  }
  std::ifstream in(argv[2], std::ios::binary);
  const std::string record((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  platform::Files disk;
  rawstore::RawStore store(disk, argv[1], true);
  const rawstore::Kept kept =
      store.Keep(record, trail::SerialSource("COM1", "/dev/ttyS0", "9600 8N1"));
  if (kept.Failure) {
    std::fprintf(stderr, "%s\n", kept.Failure->c_str());
    return 1;
  }
  std::printf("kept %s\n", kept.Digest.c_str());
  return 0;
}
