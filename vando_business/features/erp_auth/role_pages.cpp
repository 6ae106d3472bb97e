#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/features/erp_auth/role_pages.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/features/erp_auth/auth_pages.h"
#include "vando_business/features/erp_auth/auth_theme.h"
#include "vando_business/shared/custom_fields/custom_fields_detail_card.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/services/app_services.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/flow_layout.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QComboBox>
#include <QEvent>
#include <QCompleter>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace vando::authpages {

namespace role_text {
const Tr3 administration{"Administration", "Administration", "Utawala"};
const Tr3 roles{"Roles", "Rôles", "Majukumu"};
const Tr3 role{"Role", "Rôle", "Jukumu"};
const Tr3 detail{"Detail", "Détail", "Maelezo"};
const Tr3 edit{"Edit", "Modifier", "Hariri"};
const Tr3 info{"Role Information", "Informations du rôle", "Maelezo ya Jukumu"};
const Tr3 name{"Name", "Nom", "Jina"};
const Tr3 description{"Description", "Description", "Maelezo"};
const Tr3 permissions{"Permissions", "Permissions", "Ruhusa"};
const Tr3 assigned{" assigned", " attribuées", " zimekabidhiwa"};
const Tr3 retry{"Retry", "Réessayer", "Jaribu tena"};
const Tr3 noneAssigned{"No permissions assigned.", "Aucune permission attribuée.", "Hakuna ruhusa zilizokabidhiwa."};
const Tr3 searchAssigned{"Search assigned permissions…", "Rechercher les permissions attribuées…", "Tafuta ruhusa zilizokabidhiwa…"};
const Tr3 noMatches{"No matches", "Aucun résultat", "Hakuna vinavyolingana"};
const Tr3 allAssigned{"All available permissions are already assigned to this role.", "Toutes les permissions disponibles sont déjà attribuées à ce rôle.",
                      "Ruhusa zote zilizopo tayari zimekabidhiwa jukumu hili."};
const Tr3 unassigned{"Unassigned", "Non attribuées", "Hazijakabidhiwa"};
const Tr3 search{"Search", "Rechercher", "Tafuta"};
const Tr3 addPermission{"Add Permission", "Ajouter une permission", "Ongeza Ruhusa"};
const Tr3 typeToSearch{"Type to search…", "Tapez pour rechercher…", "Andika kutafuta…"};
const Tr3 add{"Add", "Ajouter", "Ongeza"};
const Tr3 assignedSnack{"Permission assigned", "Permission attribuée", "Ruhusa imekabidhiwa"};
const Tr3 removedSnack{"Permission removed", "Permission retirée", "Ruhusa imeondolewa"};
const Tr3 wentWrong{"Something went wrong. Please try again.", "Une erreur s’est produite. Veuillez réessayer.", "Kuna hitilafu. Tafadhali jaribu tena."};
const Tr3 previous{"Previous page", "Page précédente", "Ukurasa uliotangulia"};
const Tr3 next{"Next page", "Page suivante", "Ukurasa unaofuata"};
} // namespace role_text

namespace {

QList<Json> roleRows(const ApiResponse &response)
{
    QList<Json> rows;
    for (const Json &row : response.list())
        if (row.is_object())
            rows << row;
    return rows;
}

} // namespace

ErpFormConfig roleFormConfig(std::optional<QString> id)
{
    return ErpFormConfig{
        .module = "auth",
        .resource = "roles",
        .title = id ? Tr3{"Edit Role", "Modifier le rôle", "Hariri Wajibu"} : Tr3{"Add Role", "Ajouter Rôle", "Ongeza Jukumu"},
        .breadcrumbs = {role_text::administration, role_text::roles, id ? role_text::edit : Tr3{"Add", "Ajouter", "Ongeza"}},
        .fields = {{.key = "name", .label = role_text::name, .required = true},
                   {.key = "description", .label = role_text::description, .type = ErpFieldType::multiline, .maxLines = 3}},
        .recordId = id,
        .returnTo = "/auth/roles",
    };
}

int clampPage(int page, int count)
{
    const int last = count > 0 ? (count - 1) / kPermissionPage : 0;
    return std::clamp(page, 0, last);
}

bool permissionMatches(const Json &permission, const QString &search)
{
    const QString wanted = search.toLower();
    if (wanted.isEmpty())
        return true;
    return json::text(permission, "name").toLower().contains(wanted) || json::text(permission, "description").toLower().contains(wanted);
}

