#include "vando_business/features/erp_party/persons_pages.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/features/erp_party/import_from_auth_dialog.h"
#include "vando_business/features/erp_party/party_api.h"
#include "vando_business/features/erp_party/party_dialogs.h"
#include "vando_business/features/erp_party/party_widgets.h"
#include "vando_business/shared/custom_fields/custom_fields_detail_card.h"
#include "vando_business/shared/custom_fields/custom_fields_section.h"
#include "vando_business/shared/documents/confirm_dialog.h"
#include "vando_business/shared/erp/erp_bulk_import.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/pickers/country_picker_field.h"
#include "vando_business/shared/pickers/phone_field.h"
#include "vando_business/shared/pickers/text_controller.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/services/app_services.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QCoro/QCoroSignal>

namespace vando::party {

namespace person_text {
const Tr3 persons{"Persons", "Personnes", "Watu"};
const Tr3 masterData{"Master Data", "Données maîtres", "Data Kuu"};
const Tr3 search{"Search name, email, phone…", "Rechercher nom, email, tél…", "Tafuta jina, barua pepe, simu…"};
const Tr3 addPerson{"Add Person", "Ajouter une personne", "Ongeza Mtu"};
const Tr3 importFromAuth{"Import from Auth", "Importer depuis Auth", "Leta kutoka Auth"};
const Tr3 noPersons{"No persons yet", "Aucune personne pour le moment", "Bado hakuna watu"};
const Tr3 addFirst{"Add the first person", "Ajouter la première personne", "Ongeza mtu wa kwanza"};
const Tr3 loadMore{"Load More", "Charger plus", "Pakia Zaidi"};
const Tr3 failedToLoad{"Failed to load persons", "Échec du chargement des personnes", "Imeshindikana kupakia watu"};
const Tr3 newPerson{"New Person", "Nouvelle personne", "Mtu mpya"};
const Tr3 editPerson{"Edit Person", "Modifier la personne", "Hariri mtu"};
const Tr3 newCrumb{"New", "Nouveau", "Mpya"};
const Tr3 edit{"Edit", "Modifier", "Hariri"};
const Tr3 back{"Back", "Retour", "Rudi"};
const Tr3 name{"Name", "Nom", "Jina"};
const Tr3 personal{"Personal Details", "Détails personnels", "Maelezo Binafsi"};
const Tr3 dob{"Date of Birth", "Date de naissance", "Tarehe ya kuzaliwa"};
const Tr3 selectDate{"Select date", "Sélectionner une date", "Chagua tarehe"};
const Tr3 gender{"Gender", "Genre", "Jinsia"};
const Tr3 marital{"Marital Status", "État Civil", "Hali ya Ndoa"};
const Tr3 nationality{"Nationality", "Nationalité", "Utaifa"};
const Tr3 contact{"Contact", "Contact", "Mawasiliano"};
const Tr3 email{"Email", "E-mail", "Barua pepe"};
const Tr3 phone{"Phone", "Téléphone", "Simu"};
const Tr3 notes{"Notes", "Notes", "Maelezo"};
const Tr3 cancel{"Cancel", "Annuler", "Ghairi"};
const Tr3 createPerson{"Create Person", "Créer une personne", "Unda Mtu"};
const Tr3 saveChanges{"Save Changes", "Enregistrer les modifications", "Hifadhi Mabadiliko"};
const Tr3 namesRequired{"First name and last name are required", "Le prénom et le nom sont requis",
                        "Jina la kwanza na la mwisho zinahitajika"};
const Tr3 createError{"Error: ", "Erreur : ", "Kosa: "};
const Tr3 editError{"Error: ", "Erreur : ", "Hitilafu: "};
const Tr3 failedToCreate{"Failed to create", "Échec de la création", "Imeshindikana kuunda"};
const Tr3 failedToLoadPerson{"Failed to load person", "Échec du chargement de la personne", "Imeshindikana kupakia mtu"};
const Tr3 personDetail{"Person Detail", "Détail de la personne", "Maelezo ya mtu"};
const Tr3 personNotFound{"Person not found", "Personne introuvable", "Mtu hajapatikana"};
const Tr3 partyId{"Party ID", "ID Party", "Kitambulisho cha Party"};
const Tr3 confirmDelete{"Confirm Delete", "Confirmer la suppression", "Thibitisha Kufuta"};
const Tr3 deleteText{"Delete", "Supprimer", "Futa"};
} // namespace person_text

namespace {

const QStringList kGenders{"unspecified", "male", "female", "other"};
const QList<Tr3> kGenderLabels{{"Unspecified", "Non Spécifié", "Haijainishwa"},
                               {"Male", "Homme", "Mume"},
                               {"Female", "Femme", "Mke"},
                               {"Other", "Autre", "Nyingine"}};
const QStringList kMarital{"unspecified", "single", "married", "divorced", "widowed", "separated"};
const QList<Tr3> kMaritalLabels{{"Unspecified", "Non Spécifié", "Haijainishwa"}, {"Single", "Célibataire", "Sio ndoa"},
                                {"Married", "Marié(e)", "Ameolewa"},         {"Divorced", "Divorcé(e)", "Talaka"},
                                {"Widowed", "Veuf(ve)", "Mjane"},            {"Separated", "Séparé(e)", "Ametengana"}};

// A clickable row of the persons list.
class PersonTile : public QFrame {
public:
    PersonTile(std::function<void()> onClick, QWidget *parent) : QFrame(parent), m_onClick(std::move(onClick))
    {
        if (m_onClick)
            setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QFrame::mouseReleaseEvent(event);
        if (m_onClick && rect().contains(event->position().toPoint()))
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

QWidget *partyCentred(QWidget *inner, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *v = new QVBoxLayout(box);
    v->addStretch(1);
    v->addWidget(inner, 0, Qt::AlignCenter);
    v->addStretch(1);
    return box;
}

QLabel *partyAvatar(const QString &name, QWidget *parent, int size = 36)
{
    auto *label = new QLabel(name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper(), parent);
    label->setObjectName(QStringLiteral("avatar"));
    label->setAlignment(Qt::AlignCenter);
    label->setFixedSize(size, size);
    const VandoTheme::ChipColors blue = VandoTheme::chipColors(QColor(0xFF1565C0));
    label->setStyleSheet(QStringLiteral("background: %2; color: %3; border-radius: %1px; font-weight: 700;")
                             .arg(size / 2)
                             .arg(erptone::css(blue.fill), blue.text.name()));
    return label;
}

void partySwap(QVBoxLayout *layout, QWidget *&current, QWidget *next)
{
    if (current) {
        current->hide();
        current->deleteLater();
    }
    current = next;
    layout->addWidget(next, 1);
}

QString partyFailure(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ConnectionFailure &failure) {
        return failure.message();
    } catch (const std::exception &other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
    }
    return QString();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Form columns

PartyFormFields::PartyFormFields(QList<QWidget *> fields, int maxColumns, QWidget *parent)
    : QWidget(parent), m_fields(std::move(fields)), m_maxColumns(maxColumns)
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    for (QWidget *field : m_fields)
        field->setParent(this);
    arrange(columnsFor(680, maxColumns));
}

int PartyFormFields::columnsFor(int width, int maxColumns)
{
    if (maxColumns == 3)
        return width >= 600 ? 3 : width >= 400 ? 2 : 1;
    return width >= 440 ? 2 : 1;
}

void PartyFormFields::arrange(int columns)
{
    if (columns == m_columns)
        return;
    m_columns = columns;
    auto *grid = static_cast<QGridLayout *>(layout());
    for (QWidget *field : m_fields)
        grid->removeWidget(field);
    for (int i = 0; i < m_fields.size(); ++i)
        grid->addWidget(m_fields[i], i / columns, i % columns);
    for (int c = 0; c < 3; ++c)
        grid->setColumnStretch(c, c < columns ? 1 : 0);
}

void PartyFormFields::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange(columnsFor(event->size().width(), m_maxColumns));
}


// ---------------------------------------------------------------------------------------------
// Register lists

PartyListConfig personsListConfig()
{
    return {.collection = "persons",
            .objectPrefix = "persons",
            .title = person_text::persons,
            .searchHint = person_text::search,
            .addLabel = person_text::addPerson,
            .emptyText = person_text::noPersons,
            .addFirstText = person_text::addFirst,
            .failedText = person_text::failedToLoad,
            .emptyIcon = "people",
            .importActions = true,
            .tile = [](const Json &row) {
                QStringList contact;
                for (const char *key : {"email_primary", "phone_primary"})
                    if (const QString value = partyapi::textOf(row, key); !value.isEmpty())
                        contact << value;
                const QString name = partyapi::personName(row);
                return PartyTileText{name, contact.join(QStringLiteral(" · ")), name};
            }};
}

PartyListConfig organizationsListConfig()
{
    return {.collection = "organizations",
            .objectPrefix = "organizations",
            .title = {"Organizations", "Organisations", "Mashirika"},
            .searchHint = {"Search name, reg no…", "Rechercher nom, n° enreg…", "Tafuta jina, nambari ya usajili…"},
            .addLabel = {"Add Organization", "Ajouter une organisation", "Ongeza Shirika"},
            .emptyText = {"No organizations yet", "Aucune organisation pour le moment", "Bado hakuna mashirika"},
            .addFirstText = {"Add the first organization", "Ajouter la première organisation", "Ongeza shirika la kwanza"},
            .failedText = {"Failed to load organizations", "Échec du chargement des organisations", "Imeshindikana kupakia mashirika"},
            .emptyIcon = "business",
            .avatarIcon = "business",
            .fallBackToId = false,
            .opensOnTop = true,
            .tile = [](const Json &row) {
                const Json *legal = json::find(row, "legal_name");
                const QString name = legal && !legal->is_null() ? partyapi::textOf(row, "legal_name") : partyapi::textOf(row, "trading_name");
                QStringList parts;
                for (const char *key : {"industry", "registration_no"})
                    if (const QString value = partyapi::textOf(row, key); !value.isEmpty())
                        parts << value;
                return PartyTileText{name, parts.join(QStringLiteral(" · ")), {}};
            }};
}

QString committeeTypeLabel(const QString &type)
{
    static const QHash<QString, Tr3> labels{
        {"board_committee", {"Board Committee", "Comité du conseil", "Kamati ya Bodi"}},
        {"executive_committee", {"Executive Committee", "Comité exécutif", "Kamati ya Utendaji"}},
        {"management_committee", {"Management Committee", "Comité de gestion", "Kamati ya Usimamizi"}},
        {"ad_hoc_committee", {"Ad Hoc Committee", "Comité ad hoc", "Kamati ya muda"}},
        {"steering_committee", {"Steering Committee", "Comité de pilotage", "Kamati ya Uelekezi"}},
        {"subcommittee", {"Subcommittee", "Sous-comité", "Kamati ndogo"}},
        {"working_group", {"Working Group", "Groupe de travail", "Kikundi Kazi"}},
    };
    return labels.value(type, Tr3{"Committee", "Comité", "Kamati"}).text();
}

PartyListConfig committeesListConfig()
{
    return {.collection = "committees",
            .objectPrefix = "committees",
            .title = {"Committees", "Comités", "Kamati"},
            .searchHint = {"Search committees...", "Rechercher des comités...", "Tafuta kamati..."},
            .addLabel = {"Add Committee", "Ajouter un comité", "Ongeza Kamati"},
            .emptyText = {"No committees yet", "Aucun comité pour l'instant", "Bado hakuna kamati"},
            .addFirstText = {"Add first committee", "Ajouter le premier comité", "Ongeza kamati ya kwanza"},
            .failedText = {"Failed to load committees", "Échec du chargement des comités", "Imeshindwa kupakia kamati"},
            .emptyIcon = "groups",
            .avatarIcon = "groups",
            .tile = [](const Json &row) {
                QString name = partyapi::textOf(row, "name");
                if (name.isEmpty())
                    name = partyapi::textOf(row, "display_name");
                QStringList parts{committeeTypeLabel(partyapi::textOf(row, "committee_type"))};
                if (const QString code = partyapi::textOf(row, "code"); !code.isEmpty())
                    parts << code;
                return PartyTileText{name, parts.join(QStringLiteral(" · ")), {}};
            }};
}
// ---------------------------------------------------------------------------------------------
// Persons list

PartyListPage::PartyListPage(PartyListConfig config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)), m_api(&ApiClient::instance()),
      m_customValues(std::make_shared<CustomFieldListValues>(m_config.collection))
{
    setObjectName(m_config.objectPrefix + QStringLiteral("ListPage"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(24, 24, 24, 24);
    m_layout->setSpacing(16);
    m_search = new QLineEdit(this);
    m_search->setObjectName(m_config.objectPrefix + QStringLiteral("Search"));
    m_search->setFixedWidth(220);
    m_search->setPlaceholderText(m_config.searchHint.text());
    m_search->addAction(VandoIcons::icon(QStringLiteral("search"), erptone::hint(), 18), QLineEdit::LeadingPosition);
    connect(m_search, &QLineEdit::textChanged, this, [this] { onSearch(); });
    connect(m_search, &QLineEdit::cursorPositionChanged, this, [this] { onSearch(); });
    auto *add = new QPushButton(m_config.addLabel.text(), this);
    add->setObjectName(m_config.objectPrefix + QStringLiteral("Add"));
    connect(add, &QPushButton::clicked, this, [this] { createRecord(); });
    QList<QWidget *> actions{m_search, add};
    if (m_config.importActions) {
        QPointer<PartyListPage> self(this);
        auto *bulk = new ErpBulkImportButton(ErpBulkImportOptions{.module = QStringLiteral("party"),
                                                                  .resource = m_config.collection,
                                                                  .title = m_config.title,
                                                                  .onDone = [self] {
                                                                      if (self)
                                                                          self->resetAndReload();
                                                                  },
                                                                  .conflictModes = {QStringLiteral("skip"), QStringLiteral("error")}},
                                             this);
        bulk->setObjectName(m_config.objectPrefix + QStringLiteral("BulkImport"));
        auto *import = new QPushButton(person_text::importFromAuth.text(), this);
        import->setObjectName(m_config.objectPrefix + QStringLiteral("ImportFromAuth"));
        connect(import, &QPushButton::clicked, this, [this] { importFromAuth(); });
        actions << bulk << import;
    }
    m_header = buildVandoPageHeader(m_config.title.text(), actions, QStringList{person_text::masterData.text(), m_config.title.text()}, std::nullopt, this);
    m_layout->addWidget(m_header);
    render();
    load(false);
}

void PartyListPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && m_search) {
        m_search->setPlaceholderText(m_config.searchHint.text());
        render();
    }
}

void PartyListPage::onSearch()
{
    // Every change schedules its own check; a check reloads only when the text differs from the
    // last one searched, so typing and deleting within the delay reloads nothing.
    QTimer::singleShot(400, this, [this] {
        const QString text = m_search->text();
        if (text == m_lastSearch.value_or(QString()))
            return;
        m_lastSearch = text;
        resetAndReload();
    });
}

void PartyListPage::resetAndReload()
{
    m_page = 1;
    m_rows.clear();
    ++m_epoch;
    render();
    load(false);
}

void PartyListPage::nextPage()
{
    if (!m_hasMore || m_loading)
        return;
    ++m_page;
    load(true);
}

QCoro::Task<> PartyListPage::load(bool append)
{
    QPointer<PartyListPage> self(this);
    const quint64 epoch = m_epoch;
    m_loading = true;
    render();
    QueryParams query{{QStringLiteral("page"), QString::number(m_page)}, {QStringLiteral("limit"), QStringLiteral("25")}};
    if (const QString q = m_search->text().trimmed(); !q.isEmpty())
        query.append({QStringLiteral("q"), q});
    std::optional<ApiResponse> response;
    std::optional<QString> failure;
    try {
        const QString path = QStringLiteral("/party/") + m_config.collection;
        response = co_await m_api->get(path, query);
    } catch (...) {
        failure = partyFailure(std::current_exception());
    }
    // An answer for a list that a reset has replaced must not be appended to the new one.
    if (!self || epoch != m_epoch)
        co_return;
    if (!response || !response->isSuccess()) {
        m_loading = false;
        m_error = failure ? *failure : m_config.failedText.text();
        render();
        Q_EMIT loadFinished();
        co_return;
    }
    const QList<Json> rows = partyapi::listRows(response->body());
    if (!append)
        m_customValues->clear();
    QStringList ids;
    for (const Json &row : rows)
        ids << partyapi::rowId(row, m_config.fallBackToId);
    // The rows show at once; their custom values follow when they arrive.
    loadCustomValues(m_customValues, ids);
    m_error.reset();
    m_loading = false;
    m_hasMore = rows.size() >= 25;
    if (append)
        m_rows += rows;
    else
        m_rows = rows;
    render();
    Q_EMIT loadFinished();
}

QCoro::Task<> PartyListPage::loadCustomValues(std::shared_ptr<CustomFieldListValues> values, QStringList ids)
{
    QPointer<PartyListPage> self(this);
    bool fetched = false;
    try {
        fetched = co_await values->load(ids);
    } catch (...) {
        // Best effort: rows without their values simply have no second line.
    }
    if (self && fetched)
        self->render();
}

std::optional<QString> PartyListPage::customSummary(const QString &id) const
{
    return m_customValues->summary(id);
}

QWidget *PartyListPage::buildTile(const Json &row, int index, QWidget *parent)
{
    const QString id = partyapi::rowId(row, m_config.fallBackToId);
    const PartyTileText text = m_config.tile(row);
    auto *tile = new PersonTile(id.isEmpty() ? std::function<void()>() : [this, id] { openRecord(id); }, parent);
    tile->setObjectName(m_config.objectPrefix + QStringLiteral("Tile_") + QString::number(index));
    auto *h = new QHBoxLayout(tile);
    if (m_config.avatarIcon.isEmpty()) {
        h->addWidget(partyAvatar(text.avatarText, tile));
    } else {
        QLabel *mark = partyAvatar(QStringLiteral(" "), tile);
        mark->setText(QString());
        mark->setPixmap(VandoIcons::pixmap(m_config.avatarIcon, 20, erptone::on(QColor(0xFF1565C0))));
        h->addWidget(mark);
    }
    auto *texts = new QVBoxLayout;
    auto *title = new QLabel(text.title.isEmpty() ? id : text.title, tile);
    title->setObjectName(QStringLiteral("tileTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(QStringLiteral("font-weight: 600;"));
    texts->addWidget(title);
    QStringList lines;
    if (!text.subtitle.isEmpty())
        lines << text.subtitle;
    if (const std::optional<QString> summary = id.isEmpty() ? std::nullopt : m_customValues->summary(id); summary && !summary->isEmpty())
        lines << *summary;
    auto *subtitle = new QLabel(lines.join(QLatin1Char('\n')), tile);
    subtitle->setObjectName(QStringLiteral("tileSubtitle"));
    subtitle->setTextFormat(Qt::PlainText);
    subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::hint().name()));
    subtitle->setVisible(!lines.isEmpty());
    texts->addWidget(subtitle);
    h->addLayout(texts, 1);
    h->addWidget(tabs::statusChip(partyapi::textOf(row, "status"), tile));
    return tile;
}

void PartyListPage::render()
{
    auto *body = new QWidget(this);
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    if (m_loading && m_rows.isEmpty()) {
        auto *spinner = new VandoSpinner(36, 4, body);
        spinner->setObjectName(m_config.objectPrefix + QStringLiteral("Spinner"));
        v->addWidget(partyCentred(spinner, body), 1);
    } else if (m_error) {
        auto *error = new QLabel(*m_error, body);
        error->setObjectName(m_config.objectPrefix + QStringLiteral("Error"));
        error->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::error().name()));
        v->addWidget(partyCentred(error, body), 1);
    } else if (!m_rows.isEmpty()) {
        auto *scroll = new QScrollArea(body);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto *panel = new QFrame(scroll);
        panel->setObjectName(m_config.objectPrefix + QStringLiteral("Panel"));
        panel->setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px solid %2; border-radius: 10px; }").arg(panel->objectName(), erptone::border().name()));
        auto *list = new QVBoxLayout(panel);
        for (int i = 0; i < m_rows.size(); ++i) {
            if (i > 0) {
                auto *line = new QFrame(panel);
                line->setFrameShape(QFrame::HLine);
                line->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::border().name()));
                list->addWidget(line);
            }
            list->addWidget(buildTile(m_rows[i], i, panel));
        }
        auto *holder = new QWidget(scroll);
        auto *hv = new QVBoxLayout(holder);
        hv->setContentsMargins(0, 0, 0, 0);
        hv->addWidget(panel);
        hv->addStretch(1);
        scroll->setWidget(holder);
        v->addWidget(scroll, 1);
    } else {
        auto *empty = new QWidget(body);
        empty->setObjectName(m_config.objectPrefix + QStringLiteral("Empty"));
        auto *ev = new QVBoxLayout(empty);
        auto *icon = new QLabel(empty);
        icon->setPixmap(VandoIcons::pixmap(m_config.emptyIcon, 48, erptone::hint()));
        ev->addWidget(icon, 0, Qt::AlignCenter);
        ev->addWidget(new QLabel(m_config.emptyText.text(), empty), 0, Qt::AlignCenter);
        auto *first = new QPushButton(m_config.addFirstText.text(), empty);
        first->setObjectName(m_config.objectPrefix + QStringLiteral("AddFirst"));
        connect(first, &QPushButton::clicked, this, [this] { createRecord(); });
        ev->addWidget(first, 0, Qt::AlignCenter);
        v->addWidget(partyCentred(empty, body), 1);
    }
    if (!m_rows.isEmpty() && m_hasMore) {
        if (m_loading) {
            v->addWidget(new VandoSpinner(24, 3, body), 0, Qt::AlignCenter);
        } else {
            auto *more = new QPushButton(person_text::loadMore.text(), body);
            more->setObjectName(m_config.objectPrefix + QStringLiteral("LoadMore"));
            connect(more, &QPushButton::clicked, this, [this] { nextPage(); });
            v->addWidget(more, 0, Qt::AlignCenter);
        }
    }
    partySwap(m_layout, m_body, body);
}

