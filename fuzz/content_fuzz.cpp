// Any bytes through the content loader: it must never crash, hang or leak, and every
// problem it reports must be one well-formed line (see sample::LoadAndInspect).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "content/sample_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  content::Errors errors;
  const std::string wrong =
      sample::LoadAndInspect(std::string_view(reinterpret_cast<const char*>(data), size), errors);
  if (!wrong.empty()) {
    std::fprintf(stderr, "content_fuzz: %s\n", wrong.c_str());
    std::abort();
  }
  return 0;
}
