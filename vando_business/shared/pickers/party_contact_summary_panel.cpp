#include "vando_business/shared/pickers/party_contact_summary_panel.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/pickers/api_call.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/services/app_services.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <algorithm>

namespace vando {

namespace contact_panel_detail {

const QColor kGrey(0x75, 0x75, 0x75);

QString trimmedText(const Json &object, std::string_view key)
{
    return json::text(object, key).trimmed();
}

QLabel *selectable(const QString &text, int pixelSize)
{
    auto *label = new QLabel(text);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("font-size: %1px;").arg(pixelSize));
    return label;
}

QLabel *iconLabel(const QString &name, const QColor &color = kGrey)
{
    auto *label = new QLabel;
    label->setPixmap(VandoIcons::pixmap(name, 18, color));
    return label;
}

struct KindInfo {
    QString icon;
    Tr3 label;
};

std::optional<KindInfo> knownKind(const QString &kind)
{
    if (kind == QStringLiteral("email"))
        return KindInfo{QStringLiteral("email"), {"Email", "E-mail", "Barua pepe"}};
    if (kind == QStringLiteral("phone_mobile"))
        return KindInfo{QStringLiteral("smartphone"), {"Mobile", "Téléphone portable", "Simu ya mkononi"}};
    if (kind == QStringLiteral("phone_landline"))
        return KindInfo{QStringLiteral("phone"), {"Landline", "Téléphone fixe", "Simu ya mezani"}};
    if (kind == QStringLiteral("fax"))
        return KindInfo{QStringLiteral("print"), {"Fax", "Fax", "Faksi"}};
    if (kind == QStringLiteral("url") || kind == QStringLiteral("website"))
        return KindInfo{QStringLiteral("link"), {"Website", "Site Web", "Tovuti"}};
    return std::nullopt;
}

} // namespace contact_panel_detail

using namespace contact_panel_detail;

QString organizationDetailRoute(const QString &partyId)
{
    return pathWithId(QStringLiteral("/party/organizations"), partyId);
}

