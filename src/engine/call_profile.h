// Time spent inside behaviours, by behaviour type, for benchmarks that weigh the game's own
// logic against the engine under it. Off (no profile set) everywhere else, where a call pays
// one test of a pointer.
#pragma once

#include <chrono>
#include <string>
#include <unordered_map>

namespace plimo {

struct CallProfile {
    /// Seconds spent in each behaviour type's hooks, routines and handlers, the calls they make
    /// into other behaviours not counted twice (those count for the behaviour called).
    std::unordered_map<std::string, double> seconds;
    /// Calls counted for each type, so that what the timing itself costs can be taken off.
    std::unordered_map<std::string, long> calls;

    /// The profile calls are added to, or null.
    static CallProfile*& active() {
        static CallProfile* profile = nullptr;
        return profile;
    }
};

/// Counts the time of one call into a behaviour of type `type`, less the calls nested in it.
class ProfiledCall {
public:
    explicit ProfiledCall(const std::string& type) {
        CallProfile* p = CallProfile::active();
        if (!p) return;
        profile_ = p;
        type_ = &type;
        outer_ = current();
        current() = this;
        start_ = std::chrono::steady_clock::now();
    }
    ~ProfiledCall() {
        if (!profile_) return;
        const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        profile_->seconds[*type_] += spent - nested_;
        ++profile_->calls[*type_];
        current() = outer_;
        if (outer_) outer_->nested_ += spent;
    }
    ProfiledCall(const ProfiledCall&) = delete;
    ProfiledCall& operator=(const ProfiledCall&) = delete;

private:
    static ProfiledCall*& current() {
        static ProfiledCall* call = nullptr;
        return call;
    }
    CallProfile* profile_ = nullptr;
    const std::string* type_ = nullptr;
    ProfiledCall* outer_ = nullptr;
    double nested_ = 0;
    std::chrono::steady_clock::time_point start_{};
};

}  // namespace plimo
