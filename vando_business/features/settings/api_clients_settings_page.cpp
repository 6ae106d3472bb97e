#include "vando_business/shared/erp/erp_theme.h"
#include "vando_ui/src/theme/vando_theme.h"
#include "vando_business/features/settings/api_clients_settings_page.h"

#include "vando_business/features/settings/settings_kit.h"
#include "vando_business/shared/documents/confirm_dialog.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QClipboard>
#include <QDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QCoro/QCoroSignal>

#include <algorithm>

namespace vando::settings {

namespace clients_text {
const Tr3 title{"API clients", "Clients API", "Wateja wa API"};
const Tr3 subtitle{"Credentials for external ERP integrations", "Identifiants pour les intégrations ERP externes",
                   "Taarifa za kuingia kwa miunganisho ya nje ya ERP"};
const Tr3 settings{"Settings", "Parametres", "Mipangilio"};
const Tr3 integrations{"Integrations", "Intégrations", "Uunganishaji"};
const Tr3 createClient{"Create client", "Créer un client", "Unda mteja"};
const Tr3 none{"No API clients have been created.", "Aucun client API n'a été créé.", "Hakuna wateja wa API walioundwa."};
const Tr3 unnamed{"Unnamed client", "Client sans nom", "Mteja asiye na jina"};
const Tr3 scopes{"Scopes: ", "Portées : ", "Mawanda: "};
const Tr3 needsUser{"Requires a user token", "Nécessite un jeton utilisateur", "Inahitaji tokeni ya mtumiaji"};
const Tr3 serviceOnly{"Service token only", "Jeton de service uniquement", "Tokeni ya huduma pekee"};
const Tr3 editTip{"Edit or rotate secret", "Modifier ou renouveler le secret", "Hariri au badilisha siri"};
const Tr3 deleteTip{"Delete client", "Supprimer le client", "Futa mteja"};
const Tr3 loadClients{"Could not load API clients: %1", "Impossible de charger les clients API : %1", "Imeshindwa kupakia wateja wa API: %1"};
const Tr3 loadScopes{"Could not load available scopes: %1", "Impossible de charger les portées disponibles : %1",
                     "Imeshindwa kupakia mawanda yanayopatikana: %1"};
const Tr3 badCatalog{"The API scope catalog is invalid", "Le catalogue des portées API n'est pas valide", "Orodha ya mawanda ya API si halali"};
const Tr3 badList{"The API client list is invalid", "La liste des clients API n'est pas valide", "Orodha ya wateja wa API si halali"};
const Tr3 deleteTitle{"Delete API client?", "Supprimer le client API ?", "Futa mteja wa API?"};
const Tr3 deleteBody{"Integrations using %1 will no longer be able to authenticate.",
                     "Les intégrations utilisant %1 ne pourront plus s'authentifier.", "Miunganisho inayotumia %1 haitaweza tena kuthibitishwa."};
const Tr3 deleteText{"Delete", "Supprimer", "Futa"};
const Tr3 deleted{"API client deleted", "Client API supprimé", "Mteja wa API amefutwa"};
const Tr3 updated{"API client updated", "Client API mis à jour", "Mteja wa API amesasishwa"};
const Tr3 requestFailed{"Request failed", "Echec de la requete", "Ombi limeshindwa"};
const Tr3 saveNow{"Save these credentials now", "Enregistrez ces identifiants maintenant", "Hifadhi taarifa hizi za kuingia sasa"};
const Tr3 onlyOnce{"The client secret is shown only once.", "Le secret du client n'est affiché qu'une seule fois.",
                   "Siri ya mteja huonyeshwa mara moja tu."};
const Tr3 clientId{"Client ID", "ID client", "ID ya Mteja"};
const Tr3 clientSecret{"Client Secret", "Secret client", "Siri ya Mteja"};
const Tr3 done{"Done", "Terminé", "Imekamilika"};
const Tr3 copyLabel{"Copy %1", "Copier %1", "Nakili %1"};
const Tr3 createTitle{"Create API client", "Créer un client API", "Unda mteja wa API"};
const Tr3 editTitle{"Edit API client", "Modifier le client API", "Hariri mteja wa API"};
const Tr3 name{"Name", "Nom", "Jina"};
const Tr3 enterName{"Enter a name", "Saisissez un nom", "Weka jina"};
const Tr3 chooseScopes{"Choose scopes (%1)", "Choisir les autorisations (%1)", "Chagua wigo (%1)"};
const Tr3 selectOne{"Select at least one permission.", "Sélectionnez au moins une autorisation.", "Chagua angalau ruhusa moja."};
const Tr3 removeMissing{"Remove scopes that are no longer available.", "Supprimez les portées qui ne sont plus disponibles.",
                        "Ondoa mawanda ambayo hayapatikani tena."};
const Tr3 requireUser{"Require a user token", "Exiger un jeton utilisateur", "Hitaji tokeni ya mtumiaji"};
const Tr3 requireUserLine{"Require a user session with the service token.", "Exiger une session utilisateur avec le jeton de service.",
                          "Hitaji kipindi cha mtumiaji pamoja na tokeni ya huduma."};
const Tr3 rotate{"Rotate client secret", "Renouveler le secret du client", "Badilisha siri ya mteja"};
const Tr3 rotateLine{"The new secret will be shown once.", "Le nouveau secret sera affiché une seule fois.", "Siri mpya itaonyeshwa mara moja."};
const Tr3 create{"Create", "Créer", "Unda"};
const Tr3 save{"Save", "Enregistrer", "Hifadhi"};
const Tr3 chooseTitle{"Choose API scopes", "Choisir les autorisations API", "Chagua wigo wa API"};
const Tr3 search{"Search scopes", "Rechercher des autorisations", "Tafuta wigo"};
const Tr3 clearSearch{"Clear search", "Effacer la recherche", "Ondoa utafutaji"};
const Tr3 staleScopes{"Some saved scopes are no longer in the catalog. Remove them before saving.",
                      "Certaines portées enregistrées ne figurent plus dans le catalogue. Supprimez-les avant d'enregistrer.",
                      "Baadhi ya mawanda yaliyohifadhiwa hayapo tena kwenye orodha. Yaondoe kabla ya kuhifadhi."};
const Tr3 noMatch{"No matching scopes", "Aucune autorisation correspondante", "Hakuna wigo unaolingana"};
const Tr3 other{"Other", "Autre", "Nyingine"};
const Tr3 clearAll{"Clear all", "Tout effacer", "Ondoa zote"};
const Tr3 apply{"Apply (%1)", "Appliquer (%1)", "Tumia (%1)"};
} // namespace clients_text

namespace {

QString clientText(const Json &object, std::string_view key)
{
    const Json *value = json::find(object, key);
    return value ? json::textForm(*value).value_or(QString()) : QString();
}

QString clientErrorMessage(const Json &payload)
{
    const Json *message = json::find(payload, "message");
    return message && !message->is_null() ? json::textForm(*message).value_or(QString()) : clients_text::requestFailed.text();
}

QStringList sortedScopes(QStringList scopes)
{
    std::sort(scopes.begin(), scopes.end(), [](const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseSensitive) < 0; });
    return scopes;
}

struct ClientDraft {
    QString name;
    QStringList scopes;
    bool requireUserToken = true;
    bool rotateSecret = false;
};

class ScopeSelectionDialog : public QDialog {
public:
    ScopeSelectionDialog(QStringList catalogue, QStringList selected, QWidget *parent)
        : QDialog(parent), m_catalogue(std::move(catalogue)), m_selected(std::move(selected))
    {
        setObjectName(QStringLiteral("scopeSelectionDialog"));
        setWindowTitle(clients_text::chooseTitle.text());
        resize(560, 520);
        auto *rows = new QVBoxLayout(this);
        auto *title = makeHeading(this, 12);
        title->setText(clients_text::chooseTitle.text());
        rows->addWidget(title);
        m_search = new QLineEdit(this);
        m_search->setObjectName(QStringLiteral("scopeSearch"));
        m_search->setPlaceholderText(clients_text::search.text());
        m_search->setClearButtonEnabled(true);
        m_search->addAction(VandoIcons::icon(QStringLiteral("search"), erptone::hint(), 18), QLineEdit::LeadingPosition);
        connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
            m_query = text.trimmed();
            render();
        });
        rows->addWidget(m_search);
        m_warning = new QLabel(clients_text::staleScopes.text(), this);
        m_warning->setObjectName(QStringLiteral("staleWarning"));
        m_warning->setWordWrap(true);
        styleToneText(m_warning, palette::red700);
        rows->addWidget(m_warning);
        m_noMatch = new QLabel(clients_text::noMatch.text(), this);
        m_noMatch->setAlignment(Qt::AlignCenter);
        rows->addWidget(m_noMatch);
        auto *scroll = new QScrollArea(this);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto *list = new QWidget(scroll);
        scroll->setWidget(list);
        m_list = new QVBoxLayout(list);
        m_scroll = scroll;
        rows->addWidget(scroll, 1);
        auto *buttons = new QHBoxLayout;
        auto *clear = new QPushButton(clients_text::clearAll.text(), this);
        clear->setObjectName(QStringLiteral("clearAllScopes"));
        connect(clear, &QPushButton::clicked, this, [this] {
            m_selected.clear();
            render();
        });
        buttons->addWidget(clear);
        buttons->addStretch(1);
        auto *cancel = new QPushButton(kit_text::cancel.text(), this);
        cancel->setObjectName(QStringLiteral("scopeCancel"));
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        buttons->addWidget(cancel);
        m_apply = new QPushButton(this);
        m_apply->setObjectName(QStringLiteral("scopeApply"));
        connect(m_apply, &QPushButton::clicked, this, &QDialog::accept);
        buttons->addWidget(m_apply);
        rows->addLayout(buttons);
        render();
        m_search->setFocus();
    }

    const QStringList &selected() const { return m_selected; }

