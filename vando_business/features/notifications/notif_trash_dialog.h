#pragma once

#include "vando_l10n/src/tr3.h"

#include <QDialog>
#include <QCoro/QCoroTask>

class QLabel;
class QVBoxLayout;

namespace vando::notifications {

// The soft-deleted records of one messaging resource ("contacts", "contact_groups",
// "campaigns", "email_providers", "sms_channels", "instant_message_channels"): restore or delete
// for good. The caller reloads its own list when the dialog closes.
class NotifTrashDialog : public QDialog {
    Q_OBJECT
public:
    NotifTrashDialog(QString resource, QString title, QWidget *parent = nullptr);

    QCoro::Task<> load();
    QCoro::Task<> restore(QString id);
    QCoro::Task<> purge(QString id, QString label);

    // Opens the dialog over the page and completes when it closes.
    static QCoro::Task<> openOver(QWidget *page, QString resource, QString title);

Q_SIGNALS:
    void loaded();

private:
    void render();

    QString m_resource;
    bool m_loading = true;
    QString m_error;
    QVBoxLayout *m_rows = nullptr;
    QWidget *m_rowsHost = nullptr;
    QLabel *m_status = nullptr;
    struct Entry {
        QString id;
        QString label;
        QString line;
    };
    QList<Entry> m_entries;
};

// The "Trash" header action of a record list: opens the dialog over the list and reloads the list
// when it closes, whatever happened inside.
QWidget *notifListTrashAction(QWidget *parent, const QString &resource, const Tr3 &title);

} // namespace vando::notifications