QCoro::Task<> PartyListPage::createRecord()
{
    QPointer<PartyListPage> self(this);
    AppRouter *router = AppServices::find<AppRouter>();
    if (!router)
        co_return;
    const QString location = QStringLiteral("/party/") + m_config.collection + QStringLiteral("/add");
    const QVariant result = co_await router->push(location);
    if (self && result.toBool())
        self->resetAndReload();
}

QCoro::Task<> PartyListPage::importFromAuth()
{
    QPointer<PartyListPage> self(this);
    co_await ImportFromAuthDialog::run(this, [self] {
        if (self)
            self->resetAndReload();
    });
}

QCoro::Task<> PartyListPage::openRecord(QString id)
{
    AppRouter *router = AppServices::find<AppRouter>();
    if (id.isEmpty() || !router)
        co_return;
    const QString location = partyapi::route(m_config.collection, id);
    if (!m_config.opensOnTop) {
        router->go(location);
        co_return;
    }
    co_await router->push(location);
}

// ---------------------------------------------------------------------------------------------
// Create and edit forms

PersonFormPage::PersonFormPage(std::optional<QString> personId, QWidget *parent)
    : QWidget(parent), m_api(&ApiClient::instance()), m_id(std::move(personId))
{
    setObjectName(m_id ? QStringLiteral("personEditPage") : QStringLiteral("personCreatePage"));
    m_phone = new TextController(this);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(24, 24, 24, 24);
    if (m_id) {
        m_loading = true;
        render();
        load();
    } else {
        render();
    }
}