private:
    void render()
    {
        bool stale = false;
        for (const QString &scope : std::as_const(m_selected))
            stale = stale || !m_catalogue.contains(scope);
        m_warning->setVisible(stale);
        while (QLayoutItem *item = m_list->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        const auto groups = ApiClientsSettingsPage::filteredGroups(m_catalogue, m_selected, m_query);
        m_noMatch->setVisible(groups.isEmpty());
        m_scroll->setVisible(!groups.isEmpty());
        for (const auto &[group, scopes] : groups) {
            int chosen = 0;
            for (const QString &scope : scopes)
                chosen += m_selected.contains(scope) ? 1 : 0;
            auto *section = new QWidget;
            section->setObjectName(QStringLiteral("scopeGroup"));
            auto *sectionRows = new QVBoxLayout(section);
            sectionRows->setContentsMargins(0, 0, 0, 0);
            auto *head = new QPushButton(ApiClientsSettingsPage::titleCase(group) + QStringLiteral("   ") + QString::number(chosen)
                                             + QStringLiteral(" of ") + QString::number(scopes.size()) + QStringLiteral(" selected"),
                                         section);
            head->setObjectName(QStringLiteral("scopeGroupHead"));
            head->setFlat(true);
            head->setStyleSheet(QStringLiteral("text-align:left;font-weight:600;"));
            sectionRows->addWidget(head);
            auto *body = new QWidget(section);
            auto *bodyRows = new QVBoxLayout(body);
            bodyRows->setContentsMargins(16, 0, 0, 0);
            for (const QString &scope : scopes) {
                auto *box = new QCheckBox(scope, body);
                box->setObjectName(QStringLiteral("scope_") + scope);
                box->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
                box->setChecked(m_selected.contains(scope));
                connect(box, &QCheckBox::toggled, this, [this, scope](bool on) {
                    m_selected.removeAll(scope);
                    if (on)
                        m_selected.append(scope);
                    QMetaObject::invokeMethod(this, [this] { render(); }, Qt::QueuedConnection);
                });
                bodyRows->addWidget(box);
            }
            body->setVisible(!m_query.isEmpty());
            connect(head, &QPushButton::clicked, body, [body] { body->setVisible(!body->isVisible()); });
            sectionRows->addWidget(body);
            m_list->addWidget(section);
        }
        m_list->addStretch(1);
        m_apply->setText(clients_text::apply.text().arg(m_selected.size()));
    }

    QStringList m_catalogue;
    QStringList m_selected;
    QString m_query;
    QLineEdit *m_search = nullptr;
    QLabel *m_warning = nullptr, *m_noMatch = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_list = nullptr;
    QPushButton *m_apply = nullptr;
};

