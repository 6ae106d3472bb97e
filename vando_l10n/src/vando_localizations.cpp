#include "vando_localizations.h"

#include "vando_l10n/src/generated/vando_localizations_en.h"
#include "vando_l10n/src/generated/vando_localizations_fr.h"
#include "vando_l10n/src/generated/vando_localizations_sw.h"
#include "vando_l10n/src/locale_controller.h"
#include "vando_core/src/services/app_services.h"

#include <QHash>

#include <cstdlib>
#include <stdexcept>

namespace vando {

namespace {

// CLDR cardinal rule "one": English and Swahili at exactly 1, French at 0 and 1 (i = 0,1 for an
// integer). Everything else takes the "other" form.
bool isPluralOne(const QString &localeName, int count)
{
    const long long n = std::llabs(static_cast<long long>(count));
    if (localeName == u"fr")
        return n == 0 || n == 1;
    return n == 1;
}

const QHash<QString, VandoLocalizations::Key> &keysByName()
{
    static const QHash<QString, VandoLocalizations::Key> map = [] {
        QHash<QString, VandoLocalizations::Key> m;
        for (int i = 0; i < VandoLocalizations::kMessageCount; ++i) {
            const auto key = static_cast<VandoLocalizations::Key>(i);
            m.insert(VandoLocalizations::keyName(key).toString(), key);
        }
        return m;
    }();
    return map;
}

// The first message of the table wins when two share an English text.
const QHash<QString, VandoLocalizations::Key> &keysByEnglish()
{
    static const QHash<QString, VandoLocalizations::Key> map = [] {
        const VandoLocalizationsEn en;
        QHash<QString, VandoLocalizations::Key> m;
        for (int i = 0; i < VandoLocalizations::kMessageCount; ++i) {
            const auto key = static_cast<VandoLocalizations::Key>(i);
            if (!VandoLocalizations::isPlural(key))
                m.insert(en.text(key), key);
        }
        // The navigation shows "Booking Requests" under the care-requests message.
        m.insert(QStringLiteral("Booking Requests"), VandoLocalizations::Key::navVandoCareRequests);
        return m;
    }();
    return map;
}

} // namespace

VandoLocalizations::VandoLocalizations(QString localeName)
    : m_localeName(std::move(localeName))
{
}

QString VandoLocalizations::text(Key key) const
{
    const QStringView raw = rawText(static_cast<int>(key));
    return QString::fromRawData(raw.data(), raw.size());
}

std::optional<QString> VandoLocalizations::text(QStringView keyName) const
{
    const auto key = keyFromName(keyName);
    if (!key)
        return std::nullopt;
    return text(*key);
}

QString VandoLocalizations::navLabel(const QString &englishLabel) const
{
    const auto &map = keysByEnglish();
    const auto it = map.constFind(englishLabel);
    return it == map.cend() ? englishLabel : text(*it);
}

std::optional<VandoLocalizations::Key> VandoLocalizations::keyFromName(QStringView keyName)
{
    const auto &map = keysByName();
    const auto it = map.constFind(keyName.toString());
    if (it == map.cend())
        return std::nullopt;
    return *it;
}

const VandoLocalizations &VandoLocalizations::current()
{
    static const VandoLocalizationsEn en;
    static const VandoLocalizationsFr fr;
    static const VandoLocalizationsSw sw;
    const LocaleController *controller = AppServices::find<LocaleController>();
    if (!controller)
        return en;
    const QString language = controller->locale().languageCode;
    if (language == u"fr")
        return fr;
    if (language == u"sw")
        return sw;
    return en;
}

QList<VandoLocale> VandoLocalizations::supportedLocales()
{
    return {VandoLocale{QStringLiteral("en"), {}}, VandoLocale{QStringLiteral("fr"), {}},
            VandoLocale{QStringLiteral("sw"), {}}};
}

bool VandoLocalizations::isSupported(const VandoLocale &locale)
{
    const QString &code = locale.languageCode;
    return code == u"en" || code == u"fr" || code == u"sw";
}

std::unique_ptr<VandoLocalizations> VandoLocalizations::lookup(const VandoLocale &locale)
{
    const QString &code = locale.languageCode;
    if (code == u"en")
        return std::make_unique<VandoLocalizationsEn>(code);
    if (code == u"fr")
        return std::make_unique<VandoLocalizationsFr>(code);
    if (code == u"sw")
        return std::make_unique<VandoLocalizationsSw>(code);
    throw std::invalid_argument("VandoLocalizations.delegate failed to load unsupported locale \""
                                + localeTag(locale).toStdString()
                                + "\"; the supported languages are en, fr and sw.");
}

QString VandoLocalizations::fill(const QString &pattern,
                                 std::initializer_list<std::pair<QStringView, QString>> args)
{
    QString out;
    out.reserve(pattern.size() + 16);
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern.at(i);
        if (c == u'{') {
            const qsizetype close = pattern.indexOf(u'}', i + 1);
            if (close > i) {
                const QStringView name = QStringView(pattern).mid(i + 1, close - i - 1);
                bool replaced = false;
                for (const auto &[argName, value] : args) {
                    if (argName == name) {
                        out += value;
                        replaced = true;
                        break;
                    }
                }
                if (replaced) {
                    i = close + 1;
                    continue;
                }
            }
        }
        out += c;
        ++i;
    }
    return out;
}

QString VandoLocalizations::pluralForm(Key key, int count) const
{
    const QString both = text(key);
    const qsizetype bar = both.indexOf(u'|');
    if (bar < 0)
        return both;
    return count == 1 || isPluralOne(m_localeName, count) ? both.left(bar) : both.mid(bar + 1);
}

} // namespace vando