void PersonFormPage::setDateOfBirth(const QDate &date)
{
    m_dob = date;
    if (m_dobButton)
        m_dobButton->setText(date.toString(QStringLiteral("yyyy-MM-dd")));
}

void PersonFormPage::setNationality(const std::optional<QString> &name)
{
    m_nationality = name;
}

QCoro::Task<> PersonFormPage::pickDob()
{
    QPointer<PersonFormPage> self(this);
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("dobPicker"));
    auto *v = new QVBoxLayout(dialog);
    auto *calendar = new QCalendarWidget(dialog);
    calendar->setMinimumDate(QDate(1900, 1, 1));
    calendar->setMaximumDate(QDate::currentDate());
    calendar->setSelectedDate(m_dob.value_or(QDate(1990, 1, 1)));
    v->addWidget(calendar);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    v->addWidget(buttons);
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    const QDate picked = calendar->selectedDate();
    dialog->deleteLater();
    if (self && result == QDialog::Accepted)
        self->setDateOfBirth(picked);
}

QWidget *PersonFormPage::buildForm(QWidget *parent)
{
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("personFormCard"));
    card->setMaximumWidth(m_id ? 720 : 680);
    auto *v = new QVBoxLayout(card);
    auto sectionTitle = [&](const Tr3 &text) {
        auto *label = new QLabel(text.text(), card);
        label->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px;"));
        v->addWidget(label);
    };
    auto field = [&](const char *key, const Tr3 &label) {
        auto *box = new QWidget(card);
        auto *bv = new QVBoxLayout(box);
        bv->setContentsMargins(0, 0, 0, 0);
        bv->addWidget(new QLabel(label.text(), box));
        auto *edit = new QLineEdit(partyapi::textOf(m_person, key), box);
        edit->setObjectName(QStringLiteral("person_") + QString::fromLatin1(key));
        bv->addWidget(edit);
        m_edits.insert(QString::fromLatin1(key), edit);
        return box;
    };
    auto labelled = [&](const Tr3 &label, QWidget *input) {
        auto *box = new QWidget(card);
        auto *bv = new QVBoxLayout(box);
        bv->setContentsMargins(0, 0, 0, 0);
        bv->addWidget(new QLabel(label.text(), box));
        input->setParent(box);
        bv->addWidget(input);
        return box;
    };
    auto choice = [&](const char *name, const QStringList &values, const QList<Tr3> &labels, QString *target) {
        auto *box = new QComboBox(card);
        box->setObjectName(QString::fromLatin1(name));
        for (int i = 0; i < values.size(); ++i)
            box->addItem(labels[i].text(), values[i]);
        box->setCurrentIndex(std::max(0, int(values.indexOf(*target))));
        connect(box, &QComboBox::activated, this, [box, target](int index) { *target = box->itemData(index).toString(); });
        return box;
    };

    m_edits.clear();
    sectionTitle(person_text::name);
    v->addWidget(new PartyFormFields({field("title", {"Title", "Titre", "Kichwa"}),
                                      field("first_name", {"First Name *", "Prénom *", "Jina la kwanza *"}),
                                      field("middle_name", {"Middle Name", "Deuxième prénom", "Jina la kati"})},
                                     3, card));
    v->addWidget(new PartyFormFields({field("last_name", {"Last Name *", "Nom *", "Jina la Ukoo *"}),
                                      field("suffix", {"Suffix", "Suffixe", "Kiambishi"}),
                                      field("preferred_name", {"Preferred Name", "Nom d'usage", "Jina Linalopendelewa"})},
                                     3, card));
    sectionTitle(person_text::personal);
    m_dobButton = new QPushButton(m_dob ? m_dob->toString(QStringLiteral("yyyy-MM-dd")) : person_text::selectDate.text(), card);
    m_dobButton->setObjectName(QStringLiteral("person_date_of_birth"));
    connect(m_dobButton, &QPushButton::clicked, this, [this] { pickDob(); });
    v->addWidget(new PartyFormFields({labelled(person_text::dob, m_dobButton),
                                      labelled(person_text::gender, choice("person_gender", kGenders, kGenderLabels, &m_gender)),
                                      labelled(person_text::marital, choice("person_marital_status", kMarital, kMaritalLabels, &m_marital))},
                                     3, card));
    CountryPickerConfig country;
    country.value = m_nationality;
    country.label = person_text::nationality.text();
    country.valueIsName = true;
    country.defaultToTenantCountry = !m_id;
    country.api = m_api;
    country.onChanged = [this](std::optional<QString> name) {
        if (m_id)
            m_nationality = name;
        else
            m_nationality = name.value_or(QString());
    };
    auto *countryField = new CountryPickerField(country, card);
    countryField->setObjectName(QStringLiteral("person_nationality"));
    v->addWidget(new PartyFormFields({countryField, field("place_of_birth", {"Place of Birth", "Lieu de naissance", "Mahali pa Kuzaliwa"})}, 2, card));
    if (!m_id) {
        sectionTitle(person_text::contact);
        m_email = new QLineEdit(card);
        m_email->setObjectName(QStringLiteral("person_email"));
        v->addWidget(labelled(person_text::email, m_email));
        PhoneFieldConfig phone;
        phone.controller = m_phone;
        phone.label = person_text::phone.text();
        auto *phoneField = new PhoneField(phone, card);
        phoneField->setObjectName(QStringLiteral("person_phone"));
        v->addWidget(phoneField);
    }
    sectionTitle(person_text::notes);
    m_notes = new QPlainTextEdit(partyapi::textOf(m_person, "notes"), card);
    m_notes->setObjectName(QStringLiteral("person_notes"));
    m_notes->setFixedHeight(80);
    v->addWidget(m_notes);
    CustomFieldsSectionConfig custom{.module = QStringLiteral("party"), .resource = QStringLiteral("persons"), .recordId = m_id,
                                     .readOnly = false, .validating = true};
    m_custom = new CustomFieldsSection(custom, card);
    v->addWidget(m_custom);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(person_text::cancel.text(), card);
    m_cancel->setObjectName(QStringLiteral("personCancel"));
    connect(m_cancel, &QPushButton::clicked, this, [this] { close(false); });
    m_submit = new QPushButton((m_id ? person_text::saveChanges : person_text::createPerson).text(), card);
    m_submit->setObjectName(QStringLiteral("personSubmit"));
    connect(m_submit, &QPushButton::clicked, this, [this] { submit(); });
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_submit);
    v->addLayout(buttons);
    return card;
}

