#include "vando_business/features/chat/chat_views_common.h"

#include "vando_l10n/src/tr3.h"
#include "vando_l10n/src/vando_localizations.h"


#include <array>

namespace vando::chat {

namespace {

constexpr std::array<QRgb, 8> kChatSenderPalette = {
    0xFFE91E63, 0xFF9C27B0, 0xFF3F51B5, 0xFF2196F3, 0xFF009688, 0xFF4CAF50, 0xFFFF5722, 0xFFFF9800,
};

bool chatIsPresent(const Json &object, std::string_view key)
{
    const Json *value = json::find(object, key);
    return value && !value->is_null();
}

QString chatMonthAbbreviation(int month)
{
    static const std::array<const char *, 12> en = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static const std::array<const char *, 12> fr = {"janv.", "févr.", "mars", "avr.", "mai",  "juin",
                                                    "juil.", "août",  "sept.", "oct.", "nov.", "déc."};
    static const std::array<const char *, 12> sw = {"Jan", "Feb", "Mac", "Apr", "Mei", "Jun",
                                                    "Jul", "Ago", "Sep", "Okt", "Nov", "Des"};
    if (month < 1 || month > 12)
        return {};
    const int i = month - 1;
    return tr3(QString::fromUtf8(en[i]), QString::fromUtf8(fr[i]), QString::fromUtf8(sw[i]));
}

} // namespace

int senderColorIndex(const QString &name)
{
    quint32 h = 0;
    for (const QChar c : name) {
        h += c.unicode();
        h += h << 10;
        h ^= h >> 6;
    }
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    h &= 0x3FFFFFFFu;
    if (h == 0)
        h = 1;
    return int(h % kChatSenderPalette.size());
}

QColor senderColor(const QString &name)
{
    return QColor::fromRgba(kChatSenderPalette[size_t(senderColorIndex(name))]);
}

QString _conversationName(const Json &conversation, const QString &fallback)
{
    if (chatIsPresent(conversation, "name")) {
        const QString name = json::text(conversation, "name");
        if (!name.isEmpty())
            return name;
    }
    if (chatIsPresent(conversation, "other_user_name"))
        return json::text(conversation, "other_user_name");
    if (chatIsPresent(conversation, "display_name"))
        return json::text(conversation, "display_name");
    return fallback;
}

QString topBarTitle(const Json &conversation, const QString &fallback)
{
    const QString name = json::text(conversation, "name");
    if (!name.isEmpty())
        return name;
    if (chatIsPresent(conversation, "other_user_name"))
        return json::text(conversation, "other_user_name");
    return fallback;
}

bool _isGroupType(const QString &type)
{
    return type == QLatin1String("group") || type == QLatin1String("channel");
}

QDateTime parseChatTime(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    QDateTime at = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    if (!at.isValid())
        at = QDateTime::fromString(trimmed, Qt::ISODate);
    if (!at.isValid() && trimmed.size() > 10 && trimmed.at(10) == QLatin1Char(' ')) {
        QString withT = trimmed;
        withT[10] = QLatin1Char('T');
        at = QDateTime::fromString(withT, Qt::ISODateWithMs);
    }
    return at.isValid() ? at.toLocalTime() : QDateTime();
}

QString _fmtConvTime(const QString &text, const QDateTime &now)
{
    const QDateTime at = parseChatTime(text);
    if (!at.isValid())
        return {};
    const QDateTime localNow = now.toLocalTime();
    if (at.date() == localNow.date())
        return at.toString(QStringLiteral("HH:mm"));
    if (at.date() == localNow.addSecs(-86400).date())
        return tr3("Yesterday", "Hier", "Jana");
    return QStringLiteral("%1/%2").arg(at.date().day()).arg(at.date().month());
}

bool _sameDay(const QString &a, const QString &b)
{
    const QDateTime x = parseChatTime(a);
    const QDateTime y = parseChatTime(b);
    return x.isValid() && y.isValid() && x.date() == y.date();
}

QString datePillLabel(const QString &createdAt, const QDateTime &now)
{
    const QDateTime at = parseChatTime(createdAt);
    if (!at.isValid())
        return {};
    const QDateTime localNow = now.toLocalTime();
    if (at.date() == localNow.date())
        return tr3("Today", "Aujourd'hui", "Leo");
    if (at.date() == localNow.addSecs(-86400).date())
        return tr3("Yesterday", "Hier", "Jana");
    const QDate d = at.date();
    return QStringLiteral("%1 %2 %3").arg(d.day()).arg(chatMonthAbbreviation(d.month())).arg(d.year(), 4, 10, QLatin1Char('0'));
}

QString _time(const QString &createdAt)
{
    const QDateTime at = parseChatTime(createdAt);
    return at.isValid() ? at.toString(QStringLiteral("HH:mm")) : QString();
}

QString _fmtSize(qint64 bytes)
{
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    if (bytes < 1024 * 1024)
        return QString::number(double(bytes) / 1024.0, 'f', 1) + QStringLiteral(" KB");
    return QString::number(double(bytes) / 1024.0 / 1024.0, 'f', 1) + QStringLiteral(" MB");
}

QString fileIconName(const QString &fileName)
{
    const QString ext = fileName.split(QLatin1Char('.')).last().toLower();
    if (ext == QLatin1String("pdf"))
        return QStringLiteral("picture_as_pdf");
    if (ext == QLatin1String("doc") || ext == QLatin1String("docx"))
        return QStringLiteral("description");
    if (ext == QLatin1String("xls") || ext == QLatin1String("xlsx"))
        return QStringLiteral("table_chart");
    if (ext == QLatin1String("ppt") || ext == QLatin1String("pptx"))
        return QStringLiteral("slideshow");
    if (ext == QLatin1String("zip") || ext == QLatin1String("rar"))
        return QStringLiteral("folder_zip");
    return QStringLiteral("insert_drive_file");
}

QString typingText(const QStringList &names)
{
    if (names.isEmpty())
        return {};
    const QString shown = names.mid(0, 3).join(QStringLiteral(", "));
    return shown + (names.size() == 1 ? QStringLiteral(" is typing...") : QStringLiteral(" are typing..."));
}

QString chatNameFallback()
{
    return tr3("Chat", "Chat", "Gumzo");
}

QString cancelText()
{
    return tr3("Cancel", "Annuler", "Ghairi");
}

} // namespace vando::chat
