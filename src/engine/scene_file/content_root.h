// The folder a scene's content may read from: the manifest's folder, or a lone scene's own.
// Content names files relative to the file naming them; none may lead outside this folder, so
// that no scene reads another file of the machine, nor shows its bytes in a message.
#pragma once

#include <filesystem>
#include <string>

namespace plimo::scenefile {

class ContentRoot {
public:
    /// `folder` as given; "" is the current folder.
    explicit ContentRoot(const std::string& folder);

    /// True when `path` lies inside the folder once `..` and symbolic links are resolved.
    bool holds(const std::string& path) const;

    /// `rel` taken from the folder itself (as a sound's clip is).
    std::string below(const std::string& rel) const;

    /// Why content may not read the file it names as `written` (found at `resolved`), as the
    /// end of a message ("is an absolute path; ..."), or "" when it may.
    std::string refusal(const std::string& written, const std::string& resolved) const;

private:
    std::filesystem::path folder_;
    std::filesystem::path canonical_;
};

}  // namespace plimo::scenefile
