// What plimo says on standard error about sound on a machine without an audio device: one
// notice, and nothing more from the tries every few seconds that look for a device again, not
// even the lines ALSA itself prints when it finds no card.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>

#include "frontend/audio.h"
#include "frontend/xvfb.h"
#include "support/harness.h"
#include "support/plimo_process.h"

namespace plimo {
namespace {

// Sends the process's own standard error (where ALSA writes) to a file while it lives.
class StderrToFile {
public:
    explicit StderrToFile(const std::string& path) : path_(path) {
        std::fflush(stderr);
        saved_ = dup(2);
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 2);
        ::close(fd);
    }
    ~StderrToFile() {
        std::fflush(stderr);
        dup2(saved_, 2);
        ::close(saved_);
    }
    std::string text() const {
        std::fflush(stderr);
        return test::readAll(path_);
    }

private:
    std::string path_;
    int saved_ = -1;
};

TEST(AudioNotice, TriesAfterTheFirstNoticePrintNothing) {
    test::EnvGuard driver("SDL_AUDIODRIVER", "alsa");
    test::TempDir dir;
    std::ostringstream notices;
    std::string first, later;
    bool opened = false;
    {
        StderrToFile capture(dir.file("stderr.txt"));
        AudioOutput audio({}, notices);
        opened = audio.isOpen();
        first = capture.text();
        for (int i = 0; i < 3; ++i) audio.retryNow();
        later = capture.text();
    }
    if (opened) GTEST_SKIP() << "this machine has an audio device";
    const std::string told = notices.str();
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    EXPECT_NE(told.find("plimo: no audio device ("), std::string::npos) << told;
    EXPECT_EQ(later, first) << "a later try printed:\n" << later.substr(std::min(first.size(), later.size()));
}

}  // namespace
}  // namespace plimo
