#include "FuzzProject.h"

#include <cstddef>
#include <cstdint>

// Binary layout: the primitives on the raw bytes, then the whole reader. Inputs starting with
// '<' would go to the XML reader, so they are turned into binary ones.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!bytes.isEmpty() && bytes.at(0) == '<')
        bytes[0] = '\0';
    fuzzBinaryPrimitives(bytes);
    fuzzOpenProject(bytes);
    return 0;
}
