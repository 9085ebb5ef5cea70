#pragma once
// Helpers shared by the store tests: a scratch folder and raw access to a store's file.
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace store_test {

// A fresh folder under the system temp folder, removed with everything in it at the end.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "quorvelle-store-XXXXXX").string();
        if (mkdtemp(tmpl.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs `PRAGMA integrity_check` on a file with a plain connection; "ok" when sound.
inline std::string IntegrityReport(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::string report;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        report = std::string("cannot open: ") + sqlite3_errmsg(db);
        sqlite3_close_v2(db);
        return report;
    }
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr);
    if (rc != SQLITE_OK) {
        report = sqlite3_errmsg(db);
    } else {
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            if (!report.empty()) report += "; ";
            report += reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        }
        if (rc != SQLITE_DONE) report += std::string(" error: ") + sqlite3_errmsg(db);
    }
    sqlite3_finalize(s);
    sqlite3_close_v2(db);
    return report;
}

} // namespace store_test
