#include "engine/scene_file/content_root.h"

#include <system_error>

namespace plimo::scenefile {

namespace fs = std::filesystem;

namespace {

// Symbolic links followed as far as the path exists; the rest is taken as written.
fs::path resolved(const fs::path& p) {
    std::error_code ec;
    fs::path abs = fs::absolute(p.empty() ? fs::path(".") : p, ec);
    if (ec) return p.lexically_normal();
    fs::path c = fs::weakly_canonical(abs, ec);
    c = ec ? abs.lexically_normal() : c;
    // "a/b/" names the folder b, as "a/b" does.
    if (c.has_relative_path() && c.filename().empty()) c = c.parent_path();
    return c;
}

}  // namespace

ContentRoot::ContentRoot(const std::string& folder)
    : folder_(folder.empty() ? fs::path(".") : fs::path(folder)), canonical_(resolved(folder_)) {}

std::string ContentRoot::below(const std::string& rel) const { return (folder_ / rel).lexically_normal().string(); }

bool ContentRoot::holds(const std::string& path) const {
    // By whole names, so that "content-old" is not taken for a part of "content".
    fs::path p = resolved(path);
    auto at = p.begin();
    for (const fs::path& part : canonical_) {
        if (at == p.end() || *at != part) return false;
        ++at;
    }
    return true;
}

std::string ContentRoot::refusal(const std::string& written, const std::string& resolvedPath) const {
    if (fs::path(written).is_absolute())
        return "is an absolute path; content names only files inside the content folder, by relative paths";
    if (!holds(resolvedPath)) return "leads outside the content folder, which content files may not leave";
    return {};
}

}  // namespace plimo::scenefile
