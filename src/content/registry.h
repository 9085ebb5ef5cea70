#pragma once
// The list of content files the game reads, so one command can check them all.
//
// A table registers itself with one line beside its Describe (in the .cpp that defines
// Describe, which the loading code links in):
//   const bool kGatesRegistered = content::Registry::Add<GateTable>("gates.json");
//
// CheckAll loads every registered file of a data folder, prints one line per problem
// and returns 2 on any problem; otherwise it prints "content OK: N files" and returns 0.
// A .json file in the folder that no table reads is a problem too (a misnamed file).

#include <iosfwd>
#include <string>
#include <typeinfo>
#include <vector>

#include "content/load.h"

namespace content {

class Registry {
public:
    using Loader = bool (*)(const std::string& dir, const std::string& file, Errors& errors);

    // The registry of the program, filled by the registration lines of its tables.
    static Registry& Global();
    template <class T> static bool Add(const std::string& file) {
        Global().Table<T>(file);
        return true;
    }

    // Registers T as the table of `file` (a name relative to the data folder). The same
    // table registered again is ignored; two tables claiming one file is reported by Check.
    template <class T> void Table(const std::string& file) { Insert(file, typeid(T), &LoadAndDiscard<T>); }

    // Loads T from the file it is registered for, so a file's name is written once, in its
    // registration line. A table that was never registered is one problem line.
    template <class T> static bool Load(const std::string& dir, T& out, Errors& errors) {
        const std::string* file = Global().FileOf(typeid(T));
        if (!file) {
            errors.push_back(std::string(typeid(T).name()) + ": no content file is registered for this table");
            return false;
        }
        return LoadFile(dir, *file, out, errors);
    }

    std::vector<std::string> Files() const;
    int Check(const std::string& dataDir, std::ostream& out) const;

private:
    struct Entry {
        std::string file;
        const std::type_info* type;
        Loader load;
    };
    template <class T> static bool LoadAndDiscard(const std::string& dir, const std::string& file, Errors& errors) {
        T table{};
        return LoadFile(dir, file, table, errors);
    }
    void Insert(const std::string& file, const std::type_info& type, Loader load);
    const std::string* FileOf(const std::type_info& type) const;

    std::vector<Entry> entries_;
    std::vector<std::string> mistakes_;
};

// Registry::Global().Check(dataDir, out): what `quorvelle --check-data` runs.
int CheckAll(const std::string& dataDir, std::ostream& out);

}  // namespace content
