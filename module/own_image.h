// The module's own image as the loader mapped it: finds one of its
// sections by name, for code that needs a section's place and has no
// linker symbol for it (module/unwind_tables.cpp: the start of .eh_frame,
// which not every linker can define).
//
// The reader only reads: the image belongs to the loader. It reads the
// headers within bounds it checks first (the first page, then the
// headers' own size; a section must lie inside the image's size), so
// headers it does not understand give "not found", never a read past what
// the loader mapped.
#ifndef BRACKLE_MODULE_OWN_IMAGE_H
#define BRACKLE_MODULE_OWN_IMAGE_H

#include <cstddef>
#include <cstdint>

// A section of a mapped image: its first byte and its size in memory.
struct sImageSection {
    const unsigned char* start;
    uint32_t size;
};

// Looks in the section table of the 32-bit PE image mapped at `image` for a
// section called `name` and, when there is one, puts it in *section and
// answers true. An image's section names are cut to their first eight
// bytes, so a longer `name` is compared by those eight. Answers false when
// no section has the name, or when the headers are not those of a mapped
// PE32 image whose sections lie inside it.
// REQUIRES: `image` points at the first byte of an image whose first page
// (4096 bytes) is readable, and its SizeOfHeaders bytes too when it is a
// PE32 image (a loader maps both); `name` is a NUL-terminated string;
// `section` is a valid place.
bool FindImageSection(const unsigned char* image, const char* name, sImageSection* section);

#endif