class ApiClientDialog : public QDialog {
public:
    ApiClientDialog(std::optional<Json> existing, QStringList catalogue, QWidget *parent)
        : QDialog(parent), m_creating(!existing), m_catalogue(std::move(catalogue))
    {
        setObjectName(QStringLiteral("apiClientDialog"));
        resize(440, 360);
        auto *rows = new QVBoxLayout(this);
        auto *title = makeHeading(this, 12);
        title->setText(m_creating ? clients_text::createTitle.text() : clients_text::editTitle.text());
        rows->addWidget(title);
        rows->addWidget(new QLabel(clients_text::name.text(), this));
        m_name = new QLineEdit(existing ? clientText(*existing, "name") : QString(), this);
        m_name->setObjectName(QStringLiteral("clientName"));
        rows->addWidget(m_name);
        m_nameError = new QLabel(clients_text::enterName.text(), this);
        m_nameError->setObjectName(QStringLiteral("nameError"));
        styleToneText(m_nameError, palette::red700);
        m_nameError->hide();
        rows->addWidget(m_nameError);
        if (existing)
            for (const Json &scope : json::list(*existing, "scopes"))
                if (scope.is_string() && !m_selected.contains(json::textForm(scope).value_or(QString())))
                    m_selected.append(json::textForm(scope).value_or(QString()));
        m_scopesButton = new QPushButton(VandoIcons::icon(QStringLiteral("tune"), Qt::white, 18), QString(), this);
        m_scopesButton->setObjectName(QStringLiteral("chooseScopes"));
        connect(m_scopesButton, &QPushButton::clicked, this, [this] { chooseScopes(); });
        rows->addWidget(m_scopesButton, 0, Qt::AlignLeft);
        m_summary = new QLabel(this);
        m_summary->setObjectName(QStringLiteral("scopeSummary"));
        m_summary->setWordWrap(true);
        m_summary->setMaximumHeight(QFontMetrics(m_summary->font()).lineSpacing() * 2 + 4);
        rows->addWidget(m_summary);
        m_requireUser = new QCheckBox(clients_text::requireUser.text(), this);
        m_requireUser->setObjectName(QStringLiteral("requireUserToken"));
        const Json *require = existing ? json::find(*existing, "require_user_token") : nullptr;
        m_requireUser->setChecked(require && require->is_boolean() ? require->get<bool>() : true);
        rows->addWidget(m_requireUser);
        auto *requireLine = makeHint(this);
        requireLine->setText(clients_text::requireUserLine.text());
        rows->addWidget(requireLine);
        m_rotate = new QCheckBox(clients_text::rotate.text(), this);
        m_rotate->setObjectName(QStringLiteral("rotateSecret"));
        m_rotate->setVisible(!m_creating);
        rows->addWidget(m_rotate);
        if (!m_creating) {
            auto *rotateLine = makeHint(this);
            rotateLine->setText(clients_text::rotateLine.text());
            rows->addWidget(rotateLine);
        }
        rows->addStretch(1);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto *cancel = new QPushButton(kit_text::cancel.text(), this);
        cancel->setObjectName(QStringLiteral("clientCancel"));
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        buttons->addWidget(cancel);
        auto *submit = new QPushButton(m_creating ? clients_text::create.text() : clients_text::save.text(), this);
        submit->setObjectName(QStringLiteral("clientSubmit"));
        submit->setDefault(true);
        connect(submit, &QPushButton::clicked, this, [this] { this->submit(); });
        buttons->addWidget(submit);
        rows->addLayout(buttons);
        render();
        m_name->setFocus();
    }

