// A module and the runtime DLLs loaded with it (i386 Linux builds only):
// every DLL it imports that the simulated Windows does not provide and that
// lies beside it (libgcc_s_dw2-1.dll, libwinpthread-1.dll, libstdc++-6.dll
// or any other), loaded as a real PE DLL through the same steps
// (pe_image.h), their own imports found the same way, each once. Every
// import of every one is resolved before any of their code runs; one
// missing refuses them all, naming every missing DLL first, then the
// missing functions. They are attached in dependency order (what a DLL
// imports before it) and detached in the reverse. The group owns its
// images.
#ifndef BRACKLE_SIM_PE_PROCESS_IMAGE_GROUP_H
#define BRACKLE_SIM_PE_PROCESS_IMAGE_GROUP_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/pe/process/pe_image.h"
#include "sim/pe/process/process_record.h"

namespace sim {
namespace pe32 {

class ImageGroup {
public:
    // Loads the module at `path` (its bytes `file`) and the DLLs beside it
    // that it needs, in a process with `settings`; with
    // settings.sharedGccRuntime, the process's GCC runtime is the
    // libgcc_s_dw2-1.dll beside the module when there is one. Null with a
    // reason in *error.
    static std::unique_ptr<ImageGroup> Load(const std::string& path, const std::vector<uint8_t>& file,
                                            const PeImage::Options& options, const ProcessSettings& settings,
                                            std::string* error);
    ~ImageGroup();  // detaches the module first, then its DLLs, latest first
    ImageGroup(const ImageGroup&) = delete;
    ImageGroup& operator=(const ImageGroup&) = delete;

    PeImage& Module() { return *m_images.back(); }

private:
    ImageGroup() = default;
    std::vector<std::unique_ptr<PeImage>> m_images;  // in attach order, the module last
};

}  // namespace pe32
}  // namespace sim

#endif
