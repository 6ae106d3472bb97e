#pragma once

#include "vando_ui/src/capture/capture_api.h"
#include "vando_ui/src/capture/capture_models.h"
#include "vando_l10n/src/tr3.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QToolButton;
class QVBoxLayout;
class QGraphicsOpacityEffect;

namespace vando {

class CaptureFieldBox;
class CaptureFieldRow;
class CaptureLineEditor;
class FlowLayout;
class VandoSpinner;

struct DocumentCaptureReviewConfig {
    DocumentCaptureApi api{};
    QString captureId{};
    // Once a confirm answer reports the capture "confirmed"; the host page decides where to go.
    std::function<void(const DocumentCapture &)> onConfirmed{};
    // After the capture was discarded.
    std::function<void()> onDiscarded{};
    // Lets the user create a vendor record; completes when the user is back.
    std::function<QCoro::Task<>()> onNewVendor{};
    // Wait between two status requests while the document is being read.
    std::chrono::milliseconds pollInterval{2000};
};

// A key with its label in the three languages.
struct CaptureChoiceKey {
    QString key;
    QString en;
    QString fr;
    QString sw;

    QString label() const;
};

const QList<CaptureChoiceKey> &captureCategories();
const QList<CaptureChoiceKey> &capturePaymentMethods();

// Follows one document capture from reading to its end: the uploaded documents beside the data
// the back end read, status polling while it reads, the review form, and save, confirm, read
// again and discard. Loading starts at once.
class DocumentCaptureReviewView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSplitMinWidth = 900;

    explicit DocumentCaptureReviewView(DocumentCaptureReviewConfig config, QWidget *parent = nullptr);
    ~DocumentCaptureReviewView() override;

    // The 13 header texts of the form, in their order.
    static const QStringList &formKeys();

    const std::optional<DocumentCapture> &capture() const { return m_capture; }
    // In the active language.
    std::optional<QString> loadError() const;
    std::optional<QString> actionError() const;
    bool isBusy() const { return m_busy; }
    bool isPolling() const { return m_pollTimer && m_pollTimer->isActive(); }
    bool isSplit() const { return m_split; }

    const QString &category() const { return m_category; }
    const QString &paymentMethod() const { return m_paymentMethod; }
    const std::optional<QString> &vendorId() const { return m_vendorId; }
    const std::optional<QString> &employeeId() const { return m_employeeId; }
    const QList<CaptureChoice> &vendors() const { return m_vendors; }
    const QList<CaptureChoice> &employees() const { return m_employees; }
    const QList<CaptureLineEditor *> &lineEditors() const { return m_lines; }
    CaptureFieldBox *field(const QString &key) const { return m_fields.value(key); }

    // The form read back into fields, as save and confirm send them.
    CaptureFields _collect() const;
    // The check message shown at a form key, and whether it is an error.
    std::optional<QString> _errorFor(const QString &key) const;
    QList<CaptureCheck> _checksFor(const QString &key) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The view.
    QCoro::Task<> _load();
    void _schedulePoll();
    QCoro::Task<> _poll();
    QCoro::Task<> _run(QCoro::Task<DocumentCapture> action, bool confirming = false);
    void _discard();
    QCoro::Task<> discardConfirmed();
    QCoro::Task<> _loadDocuments(DocumentCapture capture);
    void save();
    void confirm();
    void retry();
    void setBusy(bool busy);

    // The form.
    void _apply(const DocumentCapture &capture);
    QCoro::Task<> _loadPickers(DocumentCapture capture);
    void _pickDate(const QString &key);
    QCoro::Task<> newVendor();
    void addLine(const CaptureLine &line = {});
    void removeLine(CaptureLineEditor *editor);
    void clearLines();
    static void releaseLine(CaptureLineEditor *editor);

    // Building and redrawing.
    void buildPages();
    void buildForm();
    QWidget *buildActions();
    void render();
    void renderBanner();
    void renderForm();
    void renderChecksPanel();
    void renderPickers();
    void renderLines();
    void renderActions();
    void renderPreview();
    void renderPreviewSection();
    void arrangeContent();
    void applyFormStyle();

    DocumentCaptureReviewConfig m_config;

    // State.
    std::optional<DocumentCapture> m_capture;
    // Kept in three languages so that a change of language re-renders them; a server's message
    // is the same text in all three.
    std::optional<Tr3> m_loadError;
    bool m_busy = false;
    std::optional<Tr3> m_actionError;
    QTimer *m_pollTimer = nullptr;
    QString m_category;
    QString m_paymentMethod;
    std::optional<QString> m_vendorId;
    std::optional<QString> m_employeeId;
    QList<CaptureChoice> m_vendors;
    QList<CaptureChoice> m_employees;
    QHash<QString, std::optional<QByteArray>> m_documentBytes;
    QSet<QString> m_loadingDocuments;
    bool m_previewOpen = false;
    bool m_previewOpenChosen = false;

    // Widgets.
    QStackedLayout *m_pages = nullptr;
    QWidget *m_loadErrorPage = nullptr;
    QLabel *m_loadErrorLabel = nullptr;
    QPushButton *m_retryLoad = nullptr;
    QWidget *m_loadingPage = nullptr;
    QWidget *m_contentPage = nullptr;
    bool m_split = false;
    QScrollArea *m_previewScroll = nullptr;
    QFrame *m_divider = nullptr;
    QScrollArea *m_columnScroll = nullptr;
    QWidget *m_narrowColumn = nullptr;
    QToolButton *m_previewToggle = nullptr;
    QWidget *m_preview = nullptr;
    QVBoxLayout *m_previewLayout = nullptr;
    QWidget *m_column = nullptr;

    QFrame *m_banner = nullptr;
    QLabel *m_bannerIcon = nullptr;
    QLabel *m_bannerText = nullptr;

    QWidget *m_form = nullptr;
    QGraphicsOpacityEffect *m_formOpacity = nullptr;
    QWidget *m_checksPanel = nullptr;
    QWidget *m_vendorPicker = nullptr;
    CaptureFieldBox *m_vendorBox = nullptr;
    QPushButton *m_newVendor = nullptr;
    int m_vendorComboCount = -1;
    std::optional<QString> m_vendorComboChoice;
    CaptureFieldBox *m_employeeBox = nullptr;
    QMap<QString, CaptureFieldBox *> m_fields;
    CaptureFieldRow *m_purchaseOrderRow = nullptr;
    CaptureFieldRow *m_choiceRow = nullptr;
    CaptureFieldRow *m_referenceRow = nullptr;
    CaptureFieldBox *m_categoryBox = nullptr;
    CaptureFieldBox *m_paymentMethodBox = nullptr;
    QLabel *m_linesTitle = nullptr;
    QPushButton *m_addLine = nullptr;
    QLabel *m_linesMessage = nullptr;
    QLabel *m_noLines = nullptr;
    QVBoxLayout *m_linesLayout = nullptr;
    QList<CaptureLineEditor *> m_lines;

    QLabel *m_actionErrorLabel = nullptr;
    QPushButton *m_tryAgain = nullptr;
    QPushButton *m_discardButton = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_confirmButton = nullptr;
    VandoSpinner *m_confirmSpinner = nullptr;
    QString m_formStyle;
    QString m_previewSignature;
};

} // namespace vando
