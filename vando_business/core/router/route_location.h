#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vando {

// A requested in-application location, split once: the path as given (letter case kept, nothing
// decoded), and the raw query and fragment.
struct RouteLocation {
    QString path;
    QString query;     // without "?"
    QString fragment;  // without "#"
    bool hasQuery = false;
    bool hasFragment = false;

    static RouteLocation parse(const QString &location);
    QString toString() const;

    // A query parameter decoded as forms encode it ("+" is a space); the last one of a repeated
    // name wins. Absent when the query lacks the name; a name without "=" gives empty text.
    std::optional<QString> queryParam(const QString &name) const;
    // The same read from the fragment written in query form ("#token=...").
    std::optional<QString> fragmentParam(const QString &name) const;
};

} // namespace vando
