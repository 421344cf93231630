/*
 * Routes every message box through one replaceable handler held at file scope, and falls back to
 * logging the text and answering No.
 */
#include "Messages.h"

#include <QDebug>

namespace qern {

namespace {
MessageHandler g_handler;
}

bool ShowMessageBox(MessageKind kind, const QString& text)
{
    if (g_handler)
        return g_handler(kind, text);
    qWarning().noquote() << text;
    return false;
}

void setMessageHandler(MessageHandler handler) { g_handler = std::move(handler); }

} // namespace qern
