/*
 * Keeps preferences in a map that lives as long as the object, with one entry per key whatever its
 * kind. Setters go through put, which replaces the entry; typed getters go through find, which
 * also checks the kind.
 */
#include "engine/store/memory_prefs.h"

namespace plimo {

int MemoryPrefs::getInt(std::string_view key) const {
    auto e = find(key, Kind::Int);
    return e ? e->intValue : 0;
}

float MemoryPrefs::getFloat(std::string_view key) const {
    auto e = find(key, Kind::Float);
    return e ? e->floatValue : 0.0f;
}

std::string MemoryPrefs::getText(std::string_view key) const {
    auto e = find(key, Kind::Text);
    return e ? e->textValue : std::string();
}

void MemoryPrefs::setInt(std::string_view key, int value) { put(key, Kind::Int).intValue = value; }
void MemoryPrefs::setFloat(std::string_view key, float value) { put(key, Kind::Float).floatValue = value; }
void MemoryPrefs::setText(std::string_view key, std::string_view value) { put(key, Kind::Text).textValue = value; }

std::vector<Prefs::Entry> MemoryPrefs::entries() const {
    std::vector<Entry> out;
    // Map order makes the copies come out sorted by key.
    for (const auto& [k, e] : entries_) out.push_back(e);
    return out;
}

const Prefs::Entry* MemoryPrefs::find(std::string_view key, Kind kind) const {
    auto it = entries_.find(key);
    // After setInt("a", 5) and then setFloat("a", 1.5), getInt("a") meets a Float entry and gives
    // 0.
    return it != entries_.end() && it->second.kind == kind ? &it->second : nullptr;
}

Prefs::Entry& MemoryPrefs::put(std::string_view key, Kind kind) {
    Entry e;
    e.key = std::string(key);
    e.kind = kind;
    // Replacing the whole entry drops the old kind along with its value.
    return entries_.insert_or_assign(std::string(key), e).first->second;
}

}  // namespace plimo
