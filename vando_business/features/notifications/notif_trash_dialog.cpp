#include "vando_ui/src/theme/vando_theme.h"
#include "vando_business/features/notifications/notif_trash_dialog.h"

#include "vando_business/shared/erp/erp_list_page.h"

#include "vando_business/features/notifications/in_app_notification_controller.h"
#include "vando_business/features/notifications/notifications_common.h"
#include "vando_business/shared/documents/confirm_dialog.h"
#include "vando_core/src/api/api_client.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QCoro/QCoroSignal>

namespace vando::notifications {

namespace {
const Tr3 kTrashEmpty{"Trash is empty", "La corbeille est vide", "Takataka ni tupu"};
const Tr3 kTrashRestore{"Restore", "Restaurer", "Rejesha"};
const Tr3 kTrashPurge{"Delete permanently", "Supprimer définitivement", "Futa kabisa"};
const Tr3 kTrashPurgeTitle{"Permanently Delete", "Suppression définitive", "Futa Kabisa"};
const Tr3 kTrashCancel{"Cancel", "Annuler", "Ghairi"};
const Tr3 kTrashForever{"Delete Forever", "Supprimer pour toujours", "Futa Milele"};
const Tr3 kTrashClose{"Close", "Fermer", "Funga"};

QCoro::Task<bool> trashConfirmPurge(QWidget *parent, const QString &label)
{
    return askConfirmation(parent, kTrashPurgeTitle.text(),
                           tr3(QStringLiteral("Delete \"%1\" permanently? This cannot be undone."),
                               QStringLiteral("Supprimer \"%1\" définitivement ? Cette action est irréversible."),
                               QStringLiteral("Futa \"%1\" kabisa? Hili haliwezi kutenduliwa."))
                               .arg(label),
                           kTrashCancel.text(), kTrashForever.text(), true);
}
} // namespace

NotifTrashDialog::NotifTrashDialog(QString resource, QString title, QWidget *parent)
    : QDialog(parent), m_resource(std::move(resource))
{
    setObjectName(QStringLiteral("notifTrashDialog"));
    setWindowTitle(title);
    setMaximumSize(640, 560);
    resize(600, 480);
    auto *col = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    auto *titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("trashTitle"));
    QFont f = titleLabel->font();
    f.setBold(true);
    titleLabel->setFont(notifLarger(f, 2));
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("trashClose"));
    close->setAutoRaise(true);
    notifIcon(close, QStringLiteral("close"), 18, NotifInk::secondary);
    close->setToolTip(kTrashClose.text());
    connect(close, &QToolButton::clicked, this, &QDialog::accept);
    head->addWidget(titleLabel, 1);
    head->addWidget(close);
    col->addLayout(head);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("trashStatus"));
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    col->addWidget(m_status);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_rowsHost = new QWidget(scroll);
    m_rows = new QVBoxLayout(m_rowsHost);
    m_rows->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(m_rowsHost);
    col->addWidget(scroll, 1);
    render();
    VandoTheme::onChange(this, [this] { render(); });
    load();
}

QCoro::Task<> NotifTrashDialog::openOver(QWidget *page, QString resource, QString title)
{
    auto *dialog = new NotifTrashDialog(resource, title, page);
    dialog->open();
    co_await qCoro(dialog, &QDialog::finished);
    dialog->deleteLater();
}

QCoro::Task<> NotifTrashDialog::load()
{
    QPointer<NotifTrashDialog> self(this);
    m_loading = true;
    m_error.clear();
    render();
    std::optional<ApiResponse> res;
    QString failure;
    try {
        const QString path = QStringLiteral("/notifications/trash/") + m_resource;
        res = co_await ApiClient::instance().get(path);
    } catch (...) {
        failure = notificationFailureText(std::current_exception());
    }
    if (!self)
        co_return;
    m_entries.clear();
    if (res && res->isSuccess()) {
        for (const Json &row : notifRows(res->list())) {
            Entry e;
            e.id = json::text(row, "id");
            e.label = json::text(row, "label");
            if (e.label.isEmpty())
                e.label = json::text(row, "name");
            if (e.label.isEmpty())
                e.label = QStringLiteral("(unnamed)");
            QStringList parts;
            const QString by = json::text(row, "deleted_by");
            if (!by.isEmpty())
                parts << QStringLiteral("By ") + by;
            const QString at = json::text(row, "deleted_at");
            if (!at.isEmpty())
                parts << QStringLiteral("on ") + at.left(10);
            e.line = parts.join(QLatin1Char(' '));
            m_entries.append(e);
        }
    } else {
        m_error = res ? notifMessage(*res, QStringLiteral("Failed to load trash")) : failure;
    }
    m_loading = false;
    render();
    Q_EMIT loaded();
}

