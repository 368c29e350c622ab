// The persistent preferences store: integers, floats and texts by key.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plimo {

class Prefs {
public:
    enum class Kind { Int, Float, Text };
    struct Entry {
        std::string key;
        Kind kind = Kind::Int;
        int intValue = 0;
        float floatValue = 0.0f;
        std::string textValue;
    };

    virtual ~Prefs() = default;

    /// A key never written, or written with another kind, reads as 0, 0.0 or the empty text.
    virtual int getInt(std::string_view key) const = 0;
    virtual float getFloat(std::string_view key) const = 0;
    virtual std::string getText(std::string_view key) const = 0;

    /// Takes effect at once and lasts across runs; a write of the same value costs nothing.
    /// Writing a key with another kind replaces it.
    virtual void setInt(std::string_view key, int value) = 0;
    virtual void setFloat(std::string_view key, float value) = 0;
    virtual void setText(std::string_view key, std::string_view value) = 0;

    /// Every stored key, sorted by key.
    virtual std::vector<Entry> entries() const = 0;
};

}  // namespace plimo