PartyContactSummaryPanel::PartyContactSummaryPanel(std::optional<QString> partyId, QString title, bool, QWidget *parent)
    : QWidget(parent), m_partyId(std::move(partyId)), m_title(std::move(title))
{
    setObjectName(QStringLiteral("partyContactSummary"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 12, 0, 0);
    m_frame = new QFrame;
    m_frame->setObjectName(QStringLiteral("partyContactCard"));
    m_frame->setStyleSheet(QStringLiteral("#partyContactCard { background: %1; border: 1px solid %2; border-radius: 8px; }")
                               .arg(VandoTheme::current().palette.card.name(), erptone::border().name()));
    m_card = new QVBoxLayout(m_frame);
    m_card->setContentsMargins(16, 16, 16, 16);
    m_card->setSpacing(8);
    outer->addWidget(m_frame);
    if (!m_partyId.value_or(QString()).isEmpty())
        load();
    render();
}

void PartyContactSummaryPanel::setPartyId(std::optional<QString> partyId)
{
    if (partyId == m_partyId)
        return;
    m_partyId = std::move(partyId);
    m_data.reset();
    m_error.reset();
    ++m_loadRun;
    m_loading = false;
    if (!m_partyId.value_or(QString()).isEmpty())
        load();
    render();
}

void PartyContactSummaryPanel::retry()
{
    load();
}

void PartyContactSummaryPanel::load()
{
    m_loading = true;
    m_error.reset();
    const quint64 run = ++m_loadRun;
    const QString path = pathWithId(QStringLiteral("/party/organizations"), *m_partyId);
    callThen(this, [path] { return ApiClient::instance().get(path); }, [this, run](CallOutcome outcome) {
        if (run != m_loadRun)
            return;
        m_loading = false;
        if (!outcome.ok()) {
            m_error = tr3(QStringLiteral("Failed: "), QStringLiteral("Échec : "), QStringLiteral("Imeshindwa: "))
                      + outcome.failure;
        } else if (!outcome.response->isSuccess()) {
            m_error = outcome.response->message();
        } else {
            const Json &body = outcome.response->data();
            if (body.is_object()) {
                const Json *data = json::find(body, "data");
                m_data = (data && data->is_object()) ? *data : body;
            } else {
                m_data.reset();
            }
        }
        render();
        Q_EMIT loaded();
    });
    render();
}

QString PartyContactSummaryPanel::nameOf(const Json &data)
{
    const Json &org = json::object(data, "organization");
    const QString trading = trimmedText(org, "trading_name");
    if (!trading.isEmpty())
        return trading;
    const QString legal = trimmedText(org, "legal_name");
    if (!legal.isEmpty())
        return legal;
    if (json::find(data, "display_name"))
        return json::text(data, "display_name");
    return {};
}

std::optional<QString> PartyContactSummaryPanel::legalNameOf(const Json &data)
{
    const QString legal = trimmedText(json::object(data, "organization"), "legal_name");
    return legal.isEmpty() ? std::nullopt : std::optional<QString>(legal);
}

std::optional<QString> PartyContactSummaryPanel::websiteOf(const Json &data)
{
    const QString site = trimmedText(json::object(data, "organization"), "website");
    return site.isEmpty() ? std::nullopt : std::optional<QString>(site);
}

std::optional<QString> PartyContactSummaryPanel::taxPinOf(const Json &data)
{
    const Json &ids = json::list(data, "identifications");
    for (const char *wanted : {"kra_pin", "tax_id"})
        for (const Json &id : ids) {
            if (!id.is_object() || json::text(id, "kind").toLower() != QLatin1String(wanted))
                continue;
            const QString value = trimmedText(id, "value");
            if (!value.isEmpty())
                return value;
        }
    return std::nullopt;
}

QList<Json> PartyContactSummaryPanel::contactPointsOf(const Json &data)
{
    QList<Json> points;
    for (const Json &point : json::list(data, "contact_points"))
        if (point.is_object())
            points.append(point);
    std::stable_sort(points.begin(), points.end(), [](const Json &a, const Json &b) {
        const auto primary = [](const Json &p) {
            const Json *flag = json::find(p, "is_primary");
            return flag && *flag == true;
        };
        return primary(a) && !primary(b);
    });
    return points;
}

std::optional<Json> PartyContactSummaryPanel::addressOf(const Json &data)
{
    const Json *first = nullptr;
    for (const Json &address : json::list(data, "addresses")) {
        if (!address.is_object())
            continue;
        const Json *flag = json::find(address, "is_primary");
        if (flag && *flag == true)
            return address;
        if (!first)
            first = &address;
    }
    if (first)
        return *first;
    return std::nullopt;
}

QString PartyContactSummaryPanel::kindLabel(const QString &kind)
{
    const QString lower = kind.toLower();
    if (const auto known = knownKind(lower))
        return known->label.text();
    QStringList parts = kind.split(QLatin1Char('_'));
    for (QString &part : parts)
        if (!part.isEmpty())
            part[0] = part[0].toUpper();
    return parts.join(QLatin1Char(' '));
}

void PartyContactSummaryPanel::copy(const QString &value)
{
    QApplication::clipboard()->setText(value);
    if (VandoSnackHost *host = VandoSnackHost::of(this))
        host->showMessage(SnackTone::info,
                          tr3(QStringLiteral("Copied "), QStringLiteral("Copié "), QStringLiteral("Imenakiliwa ")) + value);
}

void PartyContactSummaryPanel::openInParty()
{
    if (auto *router = AppServices::find<AppRouter>())
        router->push(organizationDetailRoute(*m_partyId));
}

void PartyContactSummaryPanel::addCopyRow(QVBoxLayout *layout, const QString &icon, const QString &label,
                                          const QString &value, const QString &subtitle, bool primary)
{
    auto *row = new QHBoxLayout;
    row->addWidget(iconLabel(icon), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *line = new QHBoxLayout;
    if (!label.isEmpty()) {
        auto *caption = new QLabel(label + QStringLiteral(": "));
        caption->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(erptone::hint().name()));
        line->addWidget(caption);
    }
    line->addWidget(selectable(value, 13), 1);
    if (primary) {
        auto *badge = new QLabel(tr3(QStringLiteral("PRIMARY"), QStringLiteral("PRINCIPAL"), QStringLiteral("MSINGI")));
        badge->setStyleSheet(QStringLiteral("background: #E8F5E9; color: #1B8B4B; font-size: 9px; font-weight: bold;"
                                            " border-radius: 4px; padding: 1px 4px;"));
        line->addWidget(badge);
    }
    texts->addLayout(line);
    if (!subtitle.isEmpty()) {
        auto *sub = new QLabel(subtitle);
        sub->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(erptone::hint().name()));
        texts->addWidget(sub);
    }
    row->addLayout(texts, 1);
    auto *copyButton = new QToolButton;
    copyButton->setObjectName(QStringLiteral("copy"));
    copyButton->setAutoRaise(true);
    copyButton->setIcon(VandoIcons::icon(QStringLiteral("content_copy"), kGrey, 16));
    copyButton->setToolTip(tr3(QStringLiteral("Copy"), QStringLiteral("Copier"), QStringLiteral("Nakili")));
    connect(copyButton, &QToolButton::clicked, this, [this, value] { copy(value); });
    row->addWidget(copyButton, 0, Qt::AlignTop);
    layout->addLayout(row);
}

