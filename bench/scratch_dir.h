#pragma once
// A folder of its own for a benchmark that writes files, on a real disk: beside the working
// folder unless QUORVELLE_BENCH_DIR names another. Removed with everything in it at the end.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

class ScratchDir {
public:
    explicit ScratchDir(const char* prefix) {
        namespace fs = std::filesystem;
        const char* base = std::getenv("QUORVELLE_BENCH_DIR");
        std::string tmpl = ((base && *base) ? fs::path(base) : fs::current_path()) / (std::string(prefix) + "-XXXXXX");
        if (mkdtemp(tmpl.data()) != nullptr) path_ = tmpl;
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};