    const std::optional<ClientDraft> &draft() const { return m_draft; }

private:
    void render()
    {
        m_scopesButton->setText(clients_text::chooseScopes.text().arg(m_selected.size()));
        if (m_scopeError) {
            m_summary->setStyleSheet(QStringLiteral("color:%1;").arg(erptone::on(palette::red700).name()));
            m_summary->setText(*m_scopeError);
        } else {
            m_summary->setStyleSheet(QStringLiteral("color:%1;").arg(erptone::hint().name()));
            m_summary->setText(m_selected.isEmpty() ? clients_text::selectOne.text() : sortedScopes(m_selected).join(QStringLiteral(", ")));
        }
    }

    QCoro::Task<> chooseScopes()
    {
        QPointer<ApiClientDialog> self(this);
        auto *dialog = new ScopeSelectionDialog(m_catalogue, m_selected, this);
        QPointer<ScopeSelectionDialog> guard(dialog);
        dialog->open();
        const int result = co_await qCoro(dialog, &QDialog::finished);
        QStringList chosen;
        if (guard) {
            chosen = guard->selected();
            guard->deleteLater();
        }
        if (!self || result != QDialog::Accepted)
            co_return;
        self->m_selected = chosen;
        self->m_scopeError.reset();
        self->render();
    }

    void submit()
    {
        const QString name = m_name->text().trimmed();
        m_nameError->setVisible(name.isEmpty());
        if (name.isEmpty())
            return;
        if (m_selected.isEmpty()) {
            m_scopeError = clients_text::selectOne.text();
            render();
            return;
        }
        for (const QString &scope : std::as_const(m_selected))
            if (!m_catalogue.contains(scope)) {
                m_scopeError = clients_text::removeMissing.text();
                render();
                return;
            }
        m_draft = ClientDraft{name, sortedScopes(m_selected), m_requireUser->isChecked(), !m_creating && m_rotate->isChecked()};
        accept();
    }