void PersonFormPage::render()
{
    auto *body = new QWidget(this);
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    m_submit = nullptr;
    m_dobButton = nullptr;
    if (m_loading) {
        v->addWidget(partyCentred(new VandoSpinner(36, 4, body), body), 1);
    } else if (m_loadError) {
        auto *error = new QLabel(*m_loadError, body);
        error->setObjectName(QStringLiteral("personLoadError"));
        v->addWidget(partyCentred(error, body), 1);
    } else {
        auto *back = new QPushButton(person_text::back.text(), body);
        back->setObjectName(QStringLiteral("personBack"));
        connect(back, &QPushButton::clicked, this, [this] { close(false); });
        const Tr3 &title = m_id ? person_text::editPerson : person_text::newPerson;
        const Tr3 &crumb = m_id ? person_text::edit : person_text::newCrumb;
        QList<QWidget *> actions{back};
        if (!m_id) {
            // People brought in from a file are as good as a saved form: the list reloads.
            QPointer<PersonFormPage> self(this);
            auto *bulk = new ErpBulkImportButton(ErpBulkImportOptions{.module = QStringLiteral("party"),
                                                                      .resource = QStringLiteral("persons"),
                                                                      .title = person_text::persons,
                                                                      .onDone = [self] {
                                                                          if (self)
                                                                              self->close(true);
                                                                      },
                                                                      .conflictModes = {QStringLiteral("skip"), QStringLiteral("error")}},
                                                 body);
            bulk->setObjectName(QStringLiteral("personBulkImport"));
            actions.prepend(bulk);
        }
        v->addWidget(buildVandoPageHeader(title.text(), actions,
                                          QStringList{person_text::masterData.text(), person_text::persons.text(), crumb.text()},
                                          std::nullopt, body));
        auto *scroll = new QScrollArea(body);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto *holder = new QWidget(scroll);
        auto *hv = new QVBoxLayout(holder);
        hv->addWidget(buildForm(holder), 0, Qt::AlignHCenter | Qt::AlignTop);
        hv->addStretch(1);
        scroll->setWidget(holder);
        v->addWidget(scroll, 1);
    }
    partySwap(m_layout, m_body, body);
}

