#pragma once

#include "vando_business/shared/documents/file_picker.h"
#include "vando_core/src/json/json.h"

#include <QList>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>

class QVBoxLayout;

namespace vando::documents {

// The library of every stored document: view, download and delete per row; "Upload" on top.
class DocumentsListPage : public QWidget {
    Q_OBJECT
public:
    explicit DocumentsListPage(QWidget *parent = nullptr);

    QCoro::Task<> reload();
    bool isLoading() const { return m_loading; }
    const std::optional<QString> &errorText() const { return m_error; }
    const QList<Json> &rows() const { return m_rows; }

    // The file name a download is saved under: the row's name as shown ("—" without one),
    // reduced to a plain file name.
    static QString downloadName(const Json &row);

Q_SIGNALS:
    void loadFinished();

protected:
    void changeEvent(QEvent *event) override;

private:
    QCoro::Task<> load();
    QCoro::Task<> remove(QString id, QString name);
    QCoro::Task<> download(QString id, QString name);
    QCoro::Task<> openUpload();
    void render();
    QWidget *buildTable();

    bool m_loading = true;
    std::optional<QString> m_error;
    QList<Json> m_rows;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_content = nullptr;
    // The theme the page was drawn in: a change of theme draws it again.
    bool m_builtDark = false;
};

// One document's details, its custom fields and a download button.
class DocumentViewPage : public QWidget {
    Q_OBJECT
public:
    explicit DocumentViewPage(QString id, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    const std::optional<QString> &errorText() const { return m_error; }
    const std::optional<Json> &record() const { return m_record; }

    // "YYYY-MM-DD HH:MM" in local time; text that is no date-time is shown as it is.
    static QString formatDate(const Json &value);

Q_SIGNALS:
    void loadFinished();

protected:
    void changeEvent(QEvent *event) override;

private:
    QCoro::Task<> load();
    QCoro::Task<> doDownload(Json record);
    void render();

    QString m_id;
    bool m_loading = true;
    std::optional<QString> m_error;
    std::optional<Json> m_record;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_content = nullptr;
    // The theme the page was drawn in: a change of theme draws it again.
    bool m_builtDark = false;
};

// Several files at once, each with a title and description, uploaded one after the other with
// per-file progress and failures. Nothing is linked.
class DocumentUploadPage : public QWidget {
    Q_OBJECT
public:
    enum class UploadStatus { pending, uploading, done, error };
    struct FileEntry {
        PickedFile file;
        QByteArray bytes;
        QString title;
        QString description;
        UploadStatus status = UploadStatus::pending;
        double progress = 0;
        std::optional<QString> error;
    };

    explicit DocumentUploadPage(QWidget *parent = nullptr);

    const QList<FileEntry> &entries() const { return m_entries; }
    bool isUploading() const { return m_uploading; }
    bool isAllDone() const { return m_allDone; }
    const std::optional<QString> &errorText() const { return m_error; }

    static QString cleanTitle(const QString &fileName);
    QCoro::Task<> uploadAll();
    QCoro::Task<> pickFiles();

Q_SIGNALS:
    void uploadFinished();

protected:
    void changeEvent(QEvent *event) override;

private:
    void removeEntry(int index);
    void resetAll();
    void render();
    QWidget *buildEntryCard(int index);

    QList<FileEntry> m_entries;
    bool m_uploading = false;
    bool m_allDone = false;
    std::optional<QString> m_error;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_content = nullptr;
    // The theme the page was drawn in: a change of theme draws it again.
    bool m_builtDark = false;
};

} // namespace vando::documents
