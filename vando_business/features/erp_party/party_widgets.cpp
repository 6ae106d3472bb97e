#include "vando_business/features/erp_party/party_widgets.h"

#include "vando_business/features/erp_party/party_api.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_ui/src/kit/flow_layout.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vando::party::tabs {

namespace tab_text {
const Tr3 add{"Add", "Ajouter", "Ongeza"};
const Tr3 primary{"Primary", "Principal", "Msingi"};
const Tr3 ref{"Ref", "Réf", "Rejea"};
const Tr3 exp{"Exp", "Exp", "Mwisho"};
const Tr3 notes{"Notes", "Notes", "Maelezo"};
const Tr3 addresses{"Addresses", "Adresses", "Anwani"};
const Tr3 noAddresses{"No addresses", "Aucune adresse", "Hakuna anuani"};
const Tr3 noKyc{"No KYC record", "Aucun dossier KYC", "Hakuna rekodi ya KYC"};
const Tr3 addKyc{"Add KYC Record", "Ajouter un dossier KYC", "Ongeza Rekodi ya KYC"};
const Tr3 edit{"Edit", "Modifier", "Hariri"};
const Tr3 active{"Active", "Actif", "Hai"};
const Tr3 revoked{"Revoked", "Révoqué", "Imefutwa"};
} // namespace tab_text

namespace {

QLabel *tabGreyLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::hint().name()));
    return label;
}

QLabel *tabIconLabel(const QString &icon, const QString &color, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // The design's tone, kept clear of the theme's card.
    label->setPixmap(VandoIcons::pixmap(icon, size, erptone::on(QColor(color))));
    return label;
}

QToolButton *tabSmallButton(const QString &icon, const QString &color, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(VandoIcons::icon(icon, erptone::on(QColor(color)), 18));
    button->setAutoRaise(true);
    return button;
}

QPushButton *tabAddButton(const QString &name, QWidget *parent, const Tr3 &label = tab_text::add)
{
    auto *button = new QPushButton(label.text(), parent);
    button->setObjectName(name);
    button->setIcon(VandoIcons::icon(QStringLiteral("add"), erptone::on(QColor(0xFF1976D2)), 18));
    button->setFlat(true);
    return button;
}

QFrame *tabCard(QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("partyCard"));
    frame->setStyleSheet(QStringLiteral("QFrame#partyCard { border: 1px solid %1; border-radius: 10px; background: %2; }")
                             .arg(erptone::border().name(), VandoTheme::current().palette.card.name()));
    return frame;
}

QString tabJoin(const QStringList &parts, const QString &separator)
{
    QStringList kept;
    for (const QString &part : parts)
        if (!part.isEmpty())
            kept << part;
    return kept.join(separator);
}

} // namespace

FieldRow::FieldRow(const QString &label, const QString &value, int labelWidth, QWidget *parent)
    : QWidget(parent), m_labelWidth(labelWidth)
{
    m_label = tabGreyLabel(label, this);
    m_value = new QLabel(value, this);
    m_value->setTextFormat(Qt::PlainText);
    m_value->setWordWrap(true);
    m_value->setObjectName(QStringLiteral("fieldValue"));
    m_value->setStyleSheet(QStringLiteral("font-weight: 500;"));
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 2, 0, 2);
    arrange(false);
}

void FieldRow::arrange(bool stacked)
{
    m_stacked = stacked;
    m_grid->removeWidget(m_label);
    m_grid->removeWidget(m_value);
    if (stacked) {
        m_label->setFixedWidth(QWIDGETSIZE_MAX);
        m_label->setMinimumWidth(0);
        m_grid->addWidget(m_label, 0, 0);
        m_grid->addWidget(m_value, 1, 0);
    } else {
        m_label->setFixedWidth(m_labelWidth);
        m_grid->addWidget(m_label, 0, 0);
        m_grid->addWidget(m_value, 0, 1);
    }
}

void FieldRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool stacked = event->size().width() < 280;
    if (stacked != m_stacked)
        arrange(stacked);
}

FieldRow *row(const Tr3 &label, const Json &record, std::string_view key, QWidget *parent)
{
    const QString value = partyapi::textOf(record, key);
    if (value.isEmpty())
        return nullptr;
    auto *r = new FieldRow(label.text(), value, 130, parent);
    r->setObjectName(QStringLiteral("row_") + QString::fromLatin1(key.data(), int(key.size())));
    return r;
}

