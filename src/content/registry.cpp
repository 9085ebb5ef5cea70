/*
 * Keeps the list of content files with the table type and loader of each, and checks a whole data
 * folder against it. Tables enter through Insert, which sets conflicting claims aside; Check later
 * merges those with the loaders' problems and with files nobody claimed into one list, which
 * decides the exit code.
 */
#include "content/registry.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <set>
#include <system_error>

namespace content {

Registry& Registry::Global() {
    // Built on first call, so registration lines in other source files can run during static
    // initialization in whatever order.
    static Registry registry;
    return registry;
}

void Registry::Insert(const std::string& file, const std::type_info& type, Loader load) {
    for (const auto& e : entries_) {
        if (e.file != file) continue;
        // Kept for Check to report, since no error list exists at registration time; the first
        // table keeps the file.
        if (*e.type != type) mistakes_.push_back(file + ": registered for two different tables");
        return;
    }
    entries_.push_back(Entry{file, &type, load});
}

const std::string* Registry::FileOf(const std::type_info& type) const {
    for (const auto& e : entries_)
        if (*e.type == type) return &e.file;
    return nullptr;
}

std::vector<std::string> Registry::Files() const {
    std::vector<std::string> files;
    for (const auto& e : entries_) files.push_back(e.file);
    std::sort(files.begin(), files.end());
    return files;
}

int Registry::Check(const std::string& dataDir, std::ostream& out) const {
    namespace fs = std::filesystem;
    Errors errors = mistakes_;
    std::error_code ec;
    if (!fs::is_directory(dataDir, ec)) {
        out << dataDir << ": data folder not found\n";
        return 2;
    }

    std::vector<const Entry*> sorted;
    for (const auto& e : entries_) sorted.push_back(&e);
    // Sorted so that the output does not depend on registration order.
    std::sort(sorted.begin(), sorted.end(), [](const Entry* a, const Entry* b) { return a->file < b->file; });
    std::set<std::string> known;
    for (const Entry* e : sorted) {
        // Normalised so that a file registered as ./gates.json matches the bare name found below.
        known.insert(fs::path(e->file).lexically_normal().string());
        e->load(dataDir, e->file, errors);
    }

    // A .json file no table reads is most likely a misnamed one, whose table then
    // silently stays at its defaults elsewhere.
    std::vector<std::string> strays;
    // Looks at the top level only, and the error_code overloads end the loop instead of throwing.
    for (fs::directory_iterator it(dataDir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (p.extension() != ".json") continue;
        const std::string name = p.filename().string();
        if (known.count(name) == 0) strays.push_back(name);
    }
    std::sort(strays.begin(), strays.end());
    for (const auto& name : strays) Sink(name, errors).AddFile("no table reads this file");

    for (const auto& line : errors) out << line << '\n';
    if (!errors.empty()) return 2;
    out << "content OK: " << sorted.size() << (sorted.size() == 1 ? " file" : " files") << '\n';
    return 0;
}

int CheckAll(const std::string& dataDir, std::ostream& out) { return Registry::Global().Check(dataDir, out); }

}  // namespace content
