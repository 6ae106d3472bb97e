#pragma once

#include "vando_core/src/json/json.h"

#include <QDialog>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QCoro/QCoroTask>

#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QCheckBox;
class QPushButton;
class QVBoxLayout;

namespace vando {
class PhoneField;
class TextController;
} // namespace vando

namespace vando::notifications {

// The whole membership of a group chosen from every contact of the tenant. The selection starts
// as the current members' ids and may hold ids that are not on offer; Save accepts with it.
class ManageGroupContactsDialog : public QDialog {
public:
    ManageGroupContactsDialog(QList<Json> offered, QStringList selection, QWidget *parent);

    QStringList selection() const { return m_selection; }
    // The contacts shown for the current search text.
    QList<Json> shownContacts() const;

private:
    void buildRows();
    void applySearch();
    void renderCount();
    void toggle(const QString &id, bool on);

    QList<Json> m_offered;
    QStringList m_selection;
    QSet<QString> m_selected;
    // Per offered contact, in its order: its row and its lower-case name, e-mail and phone.
    QList<QWidget *> m_rowWidgets;
    QList<std::array<QString, 3>> m_haystacks;
    QLineEdit *m_search = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_none = nullptr;
    QWidget *m_rowsHost = nullptr;
    QVBoxLayout *m_rows = nullptr;
};

// A new contact created from the group page. It posts the contact itself and stays open with the
// server's message when that fails; it accepts once the contact exists.
class AddGroupContactDialog : public QDialog {
public:
    explicit AddGroupContactDialog(QWidget *parent);

    // The created contact (the answer's "data" when it holds one), when the answer was an object.
    const std::optional<Json> &created() const { return m_created; }

private:
    QCoro::Task<> save();
    void showError(const std::optional<QString> &text);

    std::optional<Json> m_created;
    bool m_saving = false;
    QLabel *m_error = nullptr;
    QLineEdit *m_name = nullptr;
    QLabel *m_nameError = nullptr;
    QLineEdit *m_email = nullptr;
    TextController *m_phone = nullptr;
    PhoneField *m_phoneField = nullptr;
    QCheckBox *m_active = nullptr;
    QPushButton *m_submit = nullptr;
};

} // namespace vando::notifications
