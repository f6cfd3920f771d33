// The bytes of one named section of a module file (a PE32 image, such as
// Brackle.osm, or a 32- or 64-bit little-endian ELF shared object, such as
// Brackle.so), read from the file's bytes alone: nothing is loaded or run,
// so any module can be read on any machine. Every offset and size the file
// gives is checked against the bytes before it is used.
#ifndef BRACKLE_SIM_MODULE_SECTION_H
#define BRACKLE_SIM_MODULE_SECTION_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace sim {

// The outcome of a look for a section.
enum class eSectionFind {
    kFound,      // *at and *size give the section's bytes in the file
    kNone,       // the file is a module without that section
    kNotModule,  // neither a PE32 image nor an ELF file, or damaged (*error says how)
};

// Finds the section `name` in the module file `data` (`size` bytes). A PE
// section name is compared on its at most 8 bytes. REQUIRES: `data` holds
// `size` bytes.
eSectionFind FindModuleSection(const uint8_t* data, std::size_t size, const std::string& name, std::size_t* at,
                               std::size_t* length, std::string* error);

}  // namespace sim

#endif
