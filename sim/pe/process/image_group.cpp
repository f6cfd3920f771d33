#if defined(__i386__) && defined(__linux__)

#include "sim/pe/process/image_group.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "host/engine_text.h"
#include "sim/pe/format/file_bytes.h"
#include "sim/pe/process/win32_process.h"

namespace sim {
namespace pe32 {

namespace {

using ::pe::Fail;

const char kSharedGccRuntime[] = "libgcc_s_dw2-1.dll";

// GCC's own runtime DLLs and the posix threads library its posix flavour
// links: a player's game holds none of them, but for libgcc_s_dw2-1.dll
// when another module of it brought it (sharedGccRuntime).
bool IsGccRuntime(const std::string& dll) {
    const auto starts = [&](const char* prefix) {
        const std::size_t n = std::strlen(prefix);
        return dll.size() >= n && EqualNoCase(std::string_view(dll).substr(0, n), prefix);
    };
    return starts("libgcc_s_") || EqualNoCase(dll, "libstdc++-6.dll") || EqualNoCase(dll, "libwinpthread-1.dll");
}

// "a, b and c"
std::string Listed(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

// The one line that refuses a module for the DLLs found nowhere and the
// functions ("DLL!name") no stand-in or loaded DLL provides: every DLL,
// then the first few functions and how many more; the advice where it is
// true of the missing DLLs (linking statically only where the module
// itself imports them, `moduleNeeds`).
std::string MissingImportsReason(const std::vector<std::string>& dlls, const std::vector<bool>& moduleNeeds,
                                 const std::vector<std::string>& functions, const ProcessSettings& settings) {
    constexpr std::size_t kNamed = 4;
    std::string reason = "it imports what the simulated Windows does not provide: ";
    if (!dlls.empty()) {
        reason += (dlls.size() == 1 ? "the DLL " : "the DLLs ") + Listed(dlls) + " (not beside the module either)";
        if (!functions.empty()) reason += ", then ";
    }
    std::vector<std::string> named(functions.begin(), functions.begin() + std::min(kNamed, functions.size()));
    if (functions.size() > kNamed) named.push_back(std::to_string(functions.size() - kNamed) + " more");
    reason += Listed(named);
    std::vector<std::string> lacking;  // GCC runtime DLLs no player's game has
    bool gameHolds = false, linkable = false;
    for (std::size_t i = 0; i < dlls.size(); ++i) {
        if (!IsGccRuntime(dlls[i])) continue;
        const bool held = settings.sharedGccRuntime && EqualNoCase(dlls[i], kSharedGccRuntime);
        gameHolds = gameHolds || held;
        if (!held) lacking.push_back(dlls[i]);
        linkable = linkable || (!held && moduleNeeds[i]);
    }
    if (!lacking.empty()) {
        const char* them = lacking.size() == 1 ? "it" : "them";
        reason += "; a player's game has no " + Listed(lacking) + ": ";
        if (linkable) {
            reason += std::string("link ") + them +
                      " into the module statically (-static-libgcc -static-libstdc++, with the posix threads "
                      "flavour of mingw-w64, as the win32 preset does) or place " +
                      them + " beside the module";
        } else {
            reason += std::string("place ") + them + " beside the module";
        }
    }
    if (gameHolds) {
        reason += std::string("; the game holds ") + kSharedGccRuntime +
                  " (sharedGccRuntime), but the simulated host loads only a copy placed beside the module";
    }
    return reason;
}

// The file named `dll` (in any letter case, as Windows finds it) in
// `folder`; "" when there is none.
std::string FindBeside(const std::filesystem::path& folder, const std::string& dll) {
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator(folder, failed)) {
        if (EqualNoCase(entry.path().filename().string(), dll) && entry.is_regular_file(failed)) {
            return entry.path().string();
        }
    }
    return "";
}

// One image of the group as it is found and prepared.
struct Found {
    std::string dll;  // as the first import naming it spells it
    std::unique_ptr<PeImage> image;
};

// Finds, prepares and orders the group: the DLLs `image` needs (and, in
// turn, theirs) before it, each once.
class Gathering {
public:
    Gathering(std::filesystem::path folder, std::string* error) : m_folder(std::move(folder)), m_error(error) {}

    // Adds the DLL `dll` beside the module, and what it needs first;
    // false when it cannot be prepared. Nothing when it is listed already
    // or is nowhere (then named among the missing).
    bool AddDll(const std::string& dll) {
        if (Known(dll) || std::find_if(m_missing.begin(), m_missing.end(), [&](const std::string& each) {
                              return EqualNoCase(each, dll);
                          }) != m_missing.end()) {
            return true;
        }
        const std::string path = FindBeside(m_folder, dll);
        if (path.empty()) {
            m_missing.push_back(dll);
            m_moduleNeeds.push_back(m_forModule);
            return true;
        }
        std::vector<uint8_t> bytes;
        std::string reason;
        std::unique_ptr<PeImage> image;
        if (::pe::ReadFileBytes(path, &bytes, &reason))
            image = PeImage::Prepare(path, bytes, PeImage::Options{}, &reason);
        if (!image) return Fail(m_error, dll + " beside the module cannot be loaded: " + reason);
        m_pending.push_back(dll);
        const bool added = AddNeeds(*image, false);
        m_pending.pop_back();
        if (!added) return false;
        m_order.push_back(Found{dll, std::move(image)});
        return true;
    }

