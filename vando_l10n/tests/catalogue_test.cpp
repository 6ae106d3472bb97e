#include "vando_l10n/src/generated/vando_localizations_en.h"
#include "vando_l10n/src/generated/vando_localizations_fr.h"
#include "vando_l10n/src/generated/vando_localizations_sw.h"
#include "vando_l10n/src/vando_localizations.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include <stdexcept>

using vando::VandoLocale;
using vando::VandoLocalizations;
using Key = VandoLocalizations::Key;

namespace {

struct TableRow {
    QString key;
    QString texts[3]; // en, fr, sw
};

QList<TableRow> readTable()
{
    QFile file(QStringLiteral(VANDO_L10N_TABLE));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << VANDO_L10N_TABLE;
    QList<TableRow> rows;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'\t');
        EXPECT_EQ(fields.size(), 4) << line.toStdString();
        if (fields.size() == 4)
            rows.append({fields[0], {fields[1], fields[2], fields[3]}});
    }
    return rows;
}

QSet<QString> placeholders(const QString &text)
{
    QSet<QString> names;
    static const QRegularExpression re(QStringLiteral("\\{(\\w+)\\}"));
    for (auto it = re.globalMatch(text); it.hasNext();)
        names.insert(it.next().captured(1));
    return names;
}

std::unique_ptr<VandoLocalizations> catalogue(const char *code)
{
    return VandoLocalizations::lookup(VandoLocale{QString::fromLatin1(code), {}});
}

} // namespace

TEST(VandoLocalizations, EveryMessageOfTheTableIsAnsweredInEveryLanguage)
{
    const QList<TableRow> rows = readTable();
    ASSERT_EQ(rows.size(), 931);
    ASSERT_EQ(VandoLocalizations::kMessageCount, 931);
    const std::unique_ptr<VandoLocalizations> languages[] = {catalogue("en"), catalogue("fr"), catalogue("sw")};
    for (const TableRow &row : rows) {
        const auto key = VandoLocalizations::keyFromName(row.key);
        ASSERT_TRUE(key) << row.key.toStdString();
        EXPECT_EQ(VandoLocalizations::keyName(*key), row.key);
        for (int i = 0; i < 3; ++i) {
            const QString text = languages[i]->text(*key);
            EXPECT_FALSE(text.trimmed().isEmpty()) << row.key.toStdString();
            EXPECT_EQ(text, row.texts[i]) << row.key.toStdString() << " in " << languages[i]->localeName().toStdString();
            EXPECT_EQ(placeholders(text), placeholders(row.texts[0])) << row.key.toStdString();
        }
    }
    EXPECT_EQ(VandoLocalizations::keyFromName(u"navNoSuchEntry"), std::nullopt);
}

