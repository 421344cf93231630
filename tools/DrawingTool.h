#pragma once

// What the build's drawing tools do before they create their application.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace qern::tools {

// A build machine has no display: the offscreen platform, unless one is set.
// Without a session that platform complains about the runtime folder, which
// drawing never uses: that warning stays out of the build log.
inline void PrepareDrawingTool()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QtMessageHandler defaultHandler = nullptr;
    defaultHandler = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context,
                                               const QString& message) {
        if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
            return;
        defaultHandler(type, context, message);
    });
}

} // namespace qern::tools
