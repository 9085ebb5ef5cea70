#pragma once
// A fresh folder under the system's temporary folder, removed with its contents at the end.
#include <unistd.h>

#include <filesystem>
#include <string>

namespace persistence_test {

struct TempFolder {
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvelle-persist-XXXXXX").string();
        path = ::mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::filesystem::path path;
};

} // namespace persistence_test