QWidget *statusChip(const QString &status, QWidget *parent, const QString &color)
{
    const QColor c(color.isEmpty() ? partyapi::statusColor(status) : color);
    auto *chip = new QLabel(status, parent);
    chip->setObjectName(QStringLiteral("statusChip"));
    chip->setTextFormat(Qt::PlainText);
    chip->setProperty("chipColor", c.name());
    // The theme's status chip of the tone: its text reads on its fill in either theme.
    const VandoTheme::ChipColors colors = VandoTheme::chipColors(c);
    chip->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 10px; padding: 2px 8px; font-size: 11px;")
                            .arg(colors.text.name(), erptone::css(colors.fill)));
    chip->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return chip;
}

QWidget *infoChip(const QString &icon, const QString &label, QWidget *parent)
{
    auto *chip = new QWidget(parent);
    auto *h = new QHBoxLayout(chip);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    h->addWidget(tabIconLabel(icon, QStringLiteral("#757575"), 14, chip));
    auto *text = tabGreyLabel(label, chip);
    text->setObjectName(QStringLiteral("infoChipText"));
    h->addWidget(text);
    chip->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return chip;
}

QWidget *section(const Tr3 &title, const QList<QWidget *> &rows, QWidget *parent, const Action &onAdd, const QString &addName)
{
    QFrame *box = tabCard(parent);
    auto *v = new QVBoxLayout(box);
    auto *head = new QHBoxLayout;
    auto *label = new QLabel(title.text(), box);
    label->setStyleSheet(QStringLiteral("font-weight: 700;"));
    head->addWidget(label, 1);
    if (onAdd) {
        QPushButton *add = tabAddButton(addName, box);
        QObject::connect(add, &QPushButton::clicked, box, [onAdd] { onAdd(); });
        head->addWidget(add);
    }
    v->addLayout(head);
    auto *line = new QFrame(box);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::border().name()));
    v->addWidget(line);
    for (QWidget *r : rows)
        if (r) {
            r->setParent(box);
            v->addWidget(r);
        }
    return box;
}

namespace {

// The chips and buttons at the end of a list row.
QWidget *rowTrailing(const ListRow &r, const QString &name, int index, QWidget *parent)
{
    auto *trailing = new QWidget(parent);
    trailing->setObjectName(QStringLiteral("rowTrailing"));
    auto *h = new QHBoxLayout(trailing);
    h->setContentsMargins(0, 0, 0, 0);
    if (r.primaryChip)
        h->addWidget(statusChip(tab_text::primary.text(), trailing, QStringLiteral("#1976D2")));
    if (r.verified)
        h->addWidget(tabIconLabel(QStringLiteral("verified"), QStringLiteral("#4CAF50"), 20, trailing));
    if (r.status)
        h->addWidget(statusChip(*r.status, trailing));
    if (r.onEdit) {
        QToolButton *edit = tabSmallButton(QStringLiteral("edit"), QStringLiteral("#616161"), name + QStringLiteral("Edit_") + QString::number(index), trailing);
        QObject::connect(edit, &QToolButton::clicked, trailing, [a = r.onEdit] { a(); });
        h->addWidget(edit);
    }
    if (r.onDelete) {
        QToolButton *del = tabSmallButton(QStringLiteral("delete"), QStringLiteral("#E53935"), name + QStringLiteral("Delete_") + QString::number(index), trailing);
        QObject::connect(del, &QToolButton::clicked, trailing, [a = r.onDelete] { a(); });
        h->addWidget(del);
    }
    return trailing;
}

QWidget *plainListRow(const ListRow &r, const QString &name, int index, QWidget *parent)
{
    auto *item = new QWidget(parent);
    auto *h = new QHBoxLayout(item);
    h->addWidget(tabIconLabel(r.icon, r.iconColor.isEmpty() ? QStringLiteral("#607D8B") : r.iconColor, 22, item));
    auto *texts = new QVBoxLayout;
    auto *first = new QLabel(r.first, item);
    first->setObjectName(QStringLiteral("rowFirst"));
    first->setTextFormat(Qt::PlainText);
    texts->addWidget(first);
    QLabel *second = tabGreyLabel(r.second, item);
    second->setObjectName(QStringLiteral("rowSecond"));
    texts->addWidget(second);
    h->addLayout(texts, 1);
    h->addWidget(rowTrailing(r, name, index, item));
    return item;
}

} // namespace