    bool m_creating;
    QStringList m_catalogue;
    QStringList m_selected;
    std::optional<QString> m_scopeError;
    std::optional<ClientDraft> m_draft;
    QLineEdit *m_name = nullptr;
    QLabel *m_nameError = nullptr, *m_summary = nullptr;
    QPushButton *m_scopesButton = nullptr;
    QCheckBox *m_requireUser = nullptr, *m_rotate = nullptr;
};

QWidget *credentialValue(const QString &label, const QString &value, const QString &name, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->addWidget(new QLabel(label, box));
    auto *line = new QHBoxLayout;
    auto *text = new QLabel(value, box);
    text->setObjectName(name);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    line->addWidget(text, 1);
    auto *copy = new QToolButton(box);
    copy->setObjectName(QStringLiteral("copy_") + name);
    copy->setIcon(VandoIcons::icon(QStringLiteral("content_copy"), erptone::hint(), 18));
    copy->setToolTip(clients_text::copyLabel.text().arg(label));
    QObject::connect(copy, &QToolButton::clicked, box, [value] { QApplication::clipboard()->setText(value); });
    line->addWidget(copy);
    rows->addLayout(line);
    return box;
}

class ApiClientsWidget : public QWidget {
public:
    explicit ApiClientsWidget(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("apiClientsSettingsPage"));
        QVBoxLayout *column = makeScrollColumn(this);
        m_refresh = makeRefreshButton(this);
        m_texts.custom(m_refresh, [this] { m_refresh->setToolTip(kit_text::refresh.text()); });
        connect(m_refresh, &QToolButton::clicked, this, [this] { load(); });
        m_create = m_texts.text(new QPushButton(VandoIcons::icon(QStringLiteral("add"), Qt::white, 18), QString(), this), clients_text::createClient);
        m_create->setObjectName(QStringLiteral("createClient"));
        m_create->setStyleSheet(QStringLiteral("QPushButton{background:#1565C0;color:white;padding:6px 12px;border-radius:6px;}"
                                               "QPushButton:disabled{background:#90A4AE;}"));
        connect(m_create, &QPushButton::clicked, this, [this] { editClient(std::nullopt); });
        auto *pageHeader = buildVandoPageHeader(QString(), {m_refresh, m_create}, QStringList{}, QString(), this);
        m_texts.custom(pageHeader, [pageHeader] {
            pageHeader->setTitle(clients_text::title.text());
            pageHeader->setSubtitle(clients_text::subtitle.text());
            pageHeader->setBreadcrumbs(QStringList{clients_text::settings.text(), clients_text::integrations.text(), clients_text::title.text()});
        });
        column->addWidget(pageHeader);
        m_banner = makeCard(this, 8);
        m_banner->setObjectName(QStringLiteral("errorBanner"));
        auto *bannerLine = new QHBoxLayout(m_banner);
        auto *bannerIcon = new QLabel(m_banner);
        VandoTheme::follow(bannerIcon, [bannerIcon] {
            bannerIcon->setPixmap(VandoIcons::pixmap(QStringLiteral("error_outline"), 20, erptone::on(palette::red), bannerIcon->devicePixelRatioF()));
        });
        bannerLine->addWidget(bannerIcon);
        m_bannerText = new QLabel(m_banner);
        m_bannerText->setObjectName(QStringLiteral("errorText"));
        m_bannerText->setWordWrap(true);
        bannerLine->addWidget(m_bannerText, 1);
        auto *retry = m_texts.text(new QPushButton(m_banner), kit_text::retry);
        retry->setObjectName(QStringLiteral("retryButton"));
        connect(retry, &QPushButton::clicked, this, [this] { load(); });
        bannerLine->addWidget(retry);
        column->addWidget(m_banner);
        m_spinner = new VandoSpinner(36, 4, this);
        column->addWidget(m_spinner, 0, Qt::AlignHCenter);
        m_rowsBox = new QVBoxLayout;
        column->addLayout(m_rowsBox);
        column->addStretch(1);
        render();
        load();
    }

protected:
    // A new language re-renders the texts in place; what the user typed stays.
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::LanguageChange) {
            m_texts.apply();
            render();
        }
    }

public:

