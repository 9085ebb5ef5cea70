#pragma once
// Where the game keeps its saves.
//
// - The --save-dir folder when one is given (a relative one is taken from the current
//   folder), else $XDG_DATA_HOME/quorvelle when XDG_DATA_HOME is an absolute path, else
//   $HOME/.local/share/quorvelle (HOME, or the account's home from the password database).
// - The folder is created with its parents when missing. When it cannot be (a file in the
//   way, no permission, no home at all), `error` says why in one line and `path` still names
//   the folder that was meant, so the store can run in memory and say where it failed.
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

struct SaveDirInputs {
    std::optional<std::string> override_dir; // --save-dir
    std::optional<std::string> xdg_data_home;
    std::optional<std::string> home;
};

struct SaveDir {
    std::filesystem::path path;
    std::string error; // empty when the folder exists and is a folder
    bool ok() const { return error.empty(); }
};

// Reads XDG_DATA_HOME and HOME from the environment.
SaveDirInputs SaveDirInputsFromEnvironment(std::optional<std::string> override_dir);

// Picks the folder without touching the disk; error set only when there is nothing to pick.
SaveDir ChooseSaveDir(const SaveDirInputs& in);

// Picks the folder and creates it.
SaveDir PrepareSaveDir(const SaveDirInputs& in);

// Creates a folder and its parents; returns the error text, empty on success.
std::string CreateFolder(const std::filesystem::path& dir);

} // namespace platform