QCoro::Task<> NotifTrashDialog::restore(QString id)
{
    QPointer<NotifTrashDialog> self(this);
    std::optional<ApiResponse> res;
    QString failure;
    try {
        const QString path = notifPath(QStringLiteral("/notifications/trash/") + m_resource, id, QStringLiteral("/restore"));
        const Json empty = Json::object();
        res = co_await ApiClient::instance().patch(path, empty);
    } catch (...) {
        failure = notificationFailureText(std::current_exception());
    }
    if (!self)
        co_return;
    if (res && res->isSuccess())
        VandoSnack::success(this, tr3("Restored successfully", "Restauré avec succès", "Imerejeshwa"));
    else
        VandoSnack::error(this, res ? notifMessage(*res, QStringLiteral("Restore failed")) : failure);
    co_await self->load();
}

QCoro::Task<> NotifTrashDialog::purge(QString id, QString label)
{
    QPointer<NotifTrashDialog> self(this);
    const bool yes = co_await trashConfirmPurge(this, label);
    if (!yes || !self)
        co_return;
    std::optional<ApiResponse> res;
    QString failure;
    try {
        const QString path = notifPath(QStringLiteral("/notifications/trash/") + m_resource, id);
        res = co_await ApiClient::instance().del(path);
    } catch (...) {
        failure = notificationFailureText(std::current_exception());
    }
    if (!self)
        co_return;
    if (res && res->isSuccess())
        VandoSnack::info(this, tr3("Permanently deleted", "Supprimé définitivement", "Imefutwa kabisa"));
    else
        VandoSnack::error(this, res ? notifMessage(*res, QStringLiteral("Delete failed")) : failure);
    co_await self->load();
}

void NotifTrashDialog::render()
{
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    if (m_loading) {
        m_status->hide();
        m_rows->addWidget(new VandoSpinner(32, 3, m_rowsHost), 0, Qt::AlignCenter);
    } else if (!m_error.isEmpty()) {
        m_status->setText(m_error);
        m_status->setStyleSheet(QStringLiteral("color: %1;").arg(notifCss(notifInk(kNotifRed))));
        m_status->show();
    } else if (m_entries.isEmpty()) {
        m_status->setText(kTrashEmpty.text());
        m_status->setStyleSheet(QStringLiteral("color: %1;").arg(notifCss(VandoTheme::current().palette.textSecondary)));
        m_status->show();
    } else {
        m_status->hide();
        for (const Entry &e : std::as_const(m_entries)) {
            auto *row = new QFrame(m_rowsHost);
            row->setObjectName(QStringLiteral("trashRow_") + e.id);
            auto *h = new QHBoxLayout(row);
            auto *v = new QVBoxLayout;
            auto *label = new QLabel(e.label, row);
            label->setTextFormat(Qt::PlainText);
            auto *line = new QLabel(e.line, row);
            notifHint(line, QStringLiteral("font-size: 11px;"));
            v->addWidget(label);
            v->addWidget(line);
            h->addLayout(v, 1);
            auto *restore = new QPushButton(kTrashRestore.text(), row);
            restore->setObjectName(QStringLiteral("trashRestore"));
            auto *purge = new QPushButton(kTrashPurge.text(), row);
            purge->setObjectName(QStringLiteral("trashPurge"));
            // Destructive: said in red on no fill, beside the filled restore.
            VandoTheme::setStyleProperty(purge, "vandoVariant", QStringLiteral("text"));
            notifErrorText(purge);
            h->addWidget(restore);
            h->addWidget(purge);
            connect(restore, &QPushButton::clicked, this, [this, id = e.id] { this->restore(id); });
            connect(purge, &QPushButton::clicked, this, [this, id = e.id, l = e.label] { this->purge(id, l); });
            m_rows->addWidget(row);
        }
    }
    m_rows->addStretch(1);
}

QWidget *notifListTrashAction(QWidget *parent, const QString &resource, const Tr3 &title)
{
    auto *b = new QPushButton(tr3("Trash", "Corbeille", "Takataka"), parent);
    b->setObjectName(QStringLiteral("listTrash"));
    notifIcon(b, QStringLiteral("delete_sweep"), 18, NotifInk::onPrimary);
    QObject::connect(b, &QPushButton::clicked, parent, [parent, resource, title] {
        QPointer<QWidget> guard(parent);
        QCoro::connect(NotifTrashDialog::openOver(parent, resource, title.text()), parent, [guard] {
            for (QWidget *w = guard; w; w = w->parentWidget())
                if (auto *list = qobject_cast<ErpListPage *>(w)) {
                    list->reload();
                    break;
                }
        });
    });
    return b;
}

} // namespace vando::notifications