private:
    QCoro::Task<> load()
    {
        QPointer<ApiClientsWidget> self(this);
        m_loading = true;
        m_error.reset();
        render();
        std::optional<ApiResponse> clients, scopes;
        QString failure;
        try {
            QCoro::Task<ApiResponse> clientsTask = ApiClient::instance().get(QStringLiteral("/clients"));
            QCoro::Task<ApiResponse> scopesTask = ApiClient::instance().get(QStringLiteral("/clients/scopes"));
            clients = co_await std::move(clientsTask);
            scopes = co_await std::move(scopesTask);
        } catch (const ConnectionFailure &error) {
            failure = QString::fromUtf8(error.what());
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
        if (!self)
            co_return;
        self->applyLoad(clients, scopes, failure);
    }

    void applyLoad(const std::optional<ApiResponse> &clients, const std::optional<ApiResponse> &scopes, const QString &failure)
    {
        m_loading = false;
        const auto fail = [this](QString message) {
            if (message.startsWith(QLatin1String("Exception: ")))
                message.remove(0, 11);
            m_error = message;
            render();
        };
        if (!clients || !scopes)
            return fail(failure.isEmpty() ? clients_text::requestFailed.text() : failure);
        if (!clients->isSuccess())
            return fail(clients_text::loadClients.text().arg(clients->message()));
        if (!scopes->isSuccess())
            return fail(clients_text::loadScopes.text().arg(scopes->message()));
        QList<Json> rows;
        for (const Json &row : clients->list()) {
            if (!row.is_object())
                return fail(clients_text::badList.text());
            rows.append(row);
        }
        QStringList catalogue;
        for (const Json &scope : scopes->list()) {
            if (!scope.is_string())
                return fail(clients_text::badCatalog.text());
            catalogue.append(json::textForm(scope).value_or(QString()));
        }
        m_rows = rows;
        m_catalogue = sortedScopes(catalogue);
        render();
    }

    void render()
    {
        m_refresh->setEnabled(!m_loading && !m_busy);
        m_create->setEnabled(!m_busy && !m_catalogue.isEmpty());
        m_banner->setVisible(m_error.has_value());
        m_bannerText->setText(m_error.value_or(QString()));
        m_spinner->setVisible(m_loading);
        while (QLayoutItem *item = m_rowsBox->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        if (m_loading)
            return;
        if (m_rows.isEmpty() && !m_error) {
            auto *empty = new QLabel(clients_text::none.text(), this);
            empty->setObjectName(QStringLiteral("noClients"));
            empty->setAlignment(Qt::AlignCenter);
            setThemedStyleSheet(empty, [] {
                return QStringLiteral("border:1px solid %1;border-radius:8px;padding:24px;color:%2;").arg(erptone::border().name(), erptone::hint().name());
            });
            m_rowsBox->addWidget(empty);
            return;
        }
        for (const Json &row : std::as_const(m_rows))
            m_rowsBox->addWidget(rowCard(row));
    }

    QWidget *rowCard(const Json &row)
    {
        QFrame *card = makeCard(this, 8);
        card->setObjectName(QStringLiteral("clientRow"));
        auto *line = new QHBoxLayout(card);
        auto *icon = new QLabel(card);
        VandoTheme::follow(icon, [icon] { icon->setPixmap(VandoIcons::pixmap(QStringLiteral("vpn_key"), 22, erptone::hint(), icon->devicePixelRatioF())); });
        line->addWidget(icon, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        auto *name = makeHeading(card);
        name->setObjectName(QStringLiteral("clientName"));
        name->setText(json::has(row, "name") ? clientText(row, "name") : clients_text::unnamed.text());
        texts->addWidget(name);
        auto *id = new QLabel(clientText(row, "client_id"), card);
        id->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        id->setTextInteractionFlags(Qt::TextSelectableByMouse);
        texts->addWidget(id);
        const Json *scopes = json::find(row, "scopes");
        if (scopes && scopes->is_array()) {
            const QString joined = json::textList(*scopes).join(QStringLiteral(", "));
            if (!joined.isEmpty()) {
                auto *label = new QLabel(clients_text::scopes.text() + joined, card);
                label->setObjectName(QStringLiteral("clientScopes"));
                label->setWordWrap(true);
                texts->addWidget(label);
            }
        }
        const Json *require = json::find(row, "require_user_token");
        auto *rule = makeHint(card);
        rule->setObjectName(QStringLiteral("clientRule"));
        rule->setText(require && require->is_boolean() && require->get<bool>() ? clients_text::needsUser.text() : clients_text::serviceOnly.text());
        texts->addWidget(rule);
        line->addLayout(texts, 1);
        auto *edit = new QToolButton(card);
        edit->setObjectName(QStringLiteral("editClient"));
        VandoTheme::follow(edit, [edit] { edit->setIcon(VandoIcons::icon(QStringLiteral("edit"), erptone::hint())); });
        edit->setToolTip(clients_text::editTip.text());
        edit->setEnabled(!m_busy);
        connect(edit, &QToolButton::clicked, this, [this, row] { editClient(row); });
        line->addWidget(edit, 0, Qt::AlignTop);
        auto *remove = new QToolButton(card);
        remove->setObjectName(QStringLiteral("deleteClient"));
        VandoTheme::follow(remove, [remove] { remove->setIcon(VandoIcons::icon(QStringLiteral("delete_outline"), erptone::on(palette::red))); });
        remove->setToolTip(clients_text::deleteTip.text());
        remove->setEnabled(!m_busy);
        connect(remove, &QToolButton::clicked, this, [this, row] { deleteClient(row); });
        line->addWidget(remove, 0, Qt::AlignTop);
        return card;
    }

    void setBusy(bool busy)
    {
        m_busy = busy;
        render();
    }

    QCoro::Task<> editClient(std::optional<Json> existing)
    {
        if (m_busy)
            co_return;
        QPointer<ApiClientsWidget> self(this);
        // The window outlives the page: the one showing of a new secret must not depend on the page.
        QPointer<QWidget> host(window());
        auto *dialog = new ApiClientDialog(existing, m_catalogue, this);
        QPointer<ApiClientDialog> guard(dialog);
        dialog->open();
        co_await qCoro(dialog, &QDialog::finished);
        std::optional<ClientDraft> draft;
        if (guard) {
            draft = guard->draft();
            guard->deleteLater();
        }
        if (!self || !draft || self->m_busy)
            co_return;
        const bool creating = !existing;
        const QString id = existing ? clientText(*existing, "id") : QString();
        if (!creating && !isAddressableSegment(id)) {
            VandoSnack::error(self, clients_text::requestFailed.text());
            co_return;
        }
        const QString clientId = creating ? QStringLiteral("erp_") + ApiClientsSettingsPage::randomToken(12) : clientText(*existing, "client_id");
        std::optional<QString> secret;
        if (creating || draft->rotateSecret)
            secret = ApiClientsSettingsPage::randomToken(32);
        Json body{{"client_id", clientId}, {"name", draft->name}, {"scopes", draft->scopes}, {"require_user_token", draft->requireUserToken}};
        if (secret)
            body["client_secret"] = *secret;
        self->setBusy(true);
        std::optional<ApiResponse> response;
        try {
            if (creating) {
                response = co_await ApiClient::instance().post(QStringLiteral("/clients"), std::move(body));
            } else {
                const QString path = pathWithId(QStringLiteral("/clients"), id);
                response = co_await ApiClient::instance().put(path, std::move(body));
            }
        } catch (...) {
        }
        if (!response) {
            if (self) {
                self->setBusy(false);
                VandoSnack::error(self, clients_text::requestFailed.text());
            }
            co_return;
        }
        if (!response->isSuccess()) {
            if (self) {
                self->setBusy(false);
                VandoSnack::error(self, clientErrorMessage(response->body()));
            }
            co_return;
        }
        if (!secret) {
            if (self) {
                co_await self->load();
                if (self) {
                    self->setBusy(false);
                    VandoSnack::info(self, clients_text::updated.text());
                }
            }
            co_return;
        }
        // The server holds the secret now and will never give it back: it is shown before the list
        // reloads, in a dialog of the window, so that neither a slow reload nor closing the page
        // can take the only sight of it away.
        const QString shownSecret = *secret;
        if (!self) {
            co_await showCredentials(host, clientId, shownSecret);
            co_return;
        }
        QCoro::Task<> reload = self->load();
        co_await showCredentials(host, clientId, shownSecret);
        co_await std::move(reload);
        if (self)
            self->setBusy(false);
    }

    static QCoro::Task<> showCredentials(QWidget *host, QString clientId, QString secret)
    {
        auto *dialog = new QDialog(host);
        dialog->setObjectName(QStringLiteral("credentialsDialog"));
        dialog->setWindowTitle(clients_text::saveNow.text());
        auto *rows = new QVBoxLayout(dialog);
        auto *title = makeHeading(dialog, 12);
        title->setText(clients_text::saveNow.text());
        rows->addWidget(title);
        rows->addWidget(new QLabel(clients_text::onlyOnce.text(), dialog));
        rows->addWidget(credentialValue(clients_text::clientId.text(), clientId, QStringLiteral("credentialClientId"), dialog));
        rows->addWidget(credentialValue(clients_text::clientSecret.text(), secret, QStringLiteral("credentialSecret"), dialog));
        auto *done = new QPushButton(clients_text::done.text(), dialog);
        done->setObjectName(QStringLiteral("credentialsDone"));
        QObject::connect(done, &QPushButton::clicked, dialog, &QDialog::accept);
        rows->addWidget(done, 0, Qt::AlignRight);
        QPointer<QDialog> guard(dialog);
        dialog->open();
        co_await qCoro(dialog, &QDialog::finished);
        if (guard)
            guard->deleteLater();
    }

    QCoro::Task<> deleteClient(Json record)
    {
        if (m_busy)
            co_return;
        QPointer<ApiClientsWidget> self(this);
        const QString title = clients_text::deleteTitle.text();
        const QString body = clients_text::deleteBody.text().arg(clientText(record, "client_id"));
        const QString cancel = kit_text::cancel.text();
        const QString confirm = clients_text::deleteText.text();
        const bool yes = co_await askConfirmation(this, title, body, cancel, confirm, true);
        const QString id = clientText(record, "id");
        if (!yes || !self || self->m_busy || !isAddressableSegment(id))
            co_return;
        self->setBusy(true);
        std::optional<ApiResponse> response;
        try {
            const QString path = pathWithId(QStringLiteral("/clients"), id);
            response = co_await ApiClient::instance().del(path);
        } catch (...) {
        }
        if (!self)
            co_return;
        if (!response) {
            VandoSnack::error(self, clients_text::requestFailed.text());
        } else if (!response->isSuccess()) {
            VandoSnack::error(self, clientErrorMessage(response->body()));
        } else {
            self->m_rows.removeIf([&id](const Json &row) { return clientText(row, "id") == id; });
            VandoSnack::info(self, clients_text::deleted.text());
        }
        self->setBusy(false);
    }

    QList<Json> m_rows;
    QStringList m_catalogue;
    bool m_loading = true;
    bool m_busy = false;
    std::optional<QString> m_error;
    QToolButton *m_refresh = nullptr;
    QPushButton *m_create = nullptr;
    QFrame *m_banner = nullptr;
    QLabel *m_bannerText = nullptr;
    VandoSpinner *m_spinner = nullptr;
    QVBoxLayout *m_rowsBox = nullptr;

private:
    TextBinder m_texts;
};

} // namespace

QWidget *ApiClientsSettingsPage::create(QWidget *parent)
{
    return new ApiClientsWidget(parent);
}

QString ApiClientsSettingsPage::randomToken(int byteCount)
{
    QByteArray bytes(byteCount, Qt::Uninitialized);
    // The system generator draws from the operating system's secure source.
    QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(bytes.data()),
                                         reinterpret_cast<quint32 *>(bytes.data()) + byteCount / 4);
    for (int i = byteCount - byteCount % 4; i < byteCount; ++i)
        bytes[i] = char(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QList<QPair<QString, QStringList>> ApiClientsSettingsPage::filteredGroups(const QStringList &catalogue, const QStringList &selected,
                                                                         const QString &query)
{
    QStringList all = catalogue;
    for (const QString &scope : selected)
        if (!all.contains(scope))
            all.append(scope);
    all.removeDuplicates();
    all = sortedScopes(all);
    const QString needle = query.trimmed().toLower();
    QList<QPair<QString, QStringList>> groups;
    for (const QString &scope : std::as_const(all)) {
        if (!needle.isEmpty() && !scope.toLower().contains(needle))
            continue;
        const qsizetype dot = scope.indexOf(QLatin1Char('.'));
        const QString group = dot >= 1 ? scope.left(dot) : clients_text::other.text();
        auto it = std::find_if(groups.begin(), groups.end(), [&group](const auto &g) { return g.first == group; });
        if (it == groups.end())
            groups.append({group, {scope}});
        else
            it->second.append(scope);
    }
    return groups;
}

QString ApiClientsSettingsPage::titleCase(const QString &text)
{
    QStringList words = QString(text).replace(QLatin1Char('_'), QLatin1Char(' ')).split(QLatin1Char(' '));
    for (QString &word : words)
        if (!word.isEmpty())
            word[0] = word[0].toUpper();
    return words.join(QLatin1Char(' '));
}

} // namespace vando::settings