RoleDetailPage::RoleDetailPage(QString id, QWidget *parent) : QWidget(parent), m_id(std::move(id))
{
    setObjectName(QStringLiteral("roleDetailPage"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(24, 24, 24, 24);
    render();
    load();
}

QList<Json> RoleDetailPage::filteredGranted() const
{
    QList<Json> out;
    for (const Json &p : m_granted)
        if (permissionMatches(p, m_grantedSearch))
            out << p;
    return out;
}

QList<Json> RoleDetailPage::unassigned() const
{
    QList<Json> out;
    for (const Json &p : m_all) {
        const QString id = json::text(p, "id");
        if (!id.isEmpty() && !m_grantedIds.contains(id))
            out << p;
    }
    return out;
}

QList<Json> RoleDetailPage::pickerOptions(const QString &typed) const
{
    QList<Json> out;
    for (const Json &p : unassigned()) {
        if (out.size() >= kPickerOptions)
            break;
        if (permissionMatches(p, typed.trimmed()))
            out << p;
    }
    return out;
}

void RoleDetailPage::setGrantedSearch(const QString &text)
{
    m_grantedSearch = text.trimmed();
    m_grantedPage = 0;
    render();
}

void RoleDetailPage::setGrantedPage(int page)
{
    m_grantedPage = clampPage(page, filteredGranted().size());
    render();
}

void RoleDetailPage::choose(const std::optional<QString> &id)
{
    m_chosenId = id;
    render();
}

void RoleDetailPage::snack(bool ok, const QString &text)
{
    VandoSnack::show(this, ok ? SnackTone::success : SnackTone::error, text);
}

QCoro::Task<> RoleDetailPage::load()
{
    QPointer<RoleDetailPage> self(this);
    m_loading = true;
    m_loadError.reset();
    render();
    std::optional<ApiResponse> response;
    QString failure = role_text::wentWrong.text();
    if (isAddressableSegment(m_id)) {
        try {
            const QString path = pathWithId(QStringLiteral("/auth/roles"), m_id);
            response = co_await ApiClient::instance().get(path);
        } catch (...) {
            failure = authFailureText(std::current_exception());
        }
    }
    if (!self)
        co_return;
    m_loading = false;
    if (!response || !response->isSuccess()) {
        m_loadError = response ? authAnswerText(*response, role_text::wentWrong.text()) : failure;
        render();
        Q_EMIT loadFinished();
        co_return;
    }
    Json role = response->body().is_object() ? response->body() : Json::object();
    if (const Json *inner = json::find(role, "role"); inner && inner->is_object())
        role = Json(*inner);
    else if (const Json *data = json::find(role, "data"); data && data->is_object())
        role = Json(*data);
    m_role = role;
    render();
    Q_EMIT loadFinished();
    loadPermissions();
}

QCoro::Task<> RoleDetailPage::loadPermissions()
{
    QPointer<RoleDetailPage> self(this);
    m_permissionsLoading = true;
    m_permissionsError.reset();
    render();
    std::optional<QString> error;
    QList<Json> granted;
    QList<Json> all;
    try {
        const QString path = pathWithId(QStringLiteral("/auth/role-permissions/role"), m_id) + QStringLiteral("/permissions");
        const ApiResponse first = co_await ApiClient::instance().get(path);
        const ApiResponse second = co_await ApiClient::instance().get(QStringLiteral("/auth/permissions"));
        if (!first.isSuccess())
            error = authAnswerText(first, role_text::wentWrong.text());
        else if (!second.isSuccess())
            error = authAnswerText(second, role_text::wentWrong.text());
        granted = roleRows(first);
        all = roleRows(second);
    } catch (...) {
        error = authFailureText(std::current_exception());
    }
    if (!self)
        co_return;
    m_permissionsLoading = false;
    if (error) {
        m_permissionsError = error;
    } else {
        m_granted = granted;
        m_all = all;
        m_grantedIds.clear();
        for (const Json &p : m_granted)
            if (const QString id = json::text(p, "id"); !id.isEmpty())
                m_grantedIds.insert(id);
        m_chosenId.reset();
        m_grantedPage = clampPage(m_grantedPage, filteredGranted().size());
    }
    render();
    Q_EMIT permissionsLoaded();
}

QCoro::Task<> RoleDetailPage::addPermission(std::optional<QString> permissionId)
{
    const std::optional<QString> id = permissionId ? permissionId : m_chosenId;
    if (!id || m_adding || m_permissionsLoading)
        co_return;
    QPointer<RoleDetailPage> self(this);
    m_adding = true;
    render();
    const Json body{{"role_id", m_id}, {"permission_id", *id}};
    std::optional<ApiResponse> response;
    QString failure;
    try {
        response = co_await ApiClient::instance().post(QStringLiteral("/auth/role-permissions"), body);
    } catch (...) {
        failure = authFailureText(std::current_exception());
    }
    if (!self)
        co_return;
    m_adding = false;
    render();
    if (!response || !response->isSuccess()) {
        snack(false, response ? authAnswerText(*response, role_text::wentWrong.text()) : failure);
        co_return;
    }
    snack(true, role_text::assignedSnack.text());
    co_await self->loadPermissions();
}

QCoro::Task<> RoleDetailPage::removePermission(QString permissionId)
{
    if (!isAddressableSegment(m_id) || !isAddressableSegment(permissionId))
        co_return;
    QPointer<RoleDetailPage> self(this);
    std::optional<ApiResponse> response;
    QString failure;
    try {
        const QString path = pathWithId(pathWithId(QStringLiteral("/auth/role-permissions"), m_id), permissionId);
        response = co_await ApiClient::instance().del(path);
    } catch (...) {
        failure = authFailureText(std::current_exception());
    }
    if (!self)
        co_return;
    if (!response || !response->isSuccess()) {
        snack(false, response ? authAnswerText(*response, role_text::wentWrong.text()) : failure);
        co_return;
    }
    snack(true, role_text::removedSnack.text());
    self->loadPermissions();
}

void RoleDetailPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && VandoTheme::current().isDark() != m_builtDark)
        render();
}