QCoro::Task<> PersonFormPage::load()
{
    QPointer<PersonFormPage> self(this);
    const std::optional<QString> path = partyapi::recordPath(QStringLiteral("persons"), *m_id);
    std::optional<ApiResponse> response;
    std::optional<QString> failure;
    if (path) {
        try {
            response = co_await m_api->get(*path);
        } catch (...) {
            failure = partyFailure(std::current_exception());
        }
    }
    if (!self)
        co_return;
    m_loading = false;
    if (!response || !response->isSuccess()) {
        m_loadError = failure.value_or(person_text::failedToLoadPerson.text());
    } else {
        const Json &person = json::object(response->body(), "person");
        m_person = person.is_object() ? person : Json::object();
        if (const QString n = partyapi::textOf(m_person, "nationality"); !n.isEmpty())
            m_nationality = n;
        if (kGenders.contains(partyapi::textOf(m_person, "gender")))
            m_gender = partyapi::textOf(m_person, "gender");
        if (kMarital.contains(partyapi::textOf(m_person, "marital_status")))
            m_marital = partyapi::textOf(m_person, "marital_status");
        const QDate dob = QDate::fromString(partyapi::textOf(m_person, "date_of_birth").left(10), Qt::ISODate);
        if (dob.isValid())
            m_dob = dob;
    }
    render();
    Q_EMIT loadFinished();
}

Json PersonFormPage::buildBody() const
{
    auto text = [this](const char *key) { return m_edits.value(QString::fromLatin1(key)) ? m_edits.value(QString::fromLatin1(key))->text().trimmed() : QString(); };
    Json body{{"first_name", text("first_name")}, {"last_name", text("last_name")}, {"gender", m_gender}, {"marital_status", m_marital}};
    for (const char *key : {"title", "middle_name", "suffix", "preferred_name"})
        if (!text(key).isEmpty())
            body[key] = text(key);
    if (m_dob)
        body["date_of_birth"] = m_dob->toString(QStringLiteral("yyyy-MM-dd"));
    if (m_nationality && !m_nationality->trimmed().isEmpty())
        body["nationality"] = m_id ? *m_nationality : m_nationality->trimmed();
    if (!text("place_of_birth").isEmpty())
        body["place_of_birth"] = text("place_of_birth");
    const QString notes = m_notes ? m_notes->toPlainText().trimmed() : QString();
    // An edit always sends the notes, so that emptying them clears them.
    if (m_id || !notes.isEmpty())
        body["notes"] = notes;
    if (!m_id) {
        const Json points = partyapi::initialContactPoints(m_email ? m_email->text().trimmed() : QString(), m_phone->text().trimmed());
        if (!points.empty())
            body["contact_points"] = points;
    }
    return body;
}

QCoro::Task<> PersonFormPage::submit()
{
    if (m_saving)
        co_return;
    if (m_custom && !m_custom->validate())
        co_return;
    if (m_edits.value(QStringLiteral("first_name"))->text().trimmed().isEmpty()
        || m_edits.value(QStringLiteral("last_name"))->text().trimmed().isEmpty()) {
        VandoSnack::show(this, SnackTone::info, person_text::namesRequired.text());
        co_return;
    }
    QPointer<PersonFormPage> self(this);
    m_saving = true;
    m_submit->setEnabled(false);
    m_cancel->setEnabled(false);
    m_submit->setText(QStringLiteral("…"));
    const Json body = buildBody();
    std::optional<ApiResponse> response;
    std::optional<QString> failure;
    const std::optional<QString> path = m_id ? partyapi::recordPath(QStringLiteral("persons"), *m_id)
                                             : std::optional<QString>(QStringLiteral("/party/persons"));
    if (path) {
        try {
            if (m_id)
                response = co_await m_api->patch(*path, body);
            else
                response = co_await m_api->post(*path, body);
        } catch (...) {
            failure = partyFailure(std::current_exception());
        }
    }
    if (!self)
        co_return;
    m_saving = false;
    m_submit->setEnabled(true);
    m_cancel->setEnabled(true);
    m_submit->setText((m_id ? person_text::saveChanges : person_text::createPerson).text());
    if (response && response->isSuccess()) {
        const Json payload = response->body();
        const std::optional<QString> recordId = m_id ? m_id : partyapi::createdPartyId(payload);
        co_await saveCustomFieldsFor(m_custom, recordId, payload);
        if (!self)
            co_return;
        Q_EMIT saveFinished();
        if (m_id) {
            if (AppRouter *router = AppServices::find<AppRouter>())
                router->go(QStringLiteral("/party/persons"));
        } else {
            close(true);
        }
        co_return;
    }
    QString message;
    if (failure)
        message = *failure;
    else if (m_id)
        message = person_text::editError.text() + response->message();
    else
        message = person_text::createError.text()
                  + (json::has(response->body(), "message") ? partyapi::textOf(response->body(), "message") : person_text::failedToCreate.text());
    VandoSnack::show(this, SnackTone::error, message);
    Q_EMIT saveFinished();
}

