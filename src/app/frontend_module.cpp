#include "app/frontend_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace plimo::cli {

namespace {

namespace fs = std::filesystem;

// Where the module may be: beside the executable (a build folder), then the install's library
// folder, found from the executable's own place first so that a moved install still works.
std::vector<fs::path> moduleFolders() {
    std::vector<fs::path> folders;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        folders.push_back(exe.parent_path());
#ifdef PLIMO_MODULE_SUBDIR
        folders.push_back(exe.parent_path().parent_path() / PLIMO_MODULE_SUBDIR);
#endif
    }
#ifdef PLIMO_MODULE_DIR
    fs::path installed = PLIMO_MODULE_DIR;
    bool seen = false;
    for (const fs::path& f : folders) seen = seen || fs::equivalent(f, installed, ec);
    if (!seen) folders.push_back(installed);
#endif
    return folders;
}

const FrontEnd* open(std::string& error) {
    std::vector<fs::path> folders = moduleFolders();
    for (const fs::path& folder : folders) {
        fs::path file = folder / kFrontEndFile;
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) continue;
        // RTLD_NOW: a module that does not fit this executable fails here, in one message, not
        // in the middle of a game.
        void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            // dlerror() names the file itself.
            error = "cannot load the front end: " + (why ? std::string(why) : file.string());
            return nullptr;
        }
        using Entry = const FrontEnd* (*)();
        auto entry = reinterpret_cast<Entry>(dlsym(handle, kFrontEndEntry));
        const FrontEnd* table = entry ? entry() : nullptr;
        if (!table || table->version != kFrontEndVersion || table->windowOptionsSize != sizeof(WindowOptions)) {
            error = "the front end " + file.string() + " is from another build of plimo; rebuild or reinstall plimo";
            dlclose(handle);
            return nullptr;
        }
        return table;  // kept loaded for the life of the process
    }
    std::string where;
    for (size_t i = 0; i < folders.size(); ++i) where += (i ? ", " : "") + folders[i].string();
    error = std::string("the front end ") + kFrontEndFile +
            ", which plimo play and plimo shot need, is not installed (looked in " +
            (where.empty() ? std::string("no folder") : where) + ")";
    return nullptr;
}

}  // namespace

const FrontEnd* loadFrontEnd(std::string& error) {
    static std::string failure;
    static const FrontEnd* table = open(failure);
    if (!table) error = failure;
    return table;
}

}  // namespace plimo::cli