ContactPointRow::ContactPointRow(const ListRow &row, const QString &name, int index, QWidget *parent) : QWidget(parent)
{
    m_icon = tabIconLabel(row.icon, row.iconColor.isEmpty() ? QStringLiteral("#607D8B") : row.iconColor, 22, this);
    m_first = new QLabel(row.first, this);
    m_first->setObjectName(QStringLiteral("rowFirst"));
    m_first->setTextFormat(Qt::PlainText);
    m_first->setWordWrap(true);
    m_second = tabGreyLabel(row.second, this);
    m_second->setObjectName(QStringLiteral("rowSecond"));
    m_second->setWordWrap(true);
    m_trailing = rowTrailing(row, name, index, this);
    m_grid = new QGridLayout(this);
    arrange(false);
}

void ContactPointRow::arrange(bool stacked)
{
    m_stacked = stacked;
    for (QWidget *w : {static_cast<QWidget *>(m_icon), static_cast<QWidget *>(m_first), static_cast<QWidget *>(m_second), m_trailing})
        m_grid->removeWidget(w);
    // The grid keeps the stretch of columns it no longer uses; start from none.
    for (int c = 0; c < 3; ++c)
        m_grid->setColumnStretch(c, 0);
    if (stacked) {
        m_second->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(erptone::hint().name()));
        m_grid->addWidget(m_icon, 0, 0);
        m_grid->addWidget(m_first, 0, 1);
        m_grid->addWidget(m_second, 1, 0, 1, 2);
        m_grid->addWidget(m_trailing, 2, 0, 1, 2, Qt::AlignLeft);
        m_grid->setColumnStretch(1, 1);
    } else {
        m_second->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::hint().name()));
        m_grid->addWidget(m_icon, 0, 0, 2, 1);
        m_grid->addWidget(m_first, 0, 1);
        m_grid->addWidget(m_second, 1, 1);
        m_grid->addWidget(m_trailing, 0, 2, 2, 1);
        m_grid->setColumnStretch(1, 1);
    }
}

void ContactPointRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool stacked = event->size().width() < kListRowWidth;
    if (stacked != m_stacked)
        arrange(stacked);
}

PartyTabsHeader::PartyTabsHeader(QTabBar *strip, QScrollArea *scroll, QWidget *parent)
    : QWidget(parent), m_strip(strip), m_scroll(scroll)
{
    setObjectName(QStringLiteral("partyTabsHeader"));
    // Its smallest and largest extent are both the strip's own height.
    setFixedHeight(m_strip->sizeHint().height());
    m_strip->setParent(m_scroll->viewport());
    m_strip->setAutoFillBackground(true);
    QPalette palette = m_strip->palette();
    palette.setColor(QPalette::Window, VandoTheme::current().palette.scaffoldBackground);
    m_strip->setPalette(palette);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &PartyTabsHeader::place);
}

PartyTabsHeader::~PartyTabsHeader()
{
    // The strip lives on the viewport, which may outlive this header (or go first).
    delete m_strip.data();
}

void PartyTabsHeader::place()
{
    QWidget *viewport = m_scroll->viewport();
    if (!m_strip || !isVisible() || !viewport->isAncestorOf(this))
        return;
    const QPoint at = mapTo(viewport, QPoint(0, 0));
    m_pinned = at.y() < 0;
    m_strip->setGeometry(at.x(), std::max(0, at.y()), width(), height());
    m_strip->show();
    m_strip->raise();
}

void PartyTabsHeader::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    place();
}

void PartyTabsHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void PartyTabsHeader::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    place();
}

void PartyTabsHeader::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_strip)
        m_strip->hide();
}

