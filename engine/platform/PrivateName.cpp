/*
 * Builds each name from 64 bits of a generator that every thread seeds for itself.
 */
#include "platform/PrivateName.h"

#include <cstdint>
#include <cstdio>
#include <random>

namespace modBinary {

std::string RandomPrivateName(const char* kind, const char* ending) {
    thread_local std::mt19937_64 generator{std::random_device{}()};
    const std::uint64_t bits = generator();
    char name[64];
    // Kind and Ending have 37 characters between them before the name is cut.
    std::snprintf(name, sizeof name, ".korvanel-%s%016llx%s", kind,
                  static_cast<unsigned long long>(bits), ending);
    return name;
}

}  // namespace modBinary
