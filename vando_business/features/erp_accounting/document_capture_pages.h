#pragma once

#include "vando_ui/src/capture/capture_api.h"
#include "vando_ui/src/capture/capture_models.h"

#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QLabel;
class QScrollArea;
class QTimer;
class QVBoxLayout;

namespace vando::accounting {

// Whether the machine has a camera the "Take a photo" choice could use; tests replace it (an
// empty function restores the real check).
using CaptureCameraCheck = std::function<bool()>;
void setCaptureCameraCheck(CaptureCameraCheck check);
bool captureHasCamera();
// One photo from the camera; tests replace it (an empty function restores the camera dialog).
using CaptureCameraShot = std::function<QCoro::Task<std::optional<CaptureUpload>>(QWidget *context)>;
void setCaptureCameraShot(CaptureCameraShot shot);

// The choice of what to upload: one photo from the camera (only offered with a camera), up to
// five photos (more are cut to the first five, and the user is told which were kept) or one PDF.
// None when the user dismissed the sheet, cancelled or nothing readable was chosen.
QCoro::Task<std::optional<QList<CaptureUpload>>> pickCaptureFiles(QWidget *context);

// One capture of the inbox: its kind's icon, supplier (else first file, else "Document"), a
// line of what was read, the problems to fix, the total and the status chip.
class _CaptureTile : public QPushButton {
    Q_OBJECT
public:
    _CaptureTile(const DocumentCapture &capture, QWidget *parent = nullptr);

    static QString titleFor(const DocumentCapture &capture);
    static QString subtitleFor(const DocumentCapture &capture);
    // The tooltip of the error icon; none when no problem is shown.
    static std::optional<QString> problemsFor(const DocumentCapture &capture);

    const DocumentCapture &capture() const { return m_capture; }

private:
    DocumentCapture m_capture;
};

// The inbox of scanned supplier invoices and receipts: the captures of one status, the uploads,
// and a reload every 3 seconds while any shown capture is still being read.
class DocumentCapturesPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kReloadMs = 3000;

    explicit DocumentCapturesPage(QWidget *parent = nullptr);
    ~DocumentCapturesPage() override;

    const QString &filter() const { return m_filter; }
    bool isLoading() const { return m_loading; }
    bool isUploading() const { return m_uploading; }
    const std::optional<QString> &errorText() const { return m_errorText; }
    const QList<DocumentCapture> &captures() const { return m_captures; }
    bool isReloadPending() const;

    void setFilter(const QString &filter);
    QCoro::Task<> _load(bool quiet = false);
    QCoro::Task<> _upload(QString kind);
    QCoro::Task<> openCapture(QString id);

Q_SIGNALS:
    void loadFinished();
    void uploadFinished();

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void render();

    DocumentCaptureApi m_api;
    QString m_filter = QStringLiteral("review");
    bool m_loading = true;
    bool m_uploading = false;
    std::optional<QString> m_errorText;
    QList<DocumentCapture> m_captures;
    QTimer *m_reloadTimer = nullptr;
    int m_generation = 0;

    QVBoxLayout *m_column = nullptr;
    QScrollArea *m_scroll = nullptr;
};

// One capture's review: the landed review view with the accounting outcomes (open the draft
// bill or the expense claim, back to the inbox, a new vendor).
class DocumentCaptureReviewPage : public QWidget {
    Q_OBJECT
public:
    explicit DocumentCaptureReviewPage(QString captureId, QWidget *parent = nullptr);

    // What "Open" of the confirmation leads to.
    static QString resultLocation(const DocumentCapture &capture);
    static QString confirmedText(const DocumentCapture &capture);

protected:
    void changeEvent(QEvent *event) override;

private:
    void onConfirmed(const DocumentCapture &capture);
    void backToList();
    void renderHeader();

    QString m_captureId;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_header = nullptr;
};

} // namespace vando::accounting