void PersonFormPage::close(bool saved)
{
    if (AppRouter *router = AppServices::find<AppRouter>()) {
        if (router->canPop())
            router->pop(saved ? QVariant(true) : QVariant());
        else
            router->go(QStringLiteral("/party/persons"));
    }
}

// ---------------------------------------------------------------------------------------------
// Detail

PartyDetailPage::PartyDetailPage(QString id, Kind kind, QWidget *parent)
    : QWidget(parent), m_api(&ApiClient::instance()), m_id(std::move(id)), m_kind(kind)
{
    setObjectName(isOrg() ? QStringLiteral("organizationDetailPage") : QStringLiteral("personDetailPage"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(24, 24, 24, 24);
    render();
    load();
}

Json PartyDetailPage::record() const
{
    const Json &value = m_data ? json::object(*m_data, isOrg() ? "organization" : "person") : json::emptyObject();
    return value.is_object() ? value : Json::object();
}

QString PartyDetailPage::displayName() const
{
    const Json r = record();
    if (!isOrg())
        return partyapi::personName(r);
    if (json::find(r, "legal_name"))
        return partyapi::textOf(r, "legal_name");
    if (json::find(r, "trading_name"))
        return partyapi::textOf(r, "trading_name");
    return Tr3{"Organization", "Organisation", "Shirika"}.text();
}

QList<Json> PartyDetailPage::listOf(const char *key) const
{
    QList<Json> out;
    if (m_data)
        for (const Json &item : json::list(*m_data, key))
            if (item.is_object())
                out << item;
    return out;
}

void PartyDetailPage::reloadLater()
{
    load();
}

QCoro::Task<> PartyDetailPage::load()
{
    QPointer<PartyDetailPage> self(this);
    const std::optional<QString> path = partyapi::recordPath(collection(), m_id);
    std::optional<ApiResponse> response;
    bool failed = !path;
    if (path) {
        try {
            response = co_await m_api->get(*path);
        } catch (...) {
            failed = true;
        }
    }
    if (!self)
        co_return;
    m_loading = false;
    if (failed || !response->isSuccess()) {
        m_error = isOrg() ? Tr3{"Organization not found", "Organisation introuvable", "Shirika halijapatikana"}.text() : person_text::personNotFound.text();
        render();
        Q_EMIT loadFinished();
        co_return;
    }
    const Json &payload = response->body();
    m_data = payload.is_object() ? std::optional<Json>(payload) : std::nullopt;
    render();
    Q_EMIT loadFinished();
    const Json roles = m_data ? json::list(*m_data, "roles") : Json::array();
    if (!isOrg() && roles.empty() && !m_backfillRunning)
        runBackfill(m_data.value_or(Json::object()));
}

QCoro::Task<> PartyDetailPage::runBackfill(Json data)
{
    QPointer<PartyDetailPage> self(this);
    m_backfillRunning = true;
    QCoro::Task<> backfill = tryBackfillAuthRole(std::move(data));
    co_await std::move(backfill);
    if (self)
        self->m_backfillRunning = false;
}

QCoro::Task<> PartyDetailPage::tryBackfillAuthRole(Json data)
{
    QPointer<PartyDetailPage> self(this);
    ++m_backfillRuns;
    ApiClient *api = m_api;
    const QString id = m_id;
    try {
        QString reference = partyapi::externalRef(data);
        if (reference.isEmpty()) {
            const QString email = partyapi::personEmail(data);
            if (email.isEmpty()) {
                Q_EMIT backfillFinished();
                co_return;
            }
            const QueryParams query{{QStringLiteral("q"), email}};
            const ApiResponse users = co_await api->get(QStringLiteral("/auth/users"), query);
            if (!users.isSuccess()) {
                if (self)
                    Q_EMIT self->backfillFinished();
                co_return;
            }
            const Json &payload = users.body();
            const Json &list = payload.is_object() ? (json::find(payload, "users") ? json::list(payload, "users") : json::list(payload, "data")) : payload;
            reference = list.is_array() ? partyapi::accountIdForEmail(list, email) : QString();
        }
        const std::optional<QString> rolesPath = partyapi::subRecordPath(id, QStringLiteral("roles"));
        if (reference.isEmpty() || !rolesPath) {
            if (self)
                Q_EMIT self->backfillFinished();
            co_return;
        }
        const Json role = partyapi::authUserRole(reference);
        const ApiResponse posted = co_await api->post(*rolesPath, role);
        if (!self || !posted.isSuccess()) {
            if (self)
                Q_EMIT self->backfillFinished();
            co_return;
        }
        const QString path = *partyapi::recordPath(QStringLiteral("persons"), id);
        const ApiResponse fresh = co_await api->get(path);
        if (!self)
            co_return;
        if (fresh.isSuccess() && fresh.body().is_object()) {
            m_data = fresh.body();
            render();
        }
    } catch (...) {
    }
    if (self)
        Q_EMIT self->backfillFinished();
}

QCoro::Task<> PartyDetailPage::edit()
{
    QPointer<PartyDetailPage> self(this);
    AppRouter *router = AppServices::find<AppRouter>();
    if (!router)
        co_return;
    const QString location = partyapi::route(collection(), m_id, QStringLiteral("/edit"));
    const QVariant result = co_await router->push(location);
    if (self && result.toBool())
        co_await self->load();
}

QCoro::Task<> PartyDetailPage::deleteSubRecord(QString collection, QString recordId)
{
    static const QHash<QString, QPair<Tr3, Tr3>> texts{
        {"addresses", {{"Remove this address?", "Supprimer cette adresse ?", "Ondoa anuani hii?"},
                       {"Failed to delete address", "Échec de la suppression de l'adresse", "Imeshindwa kufuta anuani"}}},
        {"contact-points", {{"Remove this contact point?", "Supprimer ce point de contact ?", "Ondoa sehemu hii ya mawasiliano?"},
                            {"Failed to remove contact point", "Échec de la suppression du point de contact", "Imeshindwa kuondoa sehemu ya mawasiliano"}}},
        {"identifications", {{"Remove this identification?", "Supprimer cette identification ?", "Ondoa kitambulisho hiki?"},
                             {"Failed to delete identification", "Échec de la suppression de l'identification", "Imeshindwa kufuta kitambulisho"}}},
        {"bank-accounts", {{"Remove this bank account?", "Supprimer ce compte bancaire ?", "Ondoa akaunti hii ya benki?"},
                           {"Failed to delete bank account", "Échec de la suppression du compte bancaire", "Imeshindwa kufuta akaunti ya benki"}}},
        {"tax-profiles", {{"Remove this tax profile?", "Supprimer ce profil fiscal ?", "Ondoa wasifu huu wa kodi?"},
                          {"Failed to delete tax profile", "Échec de la suppression du profil fiscal", "Imeshindwa kufuta wasifu wa kodi"}}},
        {"tags", {{"Remove this tag?", "Supprimer ce tag ?", "Ondoa lebo hii?"},
                  {"Failed to remove tag", "Échec de la suppression du tag", "Imeshindwa kuondoa lebo"}}},
        {"classifications", {{"Remove this classification?", "Supprimer cette classification ?", "Ondoa uainishaji huu?"},
                             {"Failed to remove classification", "Échec de la suppression de la classification", "Imeshindwa kuondoa uainishaji"}}},
    };
    const auto text = texts.value(collection);
    QPointer<PartyDetailPage> self(this);
    const QString title = person_text::confirmDelete.text();
    const QString question = text.first.text();
    const QString cancelText = person_text::cancel.text();
    const QString confirmText = person_text::deleteText.text();
    const bool yes = co_await askConfirmation(this, title, question, cancelText, confirmText);
    if (!yes || !self)
        co_return;
    const std::optional<QString> path = partyapi::subRecordPath(m_id, collection, recordId);
    bool ok = false;
    if (path) {
        try {
            const ApiResponse response = co_await m_api->del(*path);
            ok = response.isSuccess();
        } catch (...) {
        }
    }
    if (!self)
        co_return;
    if (!ok) {
        VandoSnack::show(this, SnackTone::info, text.second.text());
        co_return;
    }
    co_await self->load();
}

namespace {

// Puts the count chips at the end of the avatar row from 440 pixels of card width and on a line
// of their own under it below that; an organisation's always go under.
class SummaryChipsPlacer : public QObject {
public:
    SummaryChipsPlacer(QWidget *card, QHBoxLayout *row, QVBoxLayout *column, QWidget *chips, bool alwaysBelow)
        : QObject(card), m_card(card), m_row(row), m_column(column), m_chips(chips), m_alwaysBelow(alwaysBelow)
    {
        m_column->addWidget(m_chips);
        m_chips->setProperty("beside", false);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_card && event->type() == QEvent::Resize)
            place();
        return false;
    }

private:
    void place()
    {
        const bool beside = !m_alwaysBelow && m_card->width() >= 440;
        if (beside == m_chips->property("beside").toBool())
            return;
        m_row->removeWidget(m_chips);
        m_column->removeWidget(m_chips);
        if (beside)
            m_row->addWidget(m_chips);
        else
            m_column->addWidget(m_chips);
        m_chips->setProperty("beside", beside);
    }

    QWidget *m_card;
    QHBoxLayout *m_row;
    QVBoxLayout *m_column;
    QWidget *m_chips;
    bool m_alwaysBelow;
};

} // namespace

void PartyDetailPage::render()
{
    m_tabs = nullptr;
    m_views.clear();
    auto *body = new QWidget(this);
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    if (m_loading) {
        v->addWidget(partyCentred(new VandoSpinner(36, 4, body), body), 1);
        partySwap(m_layout, m_body, body);
        return;
    }
    if (m_error) {
        auto *error = new QLabel(*m_error, body);
        error->setObjectName(QStringLiteral("personDetailError"));
        v->addWidget(partyCentred(error, body), 1);
        partySwap(m_layout, m_body, body);
        return;
    }
    const Json person = record();
    const QString name = displayName();
    auto *editButton = new QPushButton(VandoIcons::icon(QStringLiteral("edit"), erptone::onFilled(), 18), person_text::edit.text(), body);
    editButton->setObjectName(QStringLiteral("personEdit"));
    connect(editButton, &QPushButton::clicked, this, [this] { edit(); });
    auto *back = new QPushButton(VandoIcons::icon(QStringLiteral("arrow_back"), erptone::onFilled(), 18), QString(), body);
    back->setObjectName(QStringLiteral("personBack"));
    connect(back, &QPushButton::clicked, this, [this] {
        if (AppRouter *router = AppServices::find<AppRouter>(); router && router->canPop())
            router->pop();
        else if (router)
            router->go(QStringLiteral("/party/") + collection());
    });
    const QString listTitle = isOrg() ? Tr3{"Organizations", "Organisations", "Mashirika"}.text() : person_text::persons.text();
    auto *header = buildVandoPageHeader(name.isEmpty() && !isOrg() ? person_text::personDetail.text() : name, {editButton, back},
                                        QStringList{person_text::masterData.text(), listTitle}, std::nullopt, body);
    header->setObjectName(QStringLiteral("personHeader"));
    // The header and the card scroll away; the tab strip stays pinned at the top.
    auto *scroll = new QScrollArea(body);
    scroll->setObjectName(QStringLiteral("personScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *page = new QWidget(scroll);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    header->setParent(page);
    column->addWidget(header);

    auto *card = new QFrame(page);
    card->setObjectName(QStringLiteral("personCard"));
    card->setStyleSheet(QStringLiteral("QFrame#personCard { border: 1px solid %1; border-radius: 10px; }").arg(erptone::border().name()));
    auto *cardColumn = new QVBoxLayout(card);
    auto *cv = new QHBoxLayout;
    cardColumn->addLayout(cv);
    if (isOrg()) {
        QLabel *mark = partyAvatar(QStringLiteral(" "), card, 48);
        mark->setText(QString());
        mark->setPixmap(VandoIcons::pixmap(QStringLiteral("business"), 24, erptone::on(QColor(0xFF1565C0))));
        cv->addWidget(mark);
    } else {
        cv->addWidget(partyAvatar(name, card, 48));
    }
    auto *texts = new QVBoxLayout;
    auto *nameRow = new QHBoxLayout;
    auto *nameLabel = new QLabel(name, card);
    nameLabel->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 16px;"));
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(tabs::statusChip(partyapi::textOf(person, "status"), card));
    nameRow->addStretch(1);
    texts->addLayout(nameRow);
    if (isOrg()) {
        const QString trading = partyapi::textOf(person, "trading_name");
        if (!trading.isEmpty() && trading != partyapi::textOf(person, "legal_name")) {
            auto *tradingAs = new QLabel(Tr3{"Trading as", "Nom commercial", "Jina la biashara"}.text() + QStringLiteral(": ") + trading, card);
            tradingAs->setObjectName(QStringLiteral("partyTradingAs"));
            tradingAs->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(erptone::hint().name()));
            texts->addWidget(tradingAs);
        }
    }
    QString partyId = partyapi::textOf(person, "party_id");
    if (!json::find(person, "party_id") || json::find(person, "party_id")->is_null())
        partyId = m_id;
    auto *idLabel = new QLabel(person_text::partyId.text() + QStringLiteral(": ") + partyId, card);
    idLabel->setObjectName(QStringLiteral("personPartyId"));
    idLabel->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(erptone::hint().name()));
    texts->addWidget(idLabel);
    cv->addLayout(texts, 1);
    const auto roles = listOf("roles");
    const auto contacts = listOf("contact_points");
    const QString roleCount = roles.size() == 1 ? Tr3{"1 role", "1 role", "jukumu 1"}.text()
                                                : Tr3{QString::number(roles.size()) + QStringLiteral(" roles"), QString::number(roles.size()) + QStringLiteral(" roles"),
                                                      QStringLiteral("majukumu ") + QString::number(roles.size())}
                                                      .text();
    const QString contactCount = contacts.size() == 1
                                     ? Tr3{"1 contact", "1 contact", "mawasiliano 1"}.text()
                                     : Tr3{QString::number(contacts.size()) + QStringLiteral(" contacts"), QString::number(contacts.size()) + QStringLiteral(" contacts"),
                                           QStringLiteral("mawasiliano ") + QString::number(contacts.size())}
                                           .text();
    // An organisation's roles read as links to other services, a person's as people.
    QWidget *roleChip = tabs::infoChip(isOrg() ? QStringLiteral("link") : QStringLiteral("people"), roleCount, card);
    roleChip->setObjectName(QStringLiteral("personRoleCount"));
    QWidget *contactChip = tabs::infoChip(QStringLiteral("contact_phone"), contactCount, card);
    contactChip->setObjectName(QStringLiteral("personContactCount"));
    auto *chips = new QWidget(card);
    chips->setObjectName(QStringLiteral("personCountChips"));
    auto *chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    roleChip->setParent(chips);
    contactChip->setParent(chips);
    chipRow->addWidget(roleChip);
    chipRow->addWidget(contactChip);
    chipRow->addStretch(1);
    card->installEventFilter(new SummaryChipsPlacer(card, cv, cardColumn, chips, isOrg()));
    column->addWidget(card);

    const QString pid = m_id;
    QPointer<PartyDetailPage> self(this);
    const auto reload = [self] {
        if (self)
            self->reloadLater();
    };
    auto del = [self](QString collection) {
        return [self, collection](QString recordId) {
            if (self)
                self->deleteSubRecord(collection, recordId);
        };
    };
    m_tabs = new QTabBar(page);
    m_tabs->setObjectName(QStringLiteral("personTabs"));
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(false);
    auto *views = new QFrame(page);
    views->setObjectName(QStringLiteral("personTabViews"));
    views->setStyleSheet(QStringLiteral("QFrame#personTabViews { border: 1px solid %1; border-radius: 10px; }").arg(erptone::border().name()));
    auto *viewColumn = new QVBoxLayout(views);
    const auto addTab = [&](QWidget *view, const QString &label) {
        view->setParent(views);
        view->hide();
        viewColumn->addWidget(view);
        m_views << view;
        m_tabs->addTab(label);
    };
    auto *customCard = new CustomFieldsDetailCard(QStringLiteral("party"), collection(), m_id);
    const auto addAddress = [this, pid, reload] { _showAddAddressDialog(this, pid, m_api, reload); };
    addTab(isOrg() ? tabs::orgDetailsTab(person, listOf("addresses"), addAddress, del(QStringLiteral("addresses")), customCard, views)
                           : tabs::personDetailsTab(person, listOf("addresses"), addAddress, del(QStringLiteral("addresses")), customCard, views),
                   Tr3{"Details", "Détails", "Maelezo"}.text());
    QList<tabs::ListRow> contactRows;
    for (const Json &point : contacts) {
        const QString recordId = partyapi::textOf(point, "id");
        contactRows << tabs::contactRow(
            point, [this, pid, reload, point] { _showAddContactPointDialog(this, pid, m_api, reload, point); },
            [d = del(QStringLiteral("contact-points")), recordId] { d(recordId); });
    }
    addTab(tabs::listTab(QStringLiteral("contacts"), contactRows, {"No contact points", "Aucun point de contact", "Hakuna sehemu za mawasiliano"},
                                 m_tabs, [this, pid, reload] { _showAddContactPointDialog(this, pid, m_api, reload); }),
                   Tr3{"Contacts", "Contacts", "Anwani"}.text());
    QList<tabs::ListRow> idRows;
    for (const Json &item : listOf("identifications")) {
        const QString recordId = partyapi::textOf(item, "id");
        idRows << tabs::identificationRow(
            item, [this, pid, reload, item] { _showAddIdentificationDialog(this, pid, m_api, reload, item); },
            [d = del(QStringLiteral("identifications")), recordId] { d(recordId); });
    }
    addTab(tabs::listTab(QStringLiteral("identifications"), idRows, {"No identifications", "Aucune identification", "Hakuna vitambulisho"},
                                 m_tabs, [this, pid, reload] { _showAddIdentificationDialog(this, pid, m_api, reload); }),
                   Tr3{"Identifications", "Identifications", "Vitambulisho"}.text());
    QList<tabs::ListRow> roleRows;
    for (const Json &role : roles)
        roleRows << tabs::roleRow(role);
    addTab(tabs::listTab(QStringLiteral("roles"), roleRows, {"No roles across services", "Aucun rôle dans les services", "Hakuna majukumu kwenye huduma"}, views),
                   Tr3{"Roles", "Rôles", "Majukumu"}.text());
    QList<tabs::ListRow> bankRows;
    for (const Json &item : listOf("bank_accounts")) {
        const QString recordId = partyapi::textOf(item, "id");
        bankRows << tabs::bankAccountRow(
            item, [this, pid, reload, item] { _showAddBankAccountDialog(this, pid, m_api, item, reload); },
            [d = del(QStringLiteral("bank-accounts")), recordId] { d(recordId); });
    }
    addTab(tabs::listTab(QStringLiteral("finance"), bankRows, {"No bank accounts", "Aucun compte bancaire", "Hakuna akaunti za benki"}, views,
                                 [this, pid, reload] { _showAddBankAccountDialog(this, pid, m_api, std::nullopt, reload); }),
                   Tr3{"Finance", "Finance", "Fedha"}.text());
    QList<tabs::ListRow> taxRows;
    for (const Json &item : listOf("tax_profiles")) {
        const QString recordId = partyapi::textOf(item, "id");
        taxRows << tabs::taxProfileRow(item, [d = del(QStringLiteral("tax-profiles")), recordId] { d(recordId); });
    }
    addTab(tabs::listTab(QStringLiteral("tax"), taxRows, {"No tax profiles", "Aucun profil fiscal", "Hakuna wasifu wa kodi"}, views,
                                 [this, pid, reload] { _showAddTaxProfileDialog(this, pid, m_api, reload); }),
                   Tr3{"Tax", "Fiscalité", "Kodi"}.text());
    const Json kycValue = m_data ? json::object(*m_data, "kyc") : Json::object();
    const std::optional<Json> kyc = m_data && json::find(*m_data, "kyc") && json::find(*m_data, "kyc")->is_object()
                                        ? std::optional<Json>(kycValue)
                                        : std::nullopt;
    addTab(tabs::kycTab(kyc, [this, pid, reload, kyc] { _showUpsertKYCDialog(this, pid, m_api, kyc, reload); }, views),
                   QStringLiteral("KYC"));
    // The organisation page keeps no consents and offers none.
    addTab(tabs::tagsClassificationsTab(
                       listOf("tags"), listOf("classifications"), isOrg() ? QList<Json>() : listOf("consents"),
                       [this, pid, reload] { _showAddTagDialog(this, pid, m_api, reload); }, del(QStringLiteral("tags")),
                       [this, pid, reload] { _showAddClassificationDialog(this, pid, m_api, reload); }, del(QStringLiteral("classifications")),
                       isOrg() ? Action() : Action([this, pid, reload] { _showUpsertConsentDialog(this, pid, m_api, reload); }), views),
                   // A tab label treats "&" as a mnemonic marker; "&&" shows it.
                   Tr3{"Tags & Classes", "Tags et classes", "Lebo na madaraja"}.text().replace(QLatin1Char('&'), QLatin1String("&&")));
    auto *pinned = new tabs::PartyTabsHeader(m_tabs, scroll, page);
    column->addWidget(pinned);
    column->addWidget(views);
    column->addStretch(1);
    scroll->setWidget(page);
    v->addWidget(scroll, 1);
    m_tabIndex = std::clamp(m_tabIndex, 0, int(m_views.size()) - 1);
    m_tabs->setCurrentIndex(m_tabIndex);
    m_views[m_tabIndex]->show();
    connect(m_tabs, &QTabBar::currentChanged, this, &PartyDetailPage::setCurrentTab);
    partySwap(m_layout, m_body, body);
}

void PartyDetailPage::setCurrentTab(int index)
{
    if (!m_tabs || index < 0 || index >= m_views.size())
        return;
    m_views.value(m_tabIndex)->hide();
    m_tabIndex = index;
    m_views[index]->show();
    if (m_tabs->currentIndex() != index)
        m_tabs->setCurrentIndex(index);
}

} // namespace vando::party
