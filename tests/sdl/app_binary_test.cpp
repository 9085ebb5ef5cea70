// The game binary as a player starts it, on SDL's dummy drivers: where its sound cache goes,
// and the start-up stopwatch switch.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Sandbox {
    Sandbox() {
        root = fs::temp_directory_path() / ("quorvelle-binary-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "home");
    }
    ~Sandbox() { fs::remove_all(root); }

    // Runs the game with `args` and these variables on top of a clean environment; its exit
    // status, or -1 when it did not exit by itself.
    int Run(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) const {
        std::vector<std::string> env = {
            "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "HOME=" + (root / "home").string(),
            "XDG_DATA_HOME=" + (root / "data").string(), "ASAN_OPTIONS=detect_leaks=0",
            "PATH=/usr/bin:/bin"};
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        std::vector<std::string> argv = {QUORVELLE_BUILD_DIR "/src/app/quorvelle", "--save-dir", (root / "save").string()};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> a, e;
        for (std::string& s : argv) a.push_back(s.data());
        for (std::string& s : env) e.push_back(s.data());
        a.push_back(nullptr);
        e.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const int rc = posix_spawn(&pid, a[0], &fa, nullptr, a.data(), e.data());
        posix_spawn_file_actions_destroy(&fa);
        if (rc != 0) return -2;
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static size_t SoundFiles(const fs::path& dir) {
        size_t n = 0;
        std::error_code ec;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().filename().string().rfind("sounds-", 0) == 0) ++n;
        return n;
    }

    fs::path root;
};

TEST(GameBinary, TheSoundCacheGoesWhereXdgCacheHomeSaysAndNowhereElse) {
    if (!fs::exists(QUORVELLE_BUILD_DIR "/src/app/quorvelle")) GTEST_SKIP() << "the game is not built";
    Sandbox box;
    const std::string cache = "XDG_CACHE_HOME=" + (box.root / "cache").string();
    ASSERT_EQ(box.Run({"--max-seconds", "0.3"}, {cache}), 0);
    EXPECT_EQ(Sandbox::SoundFiles(box.root / "cache" / "quorvelle"), 1u);
    EXPECT_FALSE(fs::exists(box.root / "home" / ".cache")) << "HOME's cache is not touched";
    // Without XDG_CACHE_HOME the XDG default under HOME.
    ASSERT_EQ(box.Run({"--max-seconds", "0.3"}, {}), 0);
    EXPECT_EQ(Sandbox::SoundFiles(box.root / "home" / ".cache" / "quorvelle"), 1u);
}

TEST(GameBinary, ExitsAtItsFirstPresentWhenAsked) {
    if (!fs::exists(QUORVELLE_BUILD_DIR "/src/app/quorvelle")) GTEST_SKIP() << "the game is not built";
    Sandbox box;
    // A minute of play unless the switch ends it: half of that is plenty for a start.
    const auto began = std::chrono::steady_clock::now();
    EXPECT_EQ(box.Run({"--max-seconds", "60"},
                      {"QUORVELLE_EXIT_AT_FIRST_PRESENT=1", "XDG_CACHE_HOME=" + (box.root / "cache").string()}),
              0);
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(30));
}

}  // namespace