TEST(VandoLocalizations, PlaceholderMessageInsertsTheShareUnchanged)
{
    struct Case {
        const char *code;
        QString share;
        QString expected;
    } cases[] = {
        {"en", "2.5", "Platform collection fee: 2.5%."},
        {"fr", "2.5", "Frais de collecte de la plateforme : 2.5 %."},
        {"sw", "2.5", "Ada ya ukusanyaji ya jukwaa: 2.5%."},
        {"en", "", "Platform collection fee: %."},
        {"fr", "", "Frais de collecte de la plateforme :  %."},
        // an argument that looks like a placeholder is text, not a second substitution
        {"en", "{share}", "Platform collection fee: {share}%."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(catalogue(c.code)->onboardingPaymentShare(c.share), c.expected) << c.code;
}

TEST(VandoLocalizations, PluralMessageFollowsEachLanguagesRule)
{
    struct Case {
        const char *code;
        int count;
        QString expected;
    } cases[] = {
        {"en", 0, "Add 0 active HRM branches to Main?"},
        {"fr", 0, "Ajouter 0 succursale HRM active à Main ?"},
        {"sw", 0, "Ongeza matawi 0 hai ya HRM kwa Main?"},
        {"en", 1, "Add 1 active HRM branch to Main?"},
        {"fr", 1, "Ajouter 1 succursale HRM active à Main ?"},
        {"sw", 1, "Ongeza tawi 1 hai la HRM kwa Main?"},
        {"en", 2, "Add 2 active HRM branches to Main?"},
        {"fr", 2, "Ajouter 2 succursales HRM actives à Main ?"},
        {"sw", 2, "Ongeza matawi 2 hai ya HRM kwa Main?"},
        {"fr", 1000000, "Ajouter 1000000 succursales HRM actives à Main ?"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(catalogue(c.code)->bizClinicCfgAddHrmBranchesConfirm(c.count, QStringLiteral("Main")), c.expected)
            << c.code << " " << c.count;
}

TEST(VandoLocalizations, LookupByLanguageIgnoresCountryAndRefusesOthers)
{
    const auto canadian = VandoLocalizations::lookup(VandoLocale{QStringLiteral("fr"), QStringLiteral("CA")});
    EXPECT_NE(dynamic_cast<vando::VandoLocalizationsFr *>(canadian.get()), nullptr);
    EXPECT_EQ(canadian->localeName(), u"fr");

    const auto first = catalogue("sw");
    const auto second = catalogue("sw");
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(typeid(*first), typeid(*second));
    EXPECT_EQ(first->localeName(), second->localeName());

    EXPECT_THROW(catalogue("pt"), std::invalid_argument);
    EXPECT_FALSE(VandoLocalizations::isSupported(VandoLocale{QStringLiteral("EN"), {}}));
    EXPECT_FALSE(VandoLocalizations::isSupported(VandoLocale{QStringLiteral("pt"), {}}));
    EXPECT_TRUE(VandoLocalizations::isSupported(VandoLocale{QStringLiteral("sw"), QStringLiteral("KE")}));

    QStringList order;
    for (const VandoLocale &locale : VandoLocalizations::supportedLocales())
        order << locale.languageCode;
    EXPECT_EQ(order, QStringList({"en", "fr", "sw"}));
}

TEST(VandoLocalizations, NavigationLabels)
{
    const vando::VandoLocalizationsEn en;
    const vando::VandoLocalizationsFr fr;
    const vando::VandoLocalizationsSw sw;
    EXPECT_EQ(en.navAllWorkLocations(), u"All Work Locations");
    EXPECT_EQ(en.navBilling2(), u"── Billing");
    EXPECT_EQ(en.bizNavFleetSection(), u"── Fleet");
    EXPECT_EQ(en.onboardingSms(), u"SMS");
    EXPECT_EQ(fr.onboardingSms(), u"SMS");
    EXPECT_EQ(sw.onboardingSms(), u"SMS");
    for (const VandoLocalizations *c : {static_cast<const VandoLocalizations *>(&en), static_cast<const VandoLocalizations *>(&fr), static_cast<const VandoLocalizations *>(&sw)})
        EXPECT_EQ(c->lmsXAssignDriver(), u"Assign Driver");

    // Section headings keep their rule in every language; the other labels are translated.
    int translated = 0;
    for (int i = 0; i < VandoLocalizations::kMessageCount; ++i) {
        const auto key = static_cast<Key>(i);
        const bool heading = en.text(key).startsWith(u"── ");
        EXPECT_EQ(fr.text(key).startsWith(u"── "), heading) << VandoLocalizations::keyName(key).toString().toStdString();
        EXPECT_EQ(sw.text(key).startsWith(u"── "), heading) << VandoLocalizations::keyName(key).toString().toStdString();
        translated += fr.text(key) != en.text(key) && sw.text(key) != en.text(key);
    }
    EXPECT_GT(translated, 800);

    EXPECT_EQ(fr.navLabel(QStringLiteral("Chart of Accounts")), fr.navChartOfAccounts());
    EXPECT_EQ(sw.navLabel(QStringLiteral("Booking Requests")), sw.navVandoCareRequests());
    EXPECT_EQ(sw.navLabel(QStringLiteral("Not A Message")), u"Not A Message");
}
