// A real engine for tests: a runtime on a preferences store in a temporary folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/components.h"
#include "engine/runtime.h"
#include "engine/store/sqlite_prefs.h"
#include "platform/declaration.h"

namespace plimo::test {

/// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "plimo-test-XXXXXX").string();
        char* made = mkdtemp(tmpl.data());
        if (!made) throw std::runtime_error("cannot create a temporary folder");
        path_ = made;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

/// Registers a test behaviour once per process.
template <class T> void registerOnce() {
    if (!registry().find(T::kType)) registry().behaviour<T>();
}

struct Harness {
    TempDir dir;
    std::unique_ptr<SqlitePrefs> prefs;
    Runtime runtime;

    Harness() : prefs(openPrefs(dir)), runtime(RuntimeOptions{prefs.get(), nullptr, false, {1280, 720}}) {}

    /// One frame of the headless frame time.
    void frame(const Input& in = Input()) { runtime.frame(1.0f / 60.0f, in); }
    void frames(int n) { runtime.frames(n); }
    SceneRuntime& scene() { return *runtime.scene(); }

private:
    static std::unique_ptr<SqlitePrefs> openPrefs(const TempDir& d) {
        registerEngineComponents();
        return SqlitePrefs::open(d.file("prefs.sqlite"));
    }
};

/// Adds a component of a registered type by name, during a build.
inline Component& addComponent(SceneRuntime& s, Object& o, const char* type) {
    return s.newComponent(o, *registry().find(type));
}

template <class T> T& addComponent(SceneRuntime& s, Object& o) {
    return dynamic_cast<T&>(s.newComponent(o, *registry().find(T::kType)));
}

}  // namespace plimo::test
