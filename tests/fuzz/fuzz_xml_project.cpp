#include "FuzzProject.h"

#include <cstddef>
#include <cstdint>

// Inputs that look like project documents: the seeds in tests/fuzz/corpus/xml steer the fuzzer
// into the XML reader's sections.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzOpenProject(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return 0;
}
