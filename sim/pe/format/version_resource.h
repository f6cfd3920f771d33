// The version a PE module carries in its version resource (the numbers
// Windows shows in the file's Properties), read from the file's bytes with
// the PE format reader; nothing is loaded or run. Portable: every build of
// the simulated host can say which Brackle.osm it was given. The cost is
// linear in the file's size, whatever the resource's sizes and links say.
#ifndef BRACKLE_SIM_PE_FORMAT_VERSION_RESOURCE_H
#define BRACKLE_SIM_PE_FORMAT_VERSION_RESOURCE_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace pe {

// Reads the version resource of the PE32 image in `data`: true with the
// file version in *version ("major.minor.patch", a fourth number added
// when it is not 0), or with an empty *version when the image has no
// version resource; false with a reason when the image or its resource is
// damaged (a tree that loops or leaves the file, a block larger than the
// file, no fixed version part).
bool ReadVersionResource(const uint8_t* data, std::size_t size, std::string* version, std::string* error);

// The file version of the image in `data`; empty when the bytes are not a
// PE32 image, or its version resource is missing or damaged.
std::string ReadFileVersion(const uint8_t* data, std::size_t size);

// The same for the file at `path`; empty as well when it cannot be read.
// Reads the whole file only when it begins like a PE file.
std::string ReadFileVersion(const std::string& path);

}  // namespace pe

#endif
