/*
 * Gathers candidate folders, picks one by precedence and, on request, creates it. SaveDirInputs
 * carries the environment's values into ChooseSaveDir, so the choice depends on its argument, plus
 * the current folder for a relative override. PrepareSaveDir chains choice and creation: a failed
 * choice returns before the disk is touched, while a failed creation fills the error and keeps the
 * path.
 */
#include "platform/common/save_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr const char* kGameFolder = "quorvelle";

// An empty variable counts as unset, so XDG_DATA_HOME="" falls through to the home folder.
std::optional<std::string> Env(const char* name) {
    const char* v = std::getenv(name);
    if (v == nullptr || *v == '\0') return std::nullopt;
    return std::string(v);
}

std::optional<std::string> HomeFromPasswd() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system states no limit; the buffer is then 16384 bytes.
    std::vector<char> buf(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd pw{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) != 0 || found == nullptr) {
        return std::nullopt;
    }
    if (pw.pw_dir == nullptr || *pw.pw_dir == '\0') return std::nullopt;
    // pw_dir points into buf, which dies on return, so the text is copied out.
    return std::string(pw.pw_dir);
}

} // namespace

SaveDirInputs SaveDirInputsFromEnvironment(std::optional<std::string> override_dir) {
    SaveDirInputs in;
    in.override_dir = std::move(override_dir);
    in.xdg_data_home = Env("XDG_DATA_HOME");
    in.home = Env("HOME");
    if (!in.home) in.home = HomeFromPasswd();
    return in;
}

SaveDir ChooseSaveDir(const SaveDirInputs& in) {
    SaveDir out;
    std::error_code ec;
    if (in.override_dir) {
        if (in.override_dir->empty()) {
            out.error = "--save-dir needs a folder name";
            return out;
        }
        out.path = fs::absolute(fs::path(*in.override_dir), ec);
        // Making a path absolute can fail when the current folder cannot be read; the path is then
        // kept as given.
        if (ec) out.path = fs::path(*in.override_dir);
        return out;
    }
    // Relative values are invalid by the base-directory rules and are ignored.
    if (in.xdg_data_home && fs::path(*in.xdg_data_home).is_absolute()) {
        out.path = fs::path(*in.xdg_data_home) / kGameFolder;
        return out;
    }
    if (in.home && fs::path(*in.home).is_absolute()) {
        out.path = fs::path(*in.home) / ".local" / "share" / kGameFolder;
        return out;
    }
    out.error = "no save folder: XDG_DATA_HOME and HOME are unset (use --save-dir)";
    return out;
}

std::string CreateFolder(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return "cannot create the save folder " + dir.string() + ": " + ec.message();
    if (!fs::is_directory(dir, ec)) {
        return "the save folder " + dir.string() + " is not a folder";
    }
    return {};
}

SaveDir PrepareSaveDir(const SaveDirInputs& in) {
    SaveDir out = ChooseSaveDir(in);
    if (!out.ok()) return out;
    out.error = CreateFolder(out.path);
    return out;
}

} // namespace platform