void PartyContactSummaryPanel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && m_card)
        render();
    QWidget::changeEvent(event);
}

void PartyContactSummaryPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool narrow = m_frame->contentsRect().width() - 32 < 420;
    if (property("narrow").isValid() && property("narrow").toBool() == narrow)
        return;
    setProperty("narrow", narrow);
    render();
}

void PartyContactSummaryPanel::render()
{
    const bool hidden = m_partyId.value_or(QString()).isEmpty();
    setVisible(!hidden);
    while (QLayoutItem *item = m_card->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        else if (QLayout *l = item->layout()) {
            std::function<void(QLayout *)> sweep = [&sweep](QLayout *layout) {
                while (QLayoutItem *inner = layout->takeAt(0)) {
                    if (inner->widget())
                        inner->widget()->deleteLater();
                    else if (inner->layout())
                        sweep(inner->layout());
                    delete inner;
                }
            };
            sweep(l);
        }
        delete item;
    }
    if (hidden)
        return;

    // Header: icon, title and "Open in Party" (under the title when the card is narrow).
    const bool narrow = property("narrow").toBool();
    auto *head = new QBoxLayout(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(iconLabel(QStringLiteral("business"), QColor(0x5F, 0x63, 0xF2)));
    auto *title = new QLabel(m_title);
    title->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 600;"));
    titleRow->addWidget(title, 1);
    head->addLayout(titleRow, 1);
    auto *open = new QPushButton(VandoIcons::icon(QStringLiteral("open_in_new"), QColor(0x5F, 0x63, 0xF2), 16),
                                 tr3(QStringLiteral("Open in Party"), QStringLiteral("Ouvrir dans Partie"),
                                     QStringLiteral("Fungua katika Chama")));
    open->setObjectName(QStringLiteral("openInParty"));
    open->setFlat(true);
    connect(open, &QPushButton::clicked, this, &PartyContactSummaryPanel::openInParty);
    head->addWidget(open, 0, Qt::AlignLeft);
    m_card->addLayout(head);

    if (m_loading) {
        m_card->addWidget(new VandoSpinner(24, 3), 0, Qt::AlignLeft);
        return;
    }
    if (m_error) {
        auto *row = new QHBoxLayout;
        row->addWidget(iconLabel(QStringLiteral("error_outline"), QColor(0xD3, 0x2F, 0x2F)));
        auto *message = new QLabel(*m_error);
        message->setObjectName(QStringLiteral("panelError"));
        message->setWordWrap(true);
        message->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(erptone::error().name()));
        row->addWidget(message, 1);
        auto *retryButton = new QPushButton(tr3(QStringLiteral("Retry"), QStringLiteral("Réessayer"),
                                                QStringLiteral("Jaribu tena")));
        retryButton->setObjectName(QStringLiteral("retry"));
        connect(retryButton, &QPushButton::clicked, this, &PartyContactSummaryPanel::retry);
        row->addWidget(retryButton);
        m_card->addLayout(row);
        return;
    }
    if (!m_data) {
        auto *none = new QLabel(tr3(QStringLiteral("Party details not available."),
                                    QStringLiteral("Détails de la partie non disponibles."),
                                    QStringLiteral("Maelezo ya chama hayapatikani.")));
        none->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(erptone::hint().name()));
        m_card->addWidget(none);
        return;
    }
    const Json &data = *m_data;
    const QString name = nameOf(data);
    if (!name.isEmpty()) {
        auto *nameLabel = selectable(name, 16);
        nameLabel->setObjectName(QStringLiteral("partyName"));
        nameLabel->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600;"));
        m_card->addWidget(nameLabel);
    }
    if (const auto legal = legalNameOf(data); legal && *legal != name) {
        auto *legalLabel = selectable(tr3(QStringLiteral("Legal name: "), QStringLiteral("Nom legal : "),
                                          QStringLiteral("Jina la kisheria: "))
                                          + *legal,
                                      12);
        legalLabel->setObjectName(QStringLiteral("legalName"));
        legalLabel->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(erptone::hint().name()));
        m_card->addWidget(legalLabel);
    }
    const QList<Json> points = contactPointsOf(data);
    if (points.isEmpty()) {
        auto *none = new QLabel(tr3(QStringLiteral("No contact points on record."), QStringLiteral("Aucun contact enregistre."),
                                    QStringLiteral("Hakuna mawasiliano yaliyorekodiwa.")));
        none->setStyleSheet(QStringLiteral("color: %1; font-style: italic; font-size: 12px;").arg(erptone::hint().name()));
        m_card->addWidget(none);
    }
    for (const Json &point : points) {
        const QString kind = json::text(point, "kind");
        const auto known = knownKind(kind.toLower());
        QStringList sub{kindLabel(kind)};
        for (const char *key : {"usage", "label"}) {
            const QString value = trimmedText(point, key);
            if (!value.isEmpty())
                sub.append(value);
        }
        const Json *flag = json::find(point, "is_primary");
        addCopyRow(m_card, known ? known->icon : QStringLiteral("contact_mail"), QString(), json::text(point, "value"),
                   sub.join(QStringLiteral(" • ")), flag && *flag == true);
    }
    if (const auto site = websiteOf(data))
        addCopyRow(m_card, QStringLiteral("link"), tr3(QStringLiteral("Website"), QStringLiteral("Site web"), QStringLiteral("Tovuti")),
                   *site);
    if (const auto pin = taxPinOf(data))
        addCopyRow(m_card, QStringLiteral("badge"),
                   tr3(QStringLiteral("Tax PIN"), QStringLiteral("NIP fiscal"), QStringLiteral("Nambari ya Kodi")), *pin);
    if (const auto address = addressOf(data); address && !address->empty()) {
        auto *row = new QHBoxLayout;
        row->addWidget(iconLabel(QStringLiteral("location_on")), 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        const QString usage = trimmedText(*address, "usage");
        if (!usage.isEmpty()) {
            auto *usageLabel = new QLabel(usage.toUpper());
            usageLabel->setStyleSheet(QStringLiteral("color: %1; font-size: 10px; font-weight: bold;").arg(erptone::hint().name()));
            texts->addWidget(usageLabel);
        }
        QStringList parts;
        for (const char *key : {"line1", "line2", "line3", "city", "state_region", "postal_code", "country_code"}) {
            const QString part = trimmedText(*address, key);
            if (!part.isEmpty())
                parts.append(part);
        }
        auto *addressLabel = selectable(parts.join(QStringLiteral(", ")), 13);
        addressLabel->setObjectName(QStringLiteral("address"));
        texts->addWidget(addressLabel);
        row->addLayout(texts, 1);
        m_card->addLayout(row);
    }
}

