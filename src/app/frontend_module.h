// The front end as the plimo command sees it. SDL and its codecs are some 80 shared libraries;
// they live in a module of their own (plimo-frontend.so) that only the commands that show
// something load, so `plimo run`, `plimo check` and the help never pay for them.
#pragma once

#include <string>

#include "engine/runtime.h"
#include "frontend/window.h"

namespace plimo::cli {

/// What the command calls in the module. The module and the command are built together; the
/// entry's name carries the version and the sizes are checked, so a stale module is refused
/// with a message instead of being called with the wrong layout.
struct FrontEnd {
    int version;
    unsigned long windowOptionsSize;  ///< sizeof(WindowOptions) the module was built with
    bool (*displayAvailable)(std::string* why);
    int (*playInWindow)(Runtime& runtime, const WindowOptions& options);
    bool (*writeShot)(const Runtime& runtime, int width, int height, const std::string& pngPath, std::string& error);
};

inline constexpr int kFrontEndVersion = 1;
inline constexpr const char* kFrontEndEntry = "plimo_front_end_v1";
inline constexpr const char* kFrontEndFile = "plimo-frontend.so";

/// Loads the module once (next to the executable, else in the install's lib/plimo folder) and
/// returns its functions. Null with one line in `error` when it is missing or unusable.
const FrontEnd* loadFrontEnd(std::string& error);

}  // namespace plimo::cli

extern "C" const plimo::cli::FrontEnd* plimo_front_end_v1();
