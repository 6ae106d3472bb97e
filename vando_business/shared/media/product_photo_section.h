#pragma once

#include "vando_core/src/api/api_response.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>

class QVBoxLayout;

namespace vando {

struct ProductPhotoSectionConfig {
    QString linkedType;
    QString title; // heading, and the title of every uploaded photo
    bool multiple = false;
    std::optional<QString> linkedId; // absent on a page that creates the record
};

// Photos of a record: the linked image documents, and picked photos that wait until the page has
// saved the record and calls uploadAndLink.
class ProductPhotoSection : public QWidget {
    Q_OBJECT
public:
    struct ExistingPhoto {
        QString documentId;
        std::optional<QByteArray> bytes;
    };
    struct PendingPhoto {
        QString fileName;
        QByteArray bytes;
        QString mimeType;
    };

    explicit ProductPhotoSection(ProductPhotoSectionConfig config, QWidget *parent = nullptr);

    // One text per pending photo that could not be stored or linked; the pending list is empty
    // afterwards.
    QCoro::Task<QStringList> uploadAndLink(QString recordId);

    const QList<ExistingPhoto> &existingPhotos() const { return m_existing; }
    const QList<PendingPhoto> &pendingPhotos() const { return m_pending; }
    bool isLoading() const { return m_loading; }
    bool isUploading() const { return m_uploading; }

Q_SIGNALS:
    void changed();

protected:
    void changeEvent(QEvent *event) override;

private:
    QCoro::Task<> loadExisting();
    QCoro::Task<> loadExistingBytes(quint64 generation, int index);
    QCoro::Task<> pickPhotos();
    QCoro::Task<> deleteExisting(int index);
    QCoro::Task<> reloadAfterUpload(QString recordId);
    void removePending(int index);
    void takeRows(const ApiResponse &response);
    void render();

    ProductPhotoSectionConfig m_config;
    QList<PendingPhoto> m_pending;
    QList<ExistingPhoto> m_existing;
    quint64 m_existingGeneration = 0; // downloads belong to the list they were started for
    bool m_loading = false;
    bool m_uploading = false;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_content = nullptr;
};

} // namespace vando
