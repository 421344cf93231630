#pragma once

#include <QString>

#include <functional>

namespace qern {

// The six kinds of the system's message box. The first three ask (YES, NO),
// the last three notify (OK); each pair shares its caption and picture.
enum class MessageKind {
    InformationQuestion = 1,
    CautionQuestion = 2,
    ImportantQuestion = 3,
    Information = 4,
    Caution = 5,
    Important = 6,
};

constexpr bool IsQuestion(MessageKind kind) { return int(kind) <= 3; }

// Every question and notice of the program goes through here. Returns true
// for YES or OK, false for NO or any other way of closing the box.
bool ShowMessageBox(MessageKind kind, const QString& text);

// Who answers: the desktop program installs its message box window, tests a
// script. Without a handler (a program without windows) the text goes to the
// log and every question is answered NO.
using MessageHandler = std::function<bool(MessageKind kind, const QString& text)>;
void setMessageHandler(MessageHandler handler);

} // namespace qern