QWidget *listTab(const QString &name, const QList<ListRow> &rows, const Tr3 &emptyText, QWidget *parent, const Action &onAdd)
{
    auto *tab = new QWidget(parent);
    tab->setObjectName(name + QStringLiteral("Tab"));
    auto *v = new QVBoxLayout(tab);
    if (onAdd) {
        auto *h = new QHBoxLayout;
        h->addStretch(1);
        QPushButton *add = tabAddButton(name + QStringLiteral("Add"), tab);
        QObject::connect(add, &QPushButton::clicked, tab, [onAdd] { onAdd(); });
        h->addWidget(add);
        v->addLayout(h);
    }
    if (rows.isEmpty()) {
        QLabel *empty = tabGreyLabel(emptyText.text(), tab);
        empty->setObjectName(name + QStringLiteral("Empty"));
        empty->setAlignment(Qt::AlignCenter);
        v->addWidget(empty, 1);
        return tab;
    }
    QFrame *box = tabCard(tab);
    auto *list = new QVBoxLayout(box);
    for (int i = 0; i < rows.size(); ++i) {
        const ListRow &r = rows[i];
        if (i > 0) {
            auto *line = new QFrame(box);
            line->setFrameShape(QFrame::HLine);
            line->setStyleSheet(QStringLiteral("color: %1; margin: 0 16px;").arg(erptone::border().name()));
            list->addWidget(line);
        }
        QWidget *item = r.contactLayout ? new ContactPointRow(r, name, i, box) : plainListRow(r, name, i, box);
        item->setObjectName(name + QStringLiteral("Row_") + QString::number(i));
        list->addWidget(item);
    }
    // The detail page scrolls as a whole, its tab strip pinned: the tab itself does not scroll.
    v->addWidget(box);
    v->addStretch(1);
    return tab;
}

ListRow contactRow(const Json &point, Action onEdit, Action onDelete)
{
    const QString kind = partyapi::textOf(point, "kind");
    return {.icon = partyapi::contactIcon(kind),
            .first = partyapi::textOf(point, "value"),
            .second = kind + QStringLiteral(" · ") + partyapi::textOf(point, "usage"),
            .primaryChip = partyapi::isTrue(point, "is_primary"),
            .contactLayout = true,
            .onEdit = std::move(onEdit),
            .onDelete = std::move(onDelete)};
}

QString identificationLine(const Json &identification)
{
    QStringList parts;
    for (const char *key : {"kind", "issuing_country"})
        if (const Json *v = json::find(identification, key); v && v->is_string())
            parts << json::textForm(*v).value_or(QString());
    if (const Json *v = json::find(identification, "expiry_date"); v && !v->is_null())
        parts << tab_text::exp.text() + QStringLiteral(": ") + json::textForm(*v).value_or(QString());
    return parts.join(QStringLiteral(" · "));
}

ListRow identificationRow(const Json &identification, Action onEdit, Action onDelete)
{
    return {.icon = QStringLiteral("badge"),
            .first = partyapi::textOf(identification, "value"),
            .second = identificationLine(identification),
            .verified = partyapi::isTrue(identification, "is_verified"),
            .onEdit = std::move(onEdit),
            .onDelete = std::move(onDelete)};
}

ListRow roleRow(const Json &role)
{
    QString ref = partyapi::textOf(role, "role_ref_id");
    if (!json::find(role, "role_ref_id") || json::find(role, "role_ref_id")->is_null())
        ref = QStringLiteral("n/a");
    return {.icon = QStringLiteral("link"),
            .first = partyapi::textOf(role, "kind"),
            .second = partyapi::textOf(role, "service_name") + QStringLiteral(" · ") + tab_text::ref.text() + QStringLiteral(": ") + ref,
            .status = partyapi::textOf(role, "status")};
}

ListRow bankAccountRow(const Json &account, Action onEdit, Action onDelete)
{
    return {.icon = QStringLiteral("account_balance"),
            .first = partyapi::textOf(account, "bank_name") + QStringLiteral(" — ") + partyapi::textOf(account, "account_number"),
            .second = partyapi::textOf(account, "account_name") + QStringLiteral(" · ") + partyapi::textOf(account, "currency")
                      + QStringLiteral(" · ") + partyapi::textOf(account, "account_type"),
            .primaryChip = partyapi::isTrue(account, "is_primary"),
            .onEdit = std::move(onEdit),
            .onDelete = std::move(onDelete)};
}

ListRow taxProfileRow(const Json &profile, Action onDelete)
{
    QString second = partyapi::textOf(profile, "jurisdiction");
    if (json::has(profile, "vat_status"))
        second += QStringLiteral(" · VAT: ") + partyapi::textOf(profile, "vat_status");
    return {.icon = QStringLiteral("receipt"),
            .first = partyapi::textOf(profile, "tax_type") + QStringLiteral(" — ") + partyapi::textOf(profile, "registration_no"),
            .second = second,
            .primaryChip = partyapi::isTrue(profile, "is_primary"),
            .onDelete = std::move(onDelete)};
}

