#pragma once

#include "vando_core/src/json/json.h"

#include <QFrame>
#include <QList>
#include <QCoro/QCoroTask>

#include <optional>

class QLabel;
class QVBoxLayout;

namespace vando {

struct LinkedDocumentsPanelConfig {
    QString linkedType;
    QString linkedId;
    bool canAttach = true;
    bool canUnlink = true;
    // Document type records; only those whose "employee_can_upload" is true are offered.
    QList<Json> documentTypes;
};

// The card of a record's detail page with the documents linked to the record: images as a
// mosaic, other files as rows with download and remove-link; Attach uploads and links one file.
class LinkedDocumentsPanel : public QFrame {
    Q_OBJECT
public:
    explicit LinkedDocumentsPanel(LinkedDocumentsPanelConfig config, QWidget *parent = nullptr);

    const LinkedDocumentsPanelConfig &config() const { return m_config; }
    // Loads the rows again; completes when the rows or the error are in place.
    QCoro::Task<> reload();

    bool isLoading() const { return m_loading; }
    bool isUploading() const { return m_uploading; }
    const std::optional<QString> &errorText() const { return m_error; }
    const QList<Json> &rows() const { return m_rows; }

    // The title a row is shown under: "doc_title", else "doc_name", else "Document".
    static QString rowTitle(const Json &row);
    // The grey line under a row's title.
    static QString rowSummary(const Json &row);

Q_SIGNALS:
    void loadFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QCoro::Task<> load();
    QCoro::Task<> attachDocument();
    QCoro::Task<> downloadDoc(Json row);
    QCoro::Task<> unlinkDocument(QString linkId, QString title);
    void render();
    void renderHeading();
    QWidget *buildDocTile(const Json &row);

    LinkedDocumentsPanelConfig m_config;
    bool m_loading = true;
    bool m_uploading = false;
    std::optional<QString> m_error;
    QList<Json> m_rows;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_heading = nullptr;
    QWidget *m_body = nullptr;
    bool m_compactHeading = false;
};

} // namespace vando
