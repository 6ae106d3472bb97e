#pragma once

#include <QString>

namespace vando {

class VandoLocalizations;

// A text a view holds in three languages, in the order English, French, Swahili:
//     .title = {"Units of Measure", "Unités de Mesure", "Vitengo vya Kipimo"}
// Kept as it is in configurations and resolved when shown, so that a change of language only
// re-renders. The Swahili catalogue shows sw, the French one fr, any other en; an empty
// translation falls back to English.
struct Tr3 {
    QString en;
    QString fr;
    QString sw;

    // In the active language.
    QString text() const;
    QString text(const VandoLocalizations &catalogue) const;
    bool isEmpty() const { return en.isEmpty() && fr.isEmpty() && sw.isEmpty(); }

    bool operator==(const Tr3 &) const = default;
};

// One-off choice among three texts by the active language.
QString tr3(const QString &en, const QString &fr, const QString &sw);
QString tr3(const VandoLocalizations &catalogue, const QString &en, const QString &fr, const QString &sw);

} // namespace vando
