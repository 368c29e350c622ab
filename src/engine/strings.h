// Small text helpers the engine and the command share.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace plimo {

/// The text in double quotes, as every message writes a name, key, path or value.
inline std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

/// Hash for maps keyed by text that are looked up by string_view without building a string.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

}  // namespace plimo
