#pragma once

// What the benchmark programs share: their own options, taken out of argv
// before Google Benchmark reads the rest, and a start-up display that says
// only what goes wrong.

#include "records/StartupCheck.h"

#include <QString>

#include <cstdio>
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

class SilentDisplay : public StartupDisplay {
public:
    void SetLamp(int, Lamp) override {}
    void SetProgress(int) override {}
    void SetStatusText(const QString&) override {}
    void SetFirstLabel(const QString&) override {}
    void Report(const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
};

} // namespace qern::bench
