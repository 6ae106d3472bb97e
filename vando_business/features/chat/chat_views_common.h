#pragma once

#include "vando_core/src/json/json.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace vando::chat {

// One of eight palette colours, always the same for the same name on every machine and run
// (a 30-bit one-at-a-time hash of the UTF-16 code units), so a person keeps one colour.
QColor senderColor(const QString &name);
int senderColorIndex(const QString &name);

// A conversation's display name: "name" when not empty, else "other_user_name" when present
// (even empty), else "display_name" when present, else the fallback.
QString _conversationName(const Json &conversation, const QString &fallback = {});
// The title of the open conversation's top bar: unlike the list it never uses "display_name".
QString topBarTitle(const Json &conversation, const QString &fallback);
// "group" and "channel" are group conversations; anything else is direct.
bool _isGroupType(const QString &type);

// Times from the server: ISO-8601, converted to local time; invalid when they do not read.
QDateTime parseChatTime(const QString &text);
// The row time of a conversation: HH:mm today, "Yesterday" for the day 24 hours ago, else d/M.
QString _fmtConvTime(const QString &text, const QDateTime &now = QDateTime::currentDateTime());
// Whether two ISO-8601 times fall on the same local day; false when either does not read.
bool _sameDay(const QString &a, const QString &b);
// The date pill: "Today", "Yesterday" or "5 Mar 2025" with the month in the active language.
QString datePillLabel(const QString &createdAt, const QDateTime &now = QDateTime::currentDateTime());
// A bubble's time: HH:mm on a 24-hour clock, empty when the time does not read.
QString _time(const QString &createdAt);
// " B" below 1024, then KB and MB with one decimal.
QString _fmtSize(qint64 bytes);
// The Material icon of a file card, chosen by the extension in lower case.
QString fileIconName(const QString &fileName);

// " is typing..." after one name, " are typing..." after several (at most three shown).
QString typingText(const QStringList &names);

// Texts shared by several chat views.
QString chatNameFallback();
QString cancelText();

} // namespace vando::chat
