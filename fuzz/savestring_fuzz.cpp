// Fuzzes the save-string reader: any text read over the defaults or over a full record must
// leave a record that writes and reads back as itself; and any record, down to the bits of
// its numbers, must survive the trip through its own text.
#include "fuzz_record.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    PlayerRecord fromDefaults;
    SaveStringRead read = ReadSaveString(text, fromDefaults);
    if (read.fieldsRead < 0 || read.fieldsRead > 112 || read.complete != read.error.empty()) std::abort();
    fuzz_record::CheckRoundTrip(fromDefaults);

    PlayerRecord overBits = fuzz_record::RecordFromBytes(data, size);
    fuzz_record::CheckRoundTrip(overBits);
    ReadSaveString(text, overBits);
    fuzz_record::CheckRoundTrip(overBits);
    return 0;
}