void RoleDetailPage::render()
{
    m_builtDark = VandoTheme::current().isDark();
    auto *body = new QWidget(this);
    auto *outer = new QVBoxLayout(body);
    outer->setContentsMargins(0, 0, 0, 0);
    if (m_loading || m_loadError) {
        outer->addStretch(1);
        if (m_loading) {
            outer->addWidget(new VandoSpinner(36, 4, body), 0, Qt::AlignCenter);
        } else {
            auto *error = new QLabel(*m_loadError, body);
            error->setObjectName(QStringLiteral("roleLoadError"));
            error->setTextFormat(Qt::PlainText);
            error->setWordWrap(true);
            error->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::on(QColor("#F44336")).name()));
            outer->addWidget(error, 0, Qt::AlignCenter);
        }
        outer->addStretch(1);
    } else {
        auto *scroll = new QScrollArea(body);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto *content = new QWidget(scroll);
        auto *v = new QVBoxLayout(content);
        const QString title = json::has(m_role, "name") ? _roleLabel(json::text(m_role, "name")) : role_text::role.text();
        auto *editButton = new QPushButton(VandoIcons::icon(QStringLiteral("edit"), Qt::white, 18), role_text::edit.text(), content);
        editButton->setObjectName(QStringLiteral("roleEdit"));
        connect(editButton, &QPushButton::clicked, this, [this] {
            if (AppRouter *router = AppServices::find<AppRouter>())
                router->go(pathWithId(QStringLiteral("/auth/roles"), m_id) + QStringLiteral("/edit"));
        });
        auto *header = buildVandoPageHeader(title, {editButton}, QStringList{role_text::administration.text(), role_text::roles.text(), role_text::detail.text()},
                                            std::nullopt, content);
        header->setObjectName(QStringLiteral("roleHeader"));
        v->addWidget(header);
        const auto card = [&](const QString &titleText) {
            auto *frame = new QFrame(content);
            frame->setObjectName(QStringLiteral("roleCard"));
            frame->setStyleSheet(authCardStyle(frame->objectName()));
            auto *cv = new QVBoxLayout(frame);
            auto *t = new QLabel(titleText, frame);
            t->setObjectName(QStringLiteral("roleCardTitle"));
            t->setStyleSheet(QStringLiteral("font-weight: 700;"));
            cv->addWidget(t);
            v->addWidget(frame);
            return cv;
        };
        QVBoxLayout *info = card(role_text::info.text());
        for (const auto &[label, value] : {std::pair{role_text::name, _roleLabel(json::text(m_role, "name"))},
                                           std::pair{role_text::description, json::text(m_role, "description")}}) {
            auto *row = new QHBoxLayout;
            auto *l = new QLabel(label.text(), content);
            l->setFixedWidth(160);
            l->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::hint().name()));
            row->addWidget(l);
            auto *shown = new QLabel(value.isEmpty() ? QStringLiteral("—") : value, content);
            shown->setObjectName(QStringLiteral("roleValue"));
            shown->setTextFormat(Qt::PlainText);
            shown->setWordWrap(true);
            row->addWidget(shown, 1);
            info->addLayout(row);
        }
        v->addWidget(new CustomFieldsDetailCard(QStringLiteral("auth"), QStringLiteral("roles"), m_id, content));
        QString permissionsTitle = role_text::permissions.text();
        if (!m_permissionsLoading && !m_permissionsError)
            permissionsTitle += QStringLiteral("  ") + QString::number(m_granted.size()) + role_text::assigned.text();
        QVBoxLayout *perms = card(permissionsTitle);
        const auto pager = [&](int page, int count, const QString &prefix, std::function<void(int)> go) {
            const int last = count > 0 ? (count - 1) / kPermissionPage : 0;
            if (last <= 0)
                return;
            auto *row = new QHBoxLayout;
            const int shownTo = std::min(count, (page + 1) * kPermissionPage);
            auto *text = new QLabel(QStringLiteral("Showing %1–%2 of %3").arg(page * kPermissionPage + 1).arg(shownTo).arg(count), content);
            text->setObjectName(prefix + QStringLiteral("PagerText"));
            row->addWidget(text, 1);
            auto *previous = new QPushButton(role_text::previous.text(), content);
            previous->setObjectName(prefix + QStringLiteral("-previous"));
            previous->setEnabled(page > 0);
            connect(previous, &QPushButton::clicked, this, [go, page] { go(page - 1); });
            row->addWidget(previous);
            row->addWidget(new QLabel(QStringLiteral("%1 / %2").arg(page + 1).arg(last + 1), content));
            auto *nextButton = new QPushButton(role_text::next.text(), content);
            nextButton->setObjectName(prefix + QStringLiteral("-next"));
            nextButton->setEnabled(page < last);
            connect(nextButton, &QPushButton::clicked, this, [go, page] { go(page + 1); });
            row->addWidget(nextButton);
            perms->addLayout(row);
        };
        if (m_permissionsLoading) {
            auto *bar = new QProgressBar(content);
            bar->setRange(0, 0);
            bar->setMaximumHeight(4);
            bar->setTextVisible(false);
            perms->addWidget(bar);
        } else if (m_permissionsError) {
            auto *error = new QLabel(*m_permissionsError, content);
            error->setObjectName(QStringLiteral("permissionsError"));
            error->setTextFormat(Qt::PlainText);
            error->setWordWrap(true);
            error->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::on(QColor("#F44336")).name()));
            perms->addWidget(error);
            auto *retry = new QPushButton(role_text::retry.text(), content);
            retry->setObjectName(QStringLiteral("permissionsRetry"));
            connect(retry, &QPushButton::clicked, this, [this] { loadPermissions(); });
            perms->addWidget(retry, 0, Qt::AlignLeft);
        } else {
            if (m_granted.isEmpty()) {
                perms->addWidget(new QLabel(role_text::noneAssigned.text(), content));
            } else {
                auto *search = new QLineEdit(m_grantedSearch, content);
                search->setObjectName(QStringLiteral("assignedSearch"));
                search->setPlaceholderText(role_text::searchAssigned.text());
                search->setClearButtonEnabled(true);
                connect(search, &QLineEdit::textEdited, this, [this](const QString &text) { setGrantedSearch(text); });
                perms->addWidget(search);
                const QList<Json> filtered = filteredGranted();
                const int page = clampPage(m_grantedPage, filtered.size());
                if (filtered.isEmpty())
                    perms->addWidget(new QLabel(role_text::noMatches.text(), content));
                auto *wrap = new QWidget(content);
                wrap->setObjectName(QStringLiteral("assignedChips"));
                auto *flow = new FlowLayout(wrap, 6, 6);
                for (const Json &p : filtered.mid(page * kPermissionPage, kPermissionPage)) {
                    auto *chip = new QFrame(wrap);
                    chip->setObjectName(QStringLiteral("assignedChip"));
                    chip->setStyleSheet(authChipStyle(chip->objectName()));
                    auto *h = new QHBoxLayout(chip);
                    h->setContentsMargins(8, 2, 4, 2);
                    auto *name = new QLabel(json::has(p, "name") ? json::text(p, "name") : QStringLiteral("?"), chip);
                    name->setTextFormat(Qt::PlainText);
                    h->addWidget(name);
                    if (const QString pid = json::text(p, "id"); !pid.isEmpty()) {
                        auto *close = new QToolButton(chip);
                        close->setObjectName(QStringLiteral("revoke-permission-") + pid);
                        close->setIcon(VandoIcons::icon(QStringLiteral("close"), erptone::hint(), 14));
                        close->setAutoRaise(true);
                        connect(close, &QToolButton::clicked, this, [this, pid] { removePermission(pid); });
                        h->addWidget(close);
                    }
                    flow->addWidget(chip);
                }
                perms->addWidget(wrap);
                pager(page, filtered.size(), QStringLiteral("assigned-permissions"), [this](int p) { setGrantedPage(p); });
            }
            const QList<Json> open = unassigned();
            if (open.isEmpty()) {
                perms->addWidget(new QLabel(role_text::allAssigned.text(), content));
            } else {
                perms->addWidget(new QLabel(role_text::unassigned.text() + QStringLiteral(" (") + QString::number(open.size()) + QStringLiteral(")"), content));
                auto *search = new QLineEdit(m_unassignedSearch, content);
                search->setObjectName(QStringLiteral("unassigned-permissions-search"));
                search->setPlaceholderText(role_text::search.text());
                connect(search, &QLineEdit::textEdited, this, [this](const QString &text) {
                    m_unassignedSearch = text.trimmed();
                    m_unassignedPage = 0;
                    render();
                });
                perms->addWidget(search);
                QList<Json> matching;
                for (const Json &p : open)
                    if (permissionMatches(p, m_unassignedSearch))
                        matching << p;
                m_unassignedPage = clampPage(m_unassignedPage, matching.size());
                if (matching.isEmpty())
                    perms->addWidget(new QLabel(role_text::noMatches.text(), content));
                auto *wrap = new QWidget(content);
                auto *flow = new FlowLayout(wrap, 6, 6);
                for (const Json &p : matching.mid(m_unassignedPage * kPermissionPage, kPermissionPage)) {
                    const QString pid = json::text(p, "id");
                    const VandoPalette &palette = VandoTheme::current().palette;
                    auto *chip = new QPushButton(VandoIcons::icon(QStringLiteral("add"), VandoTheme::readableOn(palette.primary, palette.chipBackground), 14),
                                                 json::has(p, "name") ? json::text(p, "name") : QStringLiteral("?"), wrap);
                    chip->setObjectName(QStringLiteral("assign-permission-") + pid);
                    // A chip that adds what it names, not a filled action button.
                    VandoTheme::setStyleProperty(chip, "vandoChip", true);
                    chip->setToolTip(role_text::addPermission.text() + QStringLiteral("\n") + json::text(p, "description"));
                    chip->setEnabled(!m_adding);
                    connect(chip, &QPushButton::clicked, this, [this, pid] { addPermission(pid); });
                    flow->addWidget(chip);
                }
                perms->addWidget(wrap);
                pager(m_unassignedPage, matching.size(), QStringLiteral("unassigned-permissions"), [this](int p) {
                    m_unassignedPage = p;
                    render();
                });
                auto *row = new QHBoxLayout;
                auto *picker = new QComboBox(content);
                picker->setObjectName(QStringLiteral("permissionPicker"));
                picker->setEditable(true);
                picker->lineEdit()->setPlaceholderText(role_text::typeToSearch.text());
                for (const Json &p : pickerOptions(QString()))
                    picker->addItem(json::text(p, "name"), json::text(p, "id"));
                picker->completer()->setFilterMode(Qt::MatchContains);
                picker->completer()->setCaseSensitivity(Qt::CaseInsensitive);
                picker->setCurrentIndex(m_chosenId ? picker->findData(*m_chosenId) : -1);
                if (!m_chosenId)
                    picker->lineEdit()->clear();
                connect(picker, &QComboBox::activated, this, [this, picker](int index) { choose(picker->itemData(index).toString()); });
                row->addWidget(picker, 1);
                auto *addButton = new QPushButton(m_adding ? QStringLiteral("…") : role_text::add.text(), content);
                addButton->setObjectName(QStringLiteral("permissionAdd"));
                addButton->setEnabled(m_chosenId.has_value() && !m_adding);
                connect(addButton, &QPushButton::clicked, this, [this] { addPermission(); });
                row->addWidget(addButton);
                perms->addLayout(row);
            }
        }
        v->addStretch(1);
        scroll->setWidget(content);
        outer->addWidget(scroll, 1);
    }
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = body;
    m_layout->addWidget(body, 1);
}

} // namespace vando::authpages