    // Adds what `image` (the module's, `isModule`) imports from DLLs the
    // simulated Windows does not provide.
    bool AddNeeds(const PeImage& image, bool isModule) {
        for (const ::pe::Import& import : image.Imports()) {
            m_forModule = isModule;
            if (!IsSimulatedDll(import.dll) && !AddDll(import.dll)) return false;
        }
        return true;
    }

    void AddModule(std::unique_ptr<PeImage> module) { m_order.push_back(Found{"", std::move(module)}); }

    // Binds every import of every image, or refuses them all with the reason.
    bool Resolve(const ProcessSettings& settings, std::vector<std::vector<PeImage::Binding>>* bindings) {
        std::vector<std::string> functions;
        for (const Found& found : m_order) {
            std::vector<PeImage::Binding> each(found.image->Imports().size());
            for (std::size_t i = 0; i < each.size(); ++i) {
                const ::pe::Import& import = found.image->Imports()[i];
                if (IsSimulatedDll(import.dll)) {
                    each[i].shim = LookUpShim(import.dll, import.name);
                } else if (const PeImage* from = Image(import.dll)) {
                    each[i].address = from->Export(import.name);
                }
                if (each[i].shim == nullptr && each[i].address == nullptr) {
                    functions.push_back(import.dll + "!" + import.name);
                }
            }
            bindings->push_back(std::move(each));
        }
        if (m_missing.empty() && functions.empty()) return true;
        return Fail(m_error, MissingImportsReason(m_missing, m_moduleNeeds, functions, settings));
    }

    std::vector<Found>& Order() { return m_order; }

private:
    // Listed already, or being gathered (a DLL that needs, in the end, itself).
    bool Known(const std::string& dll) const {
        const auto same = [&](const std::string& each) { return EqualNoCase(each, dll); };
        return Image(dll) != nullptr || std::find_if(m_pending.begin(), m_pending.end(), same) != m_pending.end();
    }
    const PeImage* Image(const std::string& dll) const {
        for (const Found& found : m_order) {
            if (!found.dll.empty() && EqualNoCase(found.dll, dll)) return found.image.get();
        }
        return nullptr;
    }

    std::filesystem::path m_folder;
    std::string* m_error;
    std::vector<Found> m_order;  // dependencies first
    std::vector<std::string> m_pending;
    std::vector<std::string> m_missing;  // DLLs neither simulated nor beside the module
    std::vector<bool> m_moduleNeeds;     // each imported by the module itself
    bool m_forModule = false;            // the DLL being added is one the module imports
};

}  // namespace

std::unique_ptr<ImageGroup> ImageGroup::Load(const std::string& path, const std::vector<uint8_t>& file,
                                             const PeImage::Options& options, const ProcessSettings& settings,
                                             std::string* error) {
    std::unique_ptr<PeImage> module = PeImage::Prepare(path, file, options, error);
    if (!module) return nullptr;
    Gathering gathering(std::filesystem::path(path).parent_path(), error);
    // The process's own GCC runtime comes first: the module finds it loaded.
    if (settings.sharedGccRuntime &&
        !FindBeside(std::filesystem::path(path).parent_path(), kSharedGccRuntime).empty() &&
        !gathering.AddDll(kSharedGccRuntime)) {
        return nullptr;
    }
    if (!gathering.AddNeeds(*module, true)) return nullptr;
    gathering.AddModule(std::move(module));
    std::vector<std::vector<PeImage::Binding>> bindings;
    if (!gathering.Resolve(settings, &bindings)) return nullptr;

    std::unique_ptr<ImageGroup> group(new ImageGroup);
    for (std::size_t i = 0; i < gathering.Order().size(); ++i) {
        Found& found = gathering.Order()[i];
        if (!found.image->Bind(bindings[i], error)) {
            if (!found.dll.empty()) *error = found.dll + " beside the module cannot be loaded: " + *error;
            return nullptr;
        }
        group->m_images.push_back(std::move(found.image));
    }
    // Code runs from here on, the process's state fresh.
    Log() = ProcessLog{};
    ResetPerImageState();
    uint32_t tlsSlots = 0;
    for (std::unique_ptr<PeImage>& image : group->m_images) {
        const bool isModule = image.get() == group->m_images.back().get();
        const std::string entryName = isModule ? "the DLL entry point" : "the entry point of " + image->FileName();
        const uint32_t slot = image->HasTls() ? tlsSlots++ : 0;
        if (!image->Attach(slot, entryName, error)) {
            if (!isModule) *error = image->FileName() + " beside the module cannot be loaded: " + *error;
            return nullptr;  // the group detaches what attached
        }
    }
    return group;
}

ImageGroup::~ImageGroup() {
    while (!m_images.empty()) m_images.pop_back();
    ResetPerImageState();
}

}  // namespace pe32
}  // namespace sim

#endif
