#pragma once

// Options of a benchmark program of its own, taken out of argv before Google
// Benchmark reads the rest.

#include <QString>

#include <cstring>
#include <string>

namespace qern::bench {

// The value of --NAME=VALUE, removed from argv; empty when it is not there.
inline QString TakeOption(int& argc, char** argv, const char* name)
{
    const std::string prefix = std::string("--") + name + "=";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0) {
            const QString value = QString::fromLocal8Bit(argv[i] + prefix.size());
            for (int j = i; j + 1 < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            return value;
        }
    return {};
}

} // namespace qern::bench
