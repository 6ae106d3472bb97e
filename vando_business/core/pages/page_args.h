#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace vando {

// The values a route hands to the page it builds, by name: path parameters (decoded text), the
// query parameters the route reads, constant flags and the navigation's extra value. A value the
// route did not find is simply not there, so pages can tell "absent" from "empty".
class PageArgs {
public:
    void set(const QString &name, const QVariant &value);
    bool has(const QString &name) const;
    QVariant value(const QString &name) const;

    std::optional<QString> text(const QString &name) const;
    QString textOr(const QString &name, const QString &fallback = {}) const;
    bool flag(const QString &name) const;
    int number(const QString &name, int fallback = 0) const;
    std::optional<QVariantMap> map(const QString &name) const;

    // A decoded path parameter may hold "/" or be ".."; put it into a request path only in this
    // encoded form, so that it stays one segment.
    QString segment(const QString &name) const;

    QStringList names() const;
    bool isEmpty() const { return values_.isEmpty(); }
    bool operator==(const PageArgs &other) const { return values_ == other.values_; }
    bool operator!=(const PageArgs &other) const { return !(*this == other); }

private:
    QList<QPair<QString, QVariant>> values_;
};

// Percent-encodes one path segment: everything but unreserved characters, and the dot segments
// "." and ".." in full.
QString encodeRouteSegment(const QString &value);

} // namespace vando
