#pragma once

#include "vando_core/src/json/json.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QVBoxLayout;

namespace vando {
class PageAction;
class PartyPersonPickerField;
} // namespace vando

namespace vando::scm {

// One supplier with its people: a company's contacts (each may sign in to the supplier portal)
// or an individual supplier's own portal sign-in. A supplier's own user sees it read-only.
class SupplierDetailPage : public QWidget {
    Q_OBJECT
public:
    SupplierDetailPage(QString supplierId, std::optional<QString> organizationId = {},
                       std::optional<QString> returnTo = {}, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    std::optional<QString> errorText() const { return m_error; }
    const Json &supplier() const { return m_supplier; }
    const QList<Json> &contacts() const { return m_contacts; }
    bool contactFormOpen() const { return m_formOpen; }
    bool isSavingContact() const { return m_saving; }

    void _load();
    void _saveContact();
    void _clearContactForm();
    void _deleteContact(const QString &contactId);
    void _toggleContactLoginAccess(const Json &contact, bool canLogIn);
    void _toggleLoginAccess(bool canLogIn);
    // The add-contact form's person, as the picker reports it.
    void setChosenPerson(std::optional<QString> id, std::optional<QString> name);

Q_SIGNALS:
    void loadFinished();
    void actionFinished();

private:
    QString basePath() const;
    void render();
    QWidget *buildContactForm();
    QWidget *buildContactCard(const Json &contact, bool editable);
    QWidget *buildInfoCard();
    void showSnack(bool success, const QString &message);
    bool isSupplierUser() const;

    QString m_id;
    std::optional<QString> m_organizationId;
    std::optional<QString> m_returnTo;
    Json m_supplier = Json::object();
    QList<Json> m_contacts;
    bool m_loading = true;
    std::optional<QString> m_error;
    bool m_formOpen = false;
    bool m_saving = false;
    std::optional<QString> m_personId;
    std::optional<QString> m_personName;
    bool m_primary = false;

    // Typed entries outlive each redraw of the page.
    QPointer<QLineEdit> m_jobTitle;
    QPointer<QLineEdit> m_department;
    QPointer<QPlainTextEdit> m_notes;

    QScrollArea *m_scroll = nullptr;
    PageAction *m_loadAction = nullptr;
    PageAction *m_saveAction = nullptr;
};

} // namespace vando::scm
