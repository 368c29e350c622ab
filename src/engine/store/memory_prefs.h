// A preferences store that forgets: for building scenes that never run (the checker).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs.h"

namespace plimo {

class MemoryPrefs final : public Prefs {
public:
    int getInt(std::string_view key) const override;
    float getFloat(std::string_view key) const override;
    std::string getText(std::string_view key) const override;
    void setInt(std::string_view key, int value) override;
    void setFloat(std::string_view key, float value) override;
    void setText(std::string_view key, std::string_view value) override;
    std::vector<Entry> entries() const override;

private:
    // Null when the key is absent or holds another kind; the getters turn that into zero or empty
    // text.
    const Entry* find(std::string_view key, Kind kind) const;
    // Returns the stored entry itself, whose value the setter must still fill in.
    Entry& put(std::string_view key, Kind kind);
    // The transparent comparison lets find take a string_view without building a string.
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace plimo