QString addressLine(const Json &address)
{
    QStringList parts;
    for (const char *key : {"line1", "line2", "city", "state_region", "country_code"})
        parts << partyapi::textOf(address, key);
    return tabJoin(parts, QStringLiteral(", "));
}

namespace {

struct DetailRowSpec {
    Tr3 label;
    QString value;
};

// The Details tab of both kinds: the record's section, its notes, its addresses and its custom fields.
QWidget *detailsTab(const Tr3 &sectionTitle, const QList<DetailRowSpec> &rows, const QString &notes, const QList<Json> &addresses,
                    Action onAddAddress, IdAction onDeleteAddress, QWidget *customFieldsCard, QWidget *parent);

} // namespace

QWidget *orgDetailsTab(const Json &org, const QList<Json> &addresses, Action onAddAddress, IdAction onDeleteAddress,
                       QWidget *customFieldsCard, QWidget *parent)
{
    QList<DetailRowSpec> rows{
        {{"Legal Name", "Raison sociale", "Jina la kisheria"}, partyapi::textOf(org, "legal_name")},
        {{"Trading Name", "Nom commercial", "Jina la biashara"}, partyapi::textOf(org, "trading_name")},
        {{"Registration No", "N° d'enregistrement", "Nambari ya usajili"}, partyapi::textOf(org, "registration_no")},
        {{"Industry Code", "Code secteur", "Msimbo wa sekta"}, partyapi::textOf(org, "industry_code")},
        {{"Industry", "Secteur", "Sekta"}, partyapi::textOf(org, "industry_label")},
        {{"Website", "Site web", "Tovuti"}, partyapi::textOf(org, "website")},
        {{"Incorporation Date", "Date d'incorporation", "Tarehe ya usajili"}, partyapi::textOf(org, "incorporation_date")},
        {{"Incorporation Country", "Pays d'incorporation", "Nchi ya usajili"}, partyapi::textOf(org, "incorporation_country")},
        {{"Employee Count", "Nombre d'employés", "Idadi ya wafanyakazi"},
         json::has(org, "employee_count_range") ? partyapi::textOf(org, "employee_count_range") : partyapi::textOf(org, "employee_count")},
    };
    if (json::has(org, "annual_revenue"))
        rows << DetailRowSpec{{"Annual Revenue", "Revenu annuel", "Mapato ya mwaka"},
                              QString(partyapi::textOf(org, "annual_revenue") + QLatin1Char(' ') + partyapi::textOf(org, "revenue_currency")).trimmed()};
    if (json::has(org, "is_taxable"))
        rows << DetailRowSpec{{"Is Taxable", "Est imposable", "Inatozwa Kodi"},
                              (partyapi::isTrue(org, "is_taxable") ? Tr3{"Yes", "Oui", "Ndiyo"} : Tr3{"No", "Non", "Hapana"}).text()};
    return detailsTab({"Organization Info", "Informations sur l'organisation", "Taarifa za shirika"}, rows, partyapi::textOf(org, "notes"), addresses,
                      std::move(onAddAddress), std::move(onDeleteAddress), customFieldsCard, parent);
}

