// The version a PE module carries in its version resource (the numbers
// Windows shows in the file's Properties), read from the file's bytes with
// the PE format reader; nothing is loaded or run. Portable: every build of
// the simulated host can say which Brackle.osm it was given.
#ifndef BRACKLE_SIM_PE_VERSION_RESOURCE_H
#define BRACKLE_SIM_PE_VERSION_RESOURCE_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace pe {

// The file version of the image in `data`, "major.minor.patch" (a fourth
// number is added when it is not 0). Empty when the bytes are not a PE32
// image or it has no readable version resource.
std::string ReadFileVersion(const uint8_t* data, std::size_t size);

// The same for the file at `path`; empty as well when it cannot be read.
// Reads the whole file only when it begins like a PE file.
std::string ReadFileVersion(const std::string& path);

}  // namespace pe

#endif
