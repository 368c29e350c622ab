// Scratch files for the benchmarks: a folder of its own under /tmp, removed with it, and the
// manifest of generated scenes written into it.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace plimo::bench {

class BenchFolder {
public:
    /// `name` tells the folders of different benchmarks apart: /tmp/plimo-<name>-XXXXXX.
    explicit BenchFolder(const std::string& name) {
        std::string tmpl = "/tmp/plimo-" + name + "-XXXXXX";
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary folder for " + name);
        dir_ = tmpl;
    }
    ~BenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    const std::string& dir() const { return dir_; }
    std::string file(const std::string& relative) const { return dir_ + "/" + relative; }
    /// Writes `text` to a file of the folder (its own folders made) and returns its path.
    std::string write(const std::string& relative, const std::string& text) const {
        const std::string path = file(relative);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << text;
        return path;
    }
    /// Writes manifest.json listing the scenes (name, file in the folder), the first one first;
    /// returns its path.
    std::string writeManifest(const std::vector<std::pair<std::string, std::string>>& scenes) const {
        std::string m = "{\"first\": \"" + scenes.front().first + "\", \"scenes\": [";
        for (size_t i = 0; i < scenes.size(); ++i)
            m += std::string(i ? ", " : "") + "{\"name\": \"" + scenes[i].first + "\", \"file\": \"" +
                 scenes[i].second + "\"}";
        return write("manifest.json", m + "]}");
    }

private:
    std::string dir_;
};

}  // namespace plimo::bench
