// A whole file in memory, read the one way the simulated host reads module
// files: its size asked first, then read in one piece, so a 100 MB DLL
// costs one read of 100 MB. Portable. The caller owns the bytes.
#ifndef BRACKLE_SIM_PE_FORMAT_FILE_BYTES_H
#define BRACKLE_SIM_PE_FORMAT_FILE_BYTES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pe {

// The first `limit` bytes of the file at `path` (all of it by default) in
// *bytes; false with a short reason in *error (when given) when it is a
// folder or cannot be opened or read.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>* bytes, std::string* error,
                   std::size_t limit = static_cast<std::size_t>(-1));

}  // namespace pe

#endif
