// libFuzzer entry (cmake -DSPROUT_FUZZ=ON with clang).
#include "render_fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, unsigned long size) {
    return sprout::fuzz::plistOne(data, size);
}