namespace {

QWidget *detailsTab(const Tr3 &sectionTitle, const QList<DetailRowSpec> &specs, const QString &notesText, const QList<Json> &addresses,
                    Action onAddAddress, IdAction onDeleteAddress, QWidget *customFieldsCard, QWidget *parent)
{
    auto *content = new QWidget(parent);
    content->setObjectName(QStringLiteral("detailsTab"));
    auto *v = new QVBoxLayout(content);
    QList<QWidget *> rows;
    for (const DetailRowSpec &spec : specs)
        if (!spec.value.isEmpty())
            rows << new FieldRow(spec.label.text(), spec.value, 130, content);
    v->addWidget(section(sectionTitle, rows, content));
    if (!notesText.isEmpty())
        v->addWidget(section(tab_text::notes, {new FieldRow(tab_text::notes.text(), notesText, 130, content)}, content));
    QList<QWidget *> addressRows;
    for (int i = 0; i < addresses.size(); ++i) {
        const Json &address = addresses[i];
        auto *item = new QWidget(content);
        item->setObjectName(QStringLiteral("addressRow_") + QString::number(i));
        auto *h = new QHBoxLayout(item);
        h->setContentsMargins(0, 4, 0, 4);
        auto *texts = new QVBoxLayout;
        auto *usage = new QLabel(partyapi::textOf(address, "usage"), item);
        usage->setStyleSheet(QStringLiteral("font-weight: 600;"));
        texts->addWidget(usage);
        QLabel *line = tabGreyLabel(addressLine(address), item);
        line->setObjectName(QStringLiteral("addressLine"));
        texts->addWidget(line);
        h->addLayout(texts, 1);
        QToolButton *del = tabSmallButton(QStringLiteral("delete"), QStringLiteral("#E53935"), QStringLiteral("addressDelete_") + QString::number(i), item);
        QObject::connect(del, &QToolButton::clicked, item, [onDeleteAddress, id = partyapi::textOf(address, "id")] { onDeleteAddress(id); });
        h->addWidget(del);
        addressRows << item;
    }
    if (addressRows.isEmpty())
        addressRows << tabGreyLabel(tab_text::noAddresses.text(), content);
    v->addWidget(section(tab_text::addresses, addressRows, content, onAddAddress, QStringLiteral("addAddress")));
    if (customFieldsCard) {
        customFieldsCard->setParent(content);
        v->addWidget(customFieldsCard);
    }
    v->addStretch(1);
    return content;
}

} // namespace

QWidget *personDetailsTab(const Json &person, const QList<Json> &addresses, Action onAddAddress, IdAction onDeleteAddress,
                          QWidget *customFieldsCard, QWidget *parent)
{
    auto *content = new QWidget(parent);
    content->setObjectName(QStringLiteral("detailsTab"));
    auto *v = new QVBoxLayout(content);
    const struct {
        Tr3 label;
        const char *key;
    } identity[] = {
        {{"Title", "Titre", "Kichwa"}, "title"},
        {{"First Name", "Prénom", "Jina la Kwanza"}, "first_name"},
        {{"Middle Name", "Deuxième prénom", "Jina la kati"}, "middle_name"},
        {{"Last Name", "Nom", "Jina la ukoo"}, "last_name"},
        {{"Suffix", "Suffixe", "Kiambishi"}, "suffix"},
        {{"Preferred Name", "Nom d'usage", "Jina Linalopendelewa"}, "preferred_name"},
        {{"Date of Birth", "Date de naissance", "Tarehe ya kuzaliwa"}, "date_of_birth"},
        {{"Gender", "Genre", "Jinsia"}, "gender"},
        {{"Marital Status", "État matrimonial", "Hali ya Ndoa"}, "marital_status"},
        {{"Nationality", "Nationalité", "Utaifa"}, "nationality"},
        {{"Place of Birth", "Lieu de naissance", "Mahali pa Kuzaliwa"}, "place_of_birth"},
    };
    QList<QWidget *> rows;
    for (const auto &item : identity)
        if (FieldRow *r = row(item.label, person, item.key, content))
            rows << r;
    v->addWidget(section({"Identity", "Identité", "Utambulisho"}, rows, content));
    if (FieldRow *notes = row(tab_text::notes, person, "notes", content))
        v->addWidget(section(tab_text::notes, {notes}, content));

    QList<QWidget *> addressRows;
    for (int i = 0; i < addresses.size(); ++i) {
        const Json &address = addresses[i];
        auto *item = new QWidget(content);
        item->setObjectName(QStringLiteral("addressRow_") + QString::number(i));
        auto *h = new QHBoxLayout(item);
        h->setContentsMargins(0, 4, 0, 4);
        auto *texts = new QVBoxLayout;
        auto *usage = new QLabel(partyapi::textOf(address, "usage"), item);
        usage->setStyleSheet(QStringLiteral("font-weight: 600;"));
        texts->addWidget(usage);
        QLabel *line = tabGreyLabel(addressLine(address), item);
        line->setObjectName(QStringLiteral("addressLine"));
        texts->addWidget(line);
        h->addLayout(texts, 1);
        QToolButton *del = tabSmallButton(QStringLiteral("delete"), QStringLiteral("#E53935"), QStringLiteral("addressDelete_") + QString::number(i), item);
        QObject::connect(del, &QToolButton::clicked, item, [onDeleteAddress, id = partyapi::textOf(address, "id")] { onDeleteAddress(id); });
        h->addWidget(del);
        addressRows << item;
    }
    if (addressRows.isEmpty())
        addressRows << tabGreyLabel(tab_text::noAddresses.text(), content);
    v->addWidget(section(tab_text::addresses, addressRows, content, onAddAddress, QStringLiteral("addAddress")));
    if (customFieldsCard) {
        customFieldsCard->setParent(content);
        v->addWidget(customFieldsCard);
    }
    v->addStretch(1);
    return content;
}