ProjectContactsLink::ProjectContactsLink(std::optional<QString> organizationId, QString targetPath, QWidget *parent)
    : QWidget(parent), m_organizationId(std::move(organizationId)), m_targetPath(std::move(targetPath))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_button = new QPushButton(VandoIcons::icon(QStringLiteral("person_add"), QColor(0x5F, 0x63, 0xF2), 18), QString());
    m_button->setObjectName(QStringLiteral("addUsersToOrganization"));
    m_button->setFlat(true);
    layout->addWidget(m_button, 0, Qt::AlignLeft);
    connect(m_button, &QPushButton::clicked, this, &ProjectContactsLink::press);
    m_button->setText(tr3(QStringLiteral("Add users to organization"), QStringLiteral("Ajouter des utilisateurs à l'organisation"),
                          QStringLiteral("Ongeza watumiaji kwenye shirika")));
}

QString ProjectContactsLink::buildTarget(const QString &targetPath, const std::optional<QString> &organizationId,
                                         const QString &currentLocation)
{
    const auto component = [](const QString &text) {
        return QString::fromLatin1(QUrl::toPercentEncoding(text));
    };
    const QString org = organizationId.value_or(QString());
    const QString first = org.isEmpty() ? QStringLiteral("organization_id")
                                        : QStringLiteral("organization_id=") + component(org);
    return targetPath + QLatin1Char('?') + first + QStringLiteral("&return_to=") + component(currentLocation);
}

void ProjectContactsLink::press()
{
    auto *router = AppServices::find<AppRouter>();
    const QString location = router ? router->location() : QString();
    const QString target = buildTarget(m_targetPath, m_organizationId, location);
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *dialog = qobject_cast<QDialog *>(w)) {
            dialog->reject();
            break;
        }
    if (router)
        router->push(target);
}

void ProjectContactsLink::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && m_button)
        m_button->setText(tr3(QStringLiteral("Add users to organization"),
                              QStringLiteral("Ajouter des utilisateurs à l'organisation"),
                              QStringLiteral("Ongeza watumiaji kwenye shirika")));
    QWidget::changeEvent(event);
}

} // namespace vando
