#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/features/erp_auth/permission_pages.h"

#include "vando_business/features/erp_auth/auth_theme.h"
#include "vando_business/shared/custom_fields/custom_fields_detail_card.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vando::authpages {

namespace permission_text {
const Tr3 administration{"Administration", "Administration", "Utawala"};
const Tr3 permissions{"Permissions", "Permissions", "Ruhusa"};
const Tr3 detail{"Detail", "Détail", "Maelezo"};
const Tr3 info{"Permission Information", "Informations sur l'autorisation", "Taarifa za ruhusa"};
const Tr3 name{"Name", "Nom", "Jina"};
const Tr3 description{"Description", "Description", "Maelezo"};
const Tr3 badId{"This permission cannot be opened: its id is not valid.", "Cette autorisation ne peut pas être ouverte : son identifiant n'est pas valide.",
                "Ruhusa hii haiwezi kufunguliwa: kitambulisho chake si sahihi."};
} // namespace permission_text

ErpListConfig permissionsListConfig()
{
    return ErpListConfig{
        .module = "auth",
        .resource = "permissions",
        .title = permission_text::permissions,
        .breadcrumbs = {permission_text::administration, permission_text::permissions},
        .columns = {{.label = permission_text::name, .key = "name"}, {.label = permission_text::description, .key = "description"}},
        .recordRoute = "/auth/permissions",
        .showEdit = false,
        .showDelete = false,
        .showImport = false,
    };
}

Json permissionRecord(const Json &body)
{
    if (!body.is_object())
        return Json::object();
    for (const char *key : {"permission", "data"})
        if (const Json *inner = json::find(body, key); inner && inner->is_object())
            return *inner;
    return body;
}

PermissionDetailPage::PermissionDetailPage(QString id, QWidget *parent) : QWidget(parent), m_id(std::move(id))
{
    setObjectName(QStringLiteral("permissionDetailPage"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(24, 24, 24, 24);
    render();
    load();
}

QString PermissionDetailPage::title() const
{
    const QString name = json::text(m_permission, "name");
    // The same word in every language.
    return name.isEmpty() ? QStringLiteral("Permission") : name;
}

void PermissionDetailPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || (event->type() == QEvent::PaletteChange && VandoTheme::current().isDark() != m_builtDark))
        render();
}

QCoro::Task<> PermissionDetailPage::load()
{
    QPointer<PermissionDetailPage> self(this);
    m_loading = true;
    m_loadError.reset();
    render();
    std::optional<ApiResponse> response;
    std::optional<QString> failure;
    // An id that cannot stand as one path segment would address another resource.
    if (!isAddressableSegment(m_id)) {
        failure = permission_text::badId.text();
    } else {
        try {
            const QString path = pathWithId(QStringLiteral("/auth/permissions"), m_id);
            response = co_await ApiClient::instance().get(path);
        } catch (const ConnectionFailure &error) {
            failure = error.message();
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
    }
    if (!self)
        co_return;
    if (!failure && !response->isSuccess())
        failure = response->message();
    if (failure)
        m_loadError = failure;
    else
        m_permission = permissionRecord(response->body());
    m_loading = false;
    render();
    Q_EMIT loadFinished();
}

void PermissionDetailPage::render()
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
            error->setObjectName(QStringLiteral("permissionLoadError"));
            error->setWordWrap(true);
            error->setTextFormat(Qt::PlainText);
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
        auto *header = buildVandoPageHeader(title(), {},
                                            QStringList{permission_text::administration.text(), permission_text::permissions.text(), permission_text::detail.text()},
                                            std::nullopt, content);
        header->setObjectName(QStringLiteral("permissionHeader"));
        v->addWidget(header);
        auto *card = new QFrame(content);
        card->setObjectName(QStringLiteral("permissionCard"));
        card->setStyleSheet(authCardStyle(card->objectName()));
        auto *cv = new QVBoxLayout(card);
        auto *cardTitle = new QLabel(permission_text::info.text(), card);
        cardTitle->setStyleSheet(QStringLiteral("font-weight: 700;"));
        cv->addWidget(cardTitle);
        for (const auto &[label, key] : {std::pair{permission_text::name, "name"}, std::pair{permission_text::description, "description"}}) {
            auto *row = new QHBoxLayout;
            auto *l = new QLabel(label.text(), card);
            l->setFixedWidth(160);
            l->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::hint().name()));
            row->addWidget(l, 0, Qt::AlignTop);
            const QString text = json::text(m_permission, key);
            auto *value = new QLabel(text.isEmpty() ? QStringLiteral("—") : text, card);
            value->setObjectName(QStringLiteral("permissionValue_") + QString::fromLatin1(key));
            value->setWordWrap(true);
            value->setTextFormat(Qt::PlainText);
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
            row->addWidget(value, 1);
            cv->addLayout(row);
        }
        v->addWidget(card);
        v->addWidget(new CustomFieldsDetailCard(QStringLiteral("auth"), QStringLiteral("permissions"), m_id, content));
        v->addStretch(1);
        scroll->setWidget(content);
        outer->addWidget(scroll);
    }
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = body;
    m_layout->addWidget(body);
}

} // namespace vando::authpages