QWidget *kycTab(const std::optional<Json> &kyc, Action onUpsert, QWidget *parent)
{
    auto *tab = new QWidget(parent);
    tab->setObjectName(QStringLiteral("kycTab"));
    auto *v = new QVBoxLayout(tab);
    if (!kyc) {
        v->addStretch(1);
        QLabel *icon = tabIconLabel(QStringLiteral("shield"), QStringLiteral("#9E9E9E"), 40, tab);
        icon->setAlignment(Qt::AlignCenter);
        v->addWidget(icon);
        QLabel *text = tabGreyLabel(tab_text::noKyc.text(), tab);
        text->setAlignment(Qt::AlignCenter);
        v->addWidget(text);
        QPushButton *add = tabAddButton(QStringLiteral("kycUpsert"), tab, tab_text::addKyc);
        QObject::connect(add, &QPushButton::clicked, tab, [onUpsert] { onUpsert(); });
        v->addWidget(add, 0, Qt::AlignCenter);
        v->addStretch(1);
        return tab;
    }
    auto *head = new QHBoxLayout;
    head->addStretch(1);
    QPushButton *edit = tabAddButton(QStringLiteral("kycUpsert"), tab, tab_text::edit);
    edit->setIcon(VandoIcons::icon(QStringLiteral("edit"), erptone::on(QColor(0xFF1976D2)), 18));
    QObject::connect(edit, &QPushButton::clicked, tab, [onUpsert] { onUpsert(); });
    head->addWidget(edit);
    v->addLayout(head);
    QFrame *box = tabCard(tab);
    auto *bv = new QVBoxLayout(box);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(tabIconLabel(QStringLiteral("verified_user"), QStringLiteral("#1976D2"), 24, box));
    auto *titles = new QVBoxLayout;
    auto *title = new QLabel(QStringLiteral("KYC - ") + partyapi::textOf(*kyc, "level").toUpper(), box);
    title->setObjectName(QStringLiteral("kycTitle"));
    title->setStyleSheet(QStringLiteral("font-weight: 700;"));
    titles->addWidget(title);
    const QString status = partyapi::textOf(*kyc, "status");
    titles->addWidget(statusChip(status.toUpper(), box, partyapi::kycStatusColor(status)));
    titleRow->addLayout(titles, 1);
    bv->addLayout(titleRow);
    const struct {
        Tr3 label;
        const char *key;
    } rows[] = {{{"Score", "Score", "Alama"}, "score"},
                {{"Verified At", "Vérifié le", "Imethibitishwa"}, "verified_at"},
                {{"Expiry Date", "Date d'Expiration", "Tarehe ya Mwisho"}, "expiry_date"},
                {tab_text::notes, "notes"}};
    for (const auto &item : rows) {
        const QString value = partyapi::textOf(*kyc, item.key);
        if (!value.isEmpty())
            bv->addWidget(new FieldRow(item.label.text(), value, 120, box));
    }
    v->addWidget(box);
    v->addStretch(1);
    return tab;
}

