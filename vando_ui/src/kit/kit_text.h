#pragma once

#include <QString>

#include <functional>

namespace vando {

// A text of the UI kit in its three languages, resolved when shown so that a change of language
// only needs a re-render.
struct KitText {
    QString en;
    QString fr;
    QString sw;

    QString resolve() const;
    QString forTag(const QString &tag) const;
};

// The active language tag ("en", "fr" or "sw") as the kit sees it. Until the application hands
// it a source (the locale controller), the application's default QLocale decides.
QString kitLocaleTag();
void setKitLocaleTagSource(std::function<QString()> source);

} // namespace vando
