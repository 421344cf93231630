#pragma once

// Runs the built qern-cli as a user's shell would.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace qern::test {

struct CliRun {
    int status = -1; // -1 when the program did not end normally
    QString out;
    QString err;
};

inline CliRun cli(const QStringList& args, const QByteArray& input = {})
{
    QProcess process;
    process.start(QStringLiteral(QERN_CLI), args);
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

} // namespace qern::test
