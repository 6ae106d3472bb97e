#pragma once

#include "vando_business/shared/documents/file_picker.h"
#include "vando_core/src/json/json.h"

#include <QPointer>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>

class QVBoxLayout;

namespace vando {

class LinkedDocumentsPanel;

struct PendingDocsSectionConfig {
    QString linkedType;
    std::optional<QString> linkedId; // absent on a page that creates the record
    std::optional<QString> docTypesModule;
    std::optional<QString> docTypesResource;
};

// One picked file waiting to be uploaded and linked.
struct PendingDoc {
    PickedFile file;
    QByteArray bytes;
    QString title;
    QString description;
    std::optional<QString> documentTypeId;
};

// Files collected on a create or edit page, uploaded and linked to the record once the page has
// saved it (uploadAndLink). On an edit page it also shows the documents already linked.
class PendingDocsSection : public QWidget {
    Q_OBJECT
public:
    explicit PendingDocsSection(PendingDocsSectionConfig config, QWidget *parent = nullptr);

    const PendingDocsSectionConfig &config() const { return m_config; }
    // Uploads and links every pending document, one at a time; answers one text per document
    // that could not be stored or linked. The pending list is empty afterwards.
    QCoro::Task<QStringList> uploadAndLink(QString recordId);

    const QList<PendingDoc> &pendingDocs() const { return m_pending; }
    bool isBusy() const { return m_busy; }
    const QList<Json> &documentTypes() const { return m_documentTypes; }
    // Out of line: the panel's type is only declared here, and a unity batch may not hold it.
    LinkedDocumentsPanel *linkedPanel() const;

Q_SIGNALS:
    void documentTypesLoaded();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<> loadDocTypes();
    QCoro::Task<> pickFiles();
    QCoro::Task<> uploadPendingDocuments();
    void remove(int index);
    void render();

    PendingDocsSectionConfig m_config;
    QList<PendingDoc> m_pending;
    bool m_busy = false;
    QList<Json> m_documentTypes;
    QPointer<LinkedDocumentsPanel> m_panel;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_box = nullptr;
    bool m_wide = false;
    // The tiles' inputs stand in one row from a window width of 720.
    bool m_tileRow = false;
    QPointer<QWidget> m_watchedWindow;
};

} // namespace vando