QWidget *tagsClassificationsTab(const QList<Json> &tags, const QList<Json> &classes, const QList<Json> &consents,
                                Action onAddTag, IdAction onDeleteTag, Action onAddClass, IdAction onDeleteClass,
                                Action onAddConsent, QWidget *parent)
{
    auto *content = new QWidget(parent);
    content->setObjectName(QStringLiteral("tagsTab"));
    auto *v = new QVBoxLayout(content);
    auto header = [&](const Tr3 &title, const Action &onAdd, const QString &name) {
        auto *h = new QHBoxLayout;
        auto *label = new QLabel(title.text(), content);
        label->setStyleSheet(QStringLiteral("font-weight: 700;"));
        h->addWidget(label, 1);
        if (onAdd) {
            QPushButton *add = tabAddButton(name, content);
            QObject::connect(add, &QPushButton::clicked, content, [onAdd] { onAdd(); });
            h->addWidget(add);
        }
        v->addLayout(h);
    };
    header({"Tags", "Tags", "Lebo"}, onAddTag, QStringLiteral("addTag"));
    if (tags.isEmpty()) {
        v->addWidget(tabGreyLabel(Tr3{"No tags", "Aucun tag", "Hakuna lebo"}.text(), content));
    } else {
        auto *wrap = new QWidget(content);
        auto *flow = new FlowLayout(wrap, 6, 6);
        for (int i = 0; i < tags.size(); ++i) {
            auto *chip = new QFrame(wrap);
            chip->setObjectName(QStringLiteral("tagChip_") + QString::number(i));
            chip->setStyleSheet(QStringLiteral("QFrame { border: 1px solid %1; border-radius: 12px; }").arg(erptone::border().name()));
            auto *h = new QHBoxLayout(chip);
            h->setContentsMargins(6, 2, 2, 2);
            h->addWidget(tabIconLabel(QStringLiteral("label"), QStringLiteral("#757575"), 14, chip));
            h->addWidget(new QLabel(partyapi::textOf(tags[i], "tag"), chip));
            QToolButton *close = tabSmallButton(QStringLiteral("close"), QStringLiteral("#616161"), QStringLiteral("tagDelete_") + QString::number(i), chip);
            QObject::connect(close, &QToolButton::clicked, chip, [onDeleteTag, id = partyapi::textOf(tags[i], "id")] { onDeleteTag(id); });
            h->addWidget(close);
            flow->addWidget(chip);
        }
        v->addWidget(wrap);
    }
    header({"Classifications", "Classifications", "Uainishaji"}, onAddClass, QStringLiteral("addClassification"));
    if (classes.isEmpty())
        v->addWidget(tabGreyLabel(Tr3{"No classifications", "Aucune classification", "Hakuna uainishaji"}.text(), content));
    for (int i = 0; i < classes.size(); ++i) {
        const Json &c = classes[i];
        auto *item = new QWidget(content);
        auto *h = new QHBoxLayout(item);
        h->addWidget(tabIconLabel(QStringLiteral("category"), QStringLiteral("#607D8B"), 20, item));
        auto *texts = new QVBoxLayout;
        QString first = partyapi::textOf(c, "code");
        if (json::has(c, "label"))
            first += QStringLiteral(" — ") + partyapi::textOf(c, "label");
        auto *firstLabel = new QLabel(first, item);
        firstLabel->setObjectName(QStringLiteral("classFirst_") + QString::number(i));
        texts->addWidget(firstLabel);
        texts->addWidget(tabGreyLabel(partyapi::textOf(c, "kind"), item));
        h->addLayout(texts, 1);
        QToolButton *del = tabSmallButton(QStringLiteral("delete"), QStringLiteral("#E53935"), QStringLiteral("classDelete_") + QString::number(i), item);
        QObject::connect(del, &QToolButton::clicked, item, [onDeleteClass, id = partyapi::textOf(c, "id")] { onDeleteClass(id); });
        h->addWidget(del);
        v->addWidget(item);
    }
    header({"Consents", "Consentements", "Ridhaa"}, onAddConsent, QStringLiteral("addConsent"));
    if (consents.isEmpty())
        v->addWidget(tabGreyLabel(Tr3{"No consent records", "Aucun enregistrement de consentement", "Hakuna rekodi za ridhaa"}.text(), content));
    for (const Json &c : consents) {
        const bool active = partyapi::isTrue(c, "is_active");
        auto *item = new QWidget(content);
        auto *h = new QHBoxLayout(item);
        h->addWidget(tabIconLabel(active ? QStringLiteral("check_circle") : QStringLiteral("cancel"),
                               active ? QStringLiteral("#4CAF50") : QStringLiteral("#F44336"), 20, item));
        auto *texts = new QVBoxLayout;
        texts->addWidget(new QLabel(partyapi::textOf(c, "consent_type") + QStringLiteral(" · ") + partyapi::textOf(c, "channel"), item));
        texts->addWidget(tabGreyLabel((active ? tab_text::active : tab_text::revoked).text(), item));
        h->addLayout(texts, 1);
        v->addWidget(item);
    }
    v->addStretch(1);
    return content;
}

} // namespace vando::party::tabs
