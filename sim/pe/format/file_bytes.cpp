/*
 * Opens the file positioned at its end, so that the position gives the size, then reads at most
 * `limit` bytes from the start in one call.
 */
#include "sim/pe/format/file_bytes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace pe {

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>* bytes, std::string* error, std::size_t limit) {
    bytes->clear();
    std::error_code ignored;
    // A failed query counts as "not a folder", which leaves the open below to report the reason.
    if (std::filesystem::is_directory(path, ignored)) {
        if (error) *error = "a folder, not a module file";
        return false;
    }
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        if (error) *error = std::string("cannot open: ") + std::strerror(errno);
        return false;
    }
    const std::streamoff size = in.tellg();
    if (size < 0) {
        if (error) *error = "cannot read the file";
        return false;
    }
    bytes->resize(std::min<uintmax_t>(static_cast<uintmax_t>(size), limit));
    in.seekg(0);
    // An empty file succeeds without a read; a short read clears the buffer, so no partial content
    // is returned.
    if (!bytes->empty() &&
        !in.read(reinterpret_cast<char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()))) {
        bytes->clear();
        if (error) *error = "cannot read the file";
        return false;
    }
    return true;
}

}  // namespace pe
