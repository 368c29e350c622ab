// Desktop stand-ins for the phone services: reminders and review requests are kept in
// memory and written to the log, the system language comes from the locale, links are
// opened with the desktop's opener.
#include <sys/wait.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstdio>
#include <map>
#include <string>

#include "engine/runtime.h"

extern char** environ;

namespace plimo {
namespace {

class DesktopNotifications final : public NotificationService {
public:
    void cancelAllDisplayed() override {
        for (auto& [id, st] : status_)
            if (st == NotificationStatus::Delivered) st = NotificationStatus::Unknown;
    }
    void registerChannel(const NotificationChannel& channel) override { channels_[channel.id] = channel; }
    int schedule(const Notification& n, std::string_view channelId) override {
        int id = nextId_++;
        status_[id] = channels_.count(std::string(channelId)) ? NotificationStatus::Scheduled : NotificationStatus::Unavailable;
        std::fprintf(stderr, "plimo: reminder scheduled: \"%s\" at %lld\n", n.title.c_str(),
                     static_cast<long long>(n.fireTime));
        return id;
    }
    NotificationStatus status(int id) const override {
        auto it = status_.find(id);
        return it == status_.end() ? NotificationStatus::Unknown : it->second;
    }
    void cancel(int id) override { status_.erase(id); }
    void cancelAllScheduled() override { status_.clear(); }

private:
    std::map<std::string, NotificationChannel> channels_;
    std::map<int, NotificationStatus> status_;
    int nextId_ = 1;
};

class DoneOperation final : public AsyncOperation {
public:
    bool done() const override { return true; }
    int error() const override { return 0; }
};

class DesktopReview final : public ReviewService {
public:
    std::shared_ptr<AsyncOperation> requestReview() override { return std::make_shared<DoneOperation>(); }
    std::shared_ptr<AsyncOperation> launchReview(const AsyncOperation&) override {
        return std::make_shared<DoneOperation>();
    }
};

class DesktopPhone final : public Phone {
public:
    NotificationService& notifications() override { return notifications_; }
    std::unique_ptr<ReviewService> reviewService() override { return std::make_unique<DesktopReview>(); }
    std::string systemLanguage() const override {
        for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* v = std::getenv(var);
            if (v && *v) return std::string(v).rfind("tr", 0) == 0 ? "Turkish" : "English";
        }
        return "English";
    }
    void openLink(std::string_view url) override {
        // The URL goes to the opener as one argument, never through a shell.
        std::string u(url);
        char* argv[] = {const_cast<char*>("xdg-open"), u.data(), nullptr};
        pid_t pid;
        if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0)
            std::fprintf(stderr, "plimo: cannot open %s\n", u.c_str());
    }

private:
    DesktopNotifications notifications_;
};

}  // namespace

std::unique_ptr<Phone> makeDesktopPhone() { return std::make_unique<DesktopPhone>(); }

}  // namespace plimo
