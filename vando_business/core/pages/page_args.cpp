#include "vando_business/core/pages/page_args.h"

#include <QUrl>

namespace vando {

void PageArgs::set(const QString &name, const QVariant &value)
{
    for (auto &entry : values_) {
        if (entry.first == name) {
            entry.second = value;
            return;
        }
    }
    values_.append({name, value});
}

bool PageArgs::has(const QString &name) const
{
    for (const auto &entry : values_) {
        if (entry.first == name)
            return true;
    }
    return false;
}

QVariant PageArgs::value(const QString &name) const
{
    for (const auto &entry : values_) {
        if (entry.first == name)
            return entry.second;
    }
    return {};
}

std::optional<QString> PageArgs::text(const QString &name) const
{
    if (!has(name))
        return std::nullopt;
    return value(name).toString();
}

QString PageArgs::textOr(const QString &name, const QString &fallback) const
{
    return text(name).value_or(fallback);
}

bool PageArgs::flag(const QString &name) const
{
    return value(name).toBool();
}

int PageArgs::number(const QString &name, int fallback) const
{
    bool ok = false;
    const int n = value(name).toInt(&ok);
    return ok ? n : fallback;
}

std::optional<QVariantMap> PageArgs::map(const QString &name) const
{
    const QVariant v = value(name);
    if (v.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return v.toMap();
}

QString PageArgs::segment(const QString &name) const
{
    return encodeRouteSegment(textOr(name));
}

QStringList PageArgs::names() const
{
    QStringList out;
    for (const auto &entry : values_)
        out << entry.first;
    return out;
}

QString encodeRouteSegment(const QString &value)
{
    if (value == QLatin1String(".") || value == QLatin1String(".."))
        return QString(value).replace(QLatin1Char('.'), QLatin1String("%2E"));
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace vando
