// The whole plimo process as a user or a test script pays for it: start, load the content, open
// a fresh store, replay level 1's shipped input (600 frames), write the summary, exit.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs `args` as a child with its output thrown away; the exit code, or -1 when it could not run.
int spawnQuietly(std::vector<std::string> args) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// One run per repetition, so the figure is the median of single processes, not of averages.
void BM_ReplayProcess(benchmark::State& state) {
    std::string folder = (std::filesystem::temp_directory_path() / "plimo-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("cannot make a temporary folder");
        return;
    }
    const std::string prefs = folder + "/prefs.sqlite";
    int code = 0;
    for (auto _ : state) {
        code = spawnQuietly({PLIMO_BINARY, "run", "--scene", "level1", "--input",
                             std::string(PLIMO_CONTENT_DIR) + "/replays/level1.txt", "--set", "GetBtn=1", "--prefs",
                             prefs});
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    if (code != 0) state.SkipWithError(("plimo run exited with " + std::to_string(code)).c_str());
}

}  // namespace

BENCHMARK(BM_ReplayProcess)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(101)
    ->ReportAggregatesOnly(true);
