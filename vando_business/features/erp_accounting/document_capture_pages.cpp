#include "vando_business/features/erp_accounting/document_capture_pages.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/shared/documents/file_picker.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/widgets/page_header.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/services/app_services.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/capture/capture_review_view.h"
#include "vando_ui/src/capture/capture_status.h"
#include "vando_ui/src/kit/bottom_dialog.h"
#include "vando_ui/src/kit/card_button.h"
#include "vando_ui/src/kit/flow_layout.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QBuffer>
#include <algorithm>
#include <QCamera>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QImageCapture>
#include <QKeyEvent>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QVideoWidget>
#include <QCoro/QCoroSignal>

namespace vando::accounting {

namespace capture_text {
const Tr3 title{"Scan Receipts & Invoices", "Numériser reçus et factures", "Changanua Risiti na Ankara"};
const Tr3 subtitle{"Photograph a supplier invoice or receipt — the AI reads it and you check it before anything is recorded.",
                   "Photographiez une facture fournisseur ou un reçu — l'IA le lit et vous le vérifiez avant tout enregistrement.",
                   "Piga picha ya ankara ya msambazaji au risiti — AI huisoma na wewe unaikagua kabla ya chochote kurekodiwa."};
const Tr3 accounting{"Accounting", "Comptabilité", "Uhasibu"};
const Tr3 expenseReceipt{"Expense receipt", "Reçu de dépense", "Risiti ya gharama"};
const Tr3 supplierInvoice{"Supplier invoice", "Facture fournisseur", "Ankara ya msambazaji"};
const Tr3 nothingToReview{"Nothing waiting for review.", "Rien en attente de vérification.", "Hakuna kinachosubiri kukaguliwa."};
const Tr3 noCaptures{"No captures here.", "Aucun document ici.", "Hakuna hati hapa."};
const Tr3 noPermission{"You need the document_capture.read permission to see captures.",
                       "Vous avez besoin de l'autorisation document_capture.read pour voir les documents numérisés.",
                       "Unahitaji ruhusa ya document_capture.read kuona hati zilizochanganuliwa."};
const Tr3 document{"Document", "Document", "Hati"};
const Tr3 oneProblem{"1 problem to fix", "1 problème à corriger", "Tatizo 1 la kurekebisha"};
const Tr3 problems{"%1 problems to fix", "%1 problèmes à corriger", "Matatizo %1 ya kurekebisha"};
const Tr3 takePhoto{"Take a photo", "Prendre une photo", "Piga picha"};
const Tr3 choosePhotos{"Choose photos", "Choisir des photos", "Chagua picha"};
const Tr3 photosSubtitle{"Several photos are read as pages of one document", "Plusieurs photos sont lues comme les pages d'un même document",
                         "Picha kadhaa husomwa kama kurasa za hati moja"};
const Tr3 choosePdf{"Choose a PDF", "Choisir un PDF", "Chagua PDF"};
const Tr3 firstFiveKept{"Only 5 photos are read; these were kept: %1", "Seules 5 photos sont lues ; celles-ci ont été gardées : %1",
                        "Picha 5 tu husomwa; hizi zimehifadhiwa: %1"};
const Tr3 reviewTitle{"Review captured document", "Vérifier le document numérisé", "Kagua hati iliyochanganuliwa"};
const Tr3 review{"Review", "Réviser", "Kagua"};
const Tr3 backToList{"Back to list", "Retour à la liste", "Rudi kwenye orodha"};
const Tr3 billCreated{"Draft bill created — review and approve it in Vendor Bills.",
                      "Brouillon de facture créé — vérifiez-le et approuvez-le dans Factures fournisseurs.",
                      "Rasimu ya ankara imeundwa — ikague na uiidhinishe kwenye Ankara za Wasambazaji."};
const Tr3 claimCreated{"Expense claim created.", "Note de frais créée.", "Dai la gharama limeundwa."};
const Tr3 open{"Open", "Ouvrir", "Fungua"};
const Tr3 capture{"Capture", "Capturer", "Piga"};
const Tr3 cancel{"Cancel", "Annuler", "Ghairi"};
} // namespace capture_text

namespace {

namespace ct = capture_text;

const QString kCapturesRoute = QStringLiteral("/accounting/document-captures");
const QColor kCaptureRed(0xFFD32F2F);

struct CaptureFilter {
    const char *key;
    Tr3 label;
};
const CaptureFilter kCaptureFilters[] = {
    {"review", {"To review", "À vérifier", "Ya kukaguliwa"}},
    {"processing", {"Reading", "En lecture", "Inasomwa"}},
    {"failed", {"Failed", "Échoué", "Imeshindwa"}},
    {"confirmed", {"Confirmed", "Confirmé", "Imethibitishwa"}},
    {"", {"All", "Tout", "Zote"}},
};

CaptureCameraCheck &captureCameraCheckSlot()
{
    static CaptureCameraCheck check;
    return check;
}

CaptureCameraShot &captureCameraShotSlot()
{
    static CaptureCameraShot shot;
    return shot;
}

AppRouter *captureRouter()
{
    return AppServices::find<AppRouter>();
}

VandoSnackHost *captureSnackHost(QWidget *view)
{
    VandoSnackHost *host = view ? VandoSnackHost::of(view) : nullptr;
    return host ? host : VandoSnackHost::appHost();
}

void captureErrorSnack(QWidget *view, const QString &message)
{
    if (VandoSnackHost *host = captureSnackHost(view)) {
        SnackBarSpec spec;
        spec.tone = SnackTone::error;
        spec.message = message;
        spec.background = kCaptureRed;
        spec.foreground = Qt::white;
        host->showBar(spec);
    }
}

// A photo as an upload: its own name (a path that ends in a separator names it "receipt.jpg"),
// the type its extension gives (JPEG when none does) and its bytes.
CaptureUpload capturePhoto(const QString &name, QByteArray bytes)
{
    QString fileName = name.split(u'\\').last();
    if (fileName.isEmpty())
        fileName = QStringLiteral("receipt.jpg");
    return {fileName, CaptureUpload::mimeFor(fileName).value_or(QStringLiteral("image/jpeg")), std::move(bytes)};
}

// The camera's view with one button: the shot, as a JPEG, or none when cancelled.
QCoro::Task<std::optional<CaptureUpload>> captureFromCamera(QWidget *context)
{
    auto *dialog = new QDialog(context);
    dialog->setObjectName(QStringLiteral("captureCameraDialog"));
    dialog->setWindowTitle(ct::takePhoto.text());
    dialog->resize(640, 520);
    auto *v = new QVBoxLayout(dialog);
    auto *preview = new QVideoWidget(dialog);
    v->addWidget(preview, 1);
    auto *session = new QMediaCaptureSession(dialog);
    auto *camera = new QCamera(QMediaDevices::defaultVideoInput(), dialog);
    auto *imageCapture = new QImageCapture(dialog);
    session->setCamera(camera);
    session->setImageCapture(imageCapture);
    session->setVideoOutput(preview);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(ct::cancel.text(), dialog);
    auto *shoot = new QPushButton(ct::capture.text(), dialog);
    shoot->setObjectName(QStringLiteral("captureCameraShoot"));
    buttons->addWidget(cancel);
    buttons->addWidget(shoot);
    v->addLayout(buttons);
    auto shot = std::make_shared<std::optional<QImage>>();
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(shoot, &QPushButton::clicked, dialog, [imageCapture] { imageCapture->capture(); });
    QObject::connect(imageCapture, &QImageCapture::imageCaptured, dialog, [dialog, shot](int, const QImage &image) {
        *shot = image;
        dialog->accept();
    });
    camera->start();
    QPointer<QDialog> guard(dialog);
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    if (!guard)
        co_return std::nullopt;
    camera->stop();
    guard->deleteLater();
    if (result != QDialog::Accepted || !*shot || (*shot)->isNull())
        co_return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    (*shot)->save(&buffer, "JPEG", 90);
    co_return capturePhoto(QStringLiteral("receipt.jpg"), bytes);
}

QCoro::Task<std::optional<QList<CaptureUpload>>> captureChoosePhotos(QPointer<QWidget> context)
{
    FilePickRequest request{.multiple = true, .imagesOnly = true};
    std::optional<QList<PickedFile>> picked = co_await FilePicker::pick(context.data(), request);
    if (!picked || picked->isEmpty())
        co_return std::nullopt;
    if (picked->size() > DocumentCaptureApi::kMaxFiles) {
        picked->resize(DocumentCaptureApi::kMaxFiles);
        QStringList kept;
        for (const PickedFile &file : *picked)
            kept << file.name;
        if (VandoSnackHost *host = captureSnackHost(context.data()))
            host->showMessage(SnackTone::warning, ct::firstFiveKept.text().arg(kept.join(QStringLiteral(", "))));
    }
    QList<CaptureUpload> uploads;
    for (const PickedFile &file : *picked)
        if (std::optional<QByteArray> bytes = file.content())
            uploads.append(capturePhoto(file.name, std::move(*bytes)));
    if (uploads.isEmpty())
        co_return std::nullopt;
    co_return uploads;
}

QCoro::Task<std::optional<QList<CaptureUpload>>> captureChoosePdf(QPointer<QWidget> context)
{
    FilePickRequest request{.multiple = false, .imagesOnly = false, .extensions = {QStringLiteral("pdf")}};
    std::optional<QList<PickedFile>> picked = co_await FilePicker::pick(context.data(), request);
    if (!picked || picked->isEmpty())
        co_return std::nullopt;
    const PickedFile &file = picked->first();
    std::optional<QByteArray> bytes = file.content();
    if (!bytes)
        co_return std::nullopt;
    co_return QList<CaptureUpload>{{file.name, QStringLiteral("application/pdf"), std::move(*bytes)}};
}

QPushButton *captureChoice(const QString &name, const QString &icon, const QString &title, const std::optional<QString> &subtitle,
                           QWidget *parent)
{
    auto *row = new VandoCardButton(parent);
    row->setObjectName(name);
    row->setMinimumHeight(subtitle ? 62 : 50);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(14, 8, 14, 8);
    h->setSpacing(12);
    auto *iconLabel = new QLabel(row);
    iconLabel->setPixmap(VandoIcons::pixmap(icon, 24, VandoTheme::current().palette.primaryText));
    h->addWidget(iconLabel);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleLabel = new QLabel(title, row);
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setStyleSheet(QStringLiteral("font-weight: 600; color: %1;").arg(erptone::text().name()));
    texts->addWidget(titleLabel);
    if (subtitle) {
        auto *sub = new QLabel(*subtitle, row);
        sub->setTextFormat(Qt::PlainText);
        sub->setWordWrap(true);
        sub->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(erptone::hint().name()));
        texts->addWidget(sub);
    }
    h->addLayout(texts, 1);
    for (QLabel *label : row->findChildren<QLabel *>())
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return row;
}

} // namespace

void setCaptureCameraCheck(CaptureCameraCheck check)
{
    captureCameraCheckSlot() = std::move(check);
}

bool captureHasCamera()
{
    if (captureCameraCheckSlot())
        return captureCameraCheckSlot()();
    return !QMediaDevices::videoInputs().isEmpty();
}

void setCaptureCameraShot(CaptureCameraShot shot)
{
    captureCameraShotSlot() = std::move(shot);
}

QCoro::Task<std::optional<QList<CaptureUpload>>> pickCaptureFiles(QWidget *context)
{
    QPointer<QWidget> guardContext(context);
    auto *sheet = new VandoBottomDialog(context);
    sheet->setObjectName(QStringLiteral("captureSourceSheet"));
    sheet->setDraggableHeight(0.42, 0.3, 0.6);
    sheet->setClosesOnOutsideClick();
    QVBoxLayout *content = sheet->contentLayout();
    content->setSpacing(8);
    // Which choice was made: 1 camera, 2 photos, 3 PDF.
    auto choice = std::make_shared<int>(0);
    const auto addChoice = [&](int value, const char *name, const char *icon, const Tr3 &title, const std::optional<Tr3> &subtitle) {
        QPushButton *row = captureChoice(QLatin1String(name), QLatin1String(icon), title.text(),
                                         subtitle ? std::optional<QString>(subtitle->text()) : std::nullopt, sheet);
        QObject::connect(row, &QPushButton::clicked, sheet, [sheet, choice, value] {
            *choice = value;
            sheet->accept();
        });
        content->addWidget(row);
    };
    if (captureHasCamera())
        addChoice(1, "captureTakePhoto", "photo_camera", ct::takePhoto, std::nullopt);
    addChoice(2, "captureChoosePhotos", "photo_library", ct::choosePhotos, ct::photosSubtitle);
    addChoice(3, "captureChoosePdf", "picture_as_pdf", ct::choosePdf, std::nullopt);
    content->addStretch(1);

    QPointer<VandoBottomDialog> guard(sheet);
    sheet->open();
    const int result = co_await qCoro(sheet, &QDialog::finished);
    if (guard)
        guard->deleteLater();
    if (result != QDialog::Accepted || !guardContext)
        co_return std::nullopt;
    if (*choice == 1) {
        QCoro::Task<std::optional<CaptureUpload>> shooting =
            captureCameraShotSlot() ? captureCameraShotSlot()(guardContext.data()) : captureFromCamera(guardContext.data());
        std::optional<CaptureUpload> photo = co_await std::move(shooting);
        if (!photo)
            co_return std::nullopt;
        co_return QList<CaptureUpload>{*photo};
    }
    if (*choice == 2)
        co_return co_await captureChoosePhotos(guardContext);
    if (*choice == 3)
        co_return co_await captureChoosePdf(guardContext);
    co_return std::nullopt;
}

// ---- the list row --------------------------------------------------------------------------------

QString _CaptureTile::titleFor(const DocumentCapture &capture)
{
    if (!capture.fields.supplier_name.trimmed().isEmpty())
        return capture.fields.supplier_name;
    if (!capture.file_names.isEmpty() && !capture.file_names.first().isEmpty())
        return capture.file_names.first();
    return ct::document.text();
}

QString _CaptureTile::subtitleFor(const DocumentCapture &capture)
{
    QStringList parts{capture.isBill() ? ct::supplierInvoice.text() : ct::expenseReceipt.text()};
    for (const QString &part : {capture.employee_name, capture.fields.date, capture.fields.invoice_number})
        if (!part.isEmpty())
            parts << part;
    if (capture.status == u"failed" && !capture.error.isEmpty())
        parts << capture.error;
    return parts.join(QStringLiteral(" · "));
}

std::optional<QString> _CaptureTile::problemsFor(const DocumentCapture &capture)
{
    const int count = capture.errorCount();
    if (!capture.inReview() || count == 0)
        return std::nullopt;
    return count == 1 ? ct::oneProblem.text() : ct::problems.text().arg(count);
}

_CaptureTile::_CaptureTile(const DocumentCapture &capture, QWidget *parent) : QPushButton(parent), m_capture(capture)
{
    setObjectName(QStringLiteral("captureTile"));
    setProperty("captureId", capture.id);
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(60);
    setStyleSheet(QStringLiteral("QPushButton { text-align: left; border: none; background: transparent; }"
                                 "QPushButton:hover { background: %1; }")
                      .arg(VandoTheme::current().palette.chipBackground.name()));
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(12, 8, 12, 8);
    h->setSpacing(12);
    auto *icon = new QLabel(this);
    icon->setPixmap(VandoIcons::pixmap(capture.isBill() ? QStringLiteral("description") : QStringLiteral("receipt"), 24,
                                       VandoTheme::current().palette.primaryText));
    h->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = new QLabel(this);
    title->setObjectName(QStringLiteral("captureTileTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    title->setStyleSheet(QStringLiteral("font-weight: 600; color: %1;").arg(erptone::text().name()));
    title->setText(titleFor(capture));
    texts->addWidget(title);
    auto *subtitle = new QLabel(subtitleFor(capture), this);
    subtitle->setObjectName(QStringLiteral("captureTileSubtitle"));
    subtitle->setTextFormat(Qt::PlainText);
    subtitle->setWordWrap(true);
    subtitle->setMaximumHeight(subtitle->fontMetrics().lineSpacing() * 2 + 2);
    subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    subtitle->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(erptone::hint().name()));
    texts->addWidget(subtitle);
    h->addLayout(texts, 1);
    if (const std::optional<QString> problems = problemsFor(capture)) {
        auto *warn = new QLabel(this);
        warn->setObjectName(QStringLiteral("captureTileProblems"));
        warn->setPixmap(VandoIcons::pixmap(QStringLiteral("error"), 20, erptone::on(kCaptureRed)));
        warn->setToolTip(*problems);
        h->addWidget(warn);
    }
    if (capture.fields.total) {
        auto *total = new QLabel(formatCaptureMoney(capture.fields.total, capture.fields.currency), this);
        total->setObjectName(QStringLiteral("captureTileTotal"));
        total->setTextFormat(Qt::PlainText);
        total->setStyleSheet(QStringLiteral("font-weight: 600; color: %1;").arg(erptone::text().name()));
        h->addWidget(total);
    }
    h->addWidget(new CaptureStatusChip(capture.status, this));
    for (QLabel *label : findChildren<QLabel *>())
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// ---- the inbox ------------------------------------------------------------------------------------

DocumentCapturesPage::DocumentCapturesPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("documentCapturesPage"));
    setFocusPolicy(Qt::StrongFocus);
    // A child of the page: no reload outlives it.
    m_reloadTimer = new QTimer(this);
    m_reloadTimer->setSingleShot(true);
    connect(m_reloadTimer, &QTimer::timeout, this, [this] { _load(true); });
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_column->addWidget(m_scroll);
    render();
    _load();
    VandoTheme::onChange(this, [this] { render(); });
}

DocumentCapturesPage::~DocumentCapturesPage()
{
    m_reloadTimer->stop();
}

bool DocumentCapturesPage::isReloadPending() const
{
    return m_reloadTimer->isActive();
}

void DocumentCapturesPage::setFilter(const QString &filter)
{
    m_filter = filter;
    _load();
}

QCoro::Task<> DocumentCapturesPage::_load(bool quiet)
{
    QPointer<DocumentCapturesPage> self(this);
    const int generation = ++m_generation;
    if (!quiet) {
        m_loading = true;
        m_errorText.reset();
        render();
    }
    const std::optional<QString> status = m_filter.isEmpty() ? std::nullopt : std::optional<QString>(m_filter);
    std::optional<QList<DocumentCapture>> loaded;
    std::optional<QString> failure;
    try {
        loaded = co_await m_api.list(status);
    } catch (const CaptureApiException &error) {
        failure = error.statusCode() == 403 ? ct::noPermission.text() : error.message();
    } catch (const CaptureReadError &) {
        failure = QStringLiteral("Could not load captures");
    } catch (const std::exception &error) {
        // A lost connection is told like a refusal, and the reload stays armed below.
        failure = userFacingConnectionError(error);
    }
    if (!self || generation != m_generation)
        co_return;
    m_loading = false;
    if (loaded)
        m_captures = std::move(*loaded);
    if (failure)
        m_errorText = failure;
    else if (!quiet)
        m_errorText.reset();
    m_reloadTimer->stop();
    const bool reading = m_filter == u"processing"
                         || std::any_of(m_captures.cbegin(), m_captures.cend(), [](const DocumentCapture &c) { return c.isProcessing(); });
    if (reading)
        m_reloadTimer->start(kReloadMs);
    render();
    Q_EMIT loadFinished();
}

QCoro::Task<> DocumentCapturesPage::openCapture(QString id)
{
    QPointer<DocumentCapturesPage> self(this);
    AppRouter *router = captureRouter();
    if (!router || !isAddressableSegment(id))
        co_return;
    const QString location = kCapturesRoute + u'/' + encodePathSegment(id);
    co_await router->push(location);
    if (self)
        self->_load(true);
}

QCoro::Task<> DocumentCapturesPage::_upload(QString kind)
{
    if (m_uploading)
        co_return;
    QPointer<DocumentCapturesPage> self(this);
    std::optional<QList<CaptureUpload>> files = co_await pickCaptureFiles(this);
    if (!self || !files)
        co_return;
    m_uploading = true;
    render();
    std::optional<DocumentCapture> created;
    try {
        created = co_await m_api.upload(*files, kind);
    } catch (const CaptureApiException &error) {
        if (self)
            captureErrorSnack(self, error.message());
    } catch (const std::exception &error) {
        if (self)
            captureErrorSnack(self, userFacingConnectionError(error));
    }
    if (!self)
        co_return;
    m_uploading = false;
    render();
    Q_EMIT uploadFinished();
    if (created)
        co_await openCapture(created->id);
}

void DocumentCapturesPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        render();
}

void DocumentCapturesPage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5) {
        _load();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DocumentCapturesPage::render()
{
    const VandoPalette &palette = VandoTheme::current().palette;
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("captureInboxBody"));
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(24, 20, 24, 24);
    v->setSpacing(14);

    QWidget *refresh = buildRefreshAction(m_loading ? std::function<void()>() : std::function<void()>([this] { _load(); }),
                                          std::nullopt, body);
    refresh->setObjectName(QStringLiteral("captureRefresh"));
    auto *receipt = new QPushButton(VandoIcons::icon(QStringLiteral("receipt"), palette.primaryText, 18), ct::expenseReceipt.text(), body);
    receipt->setObjectName(QStringLiteral("captureUploadExpense"));
    VandoTheme::setStyleProperty(receipt, "vandoVariant", QStringLiteral("outlined"));
    receipt->setEnabled(!m_uploading);
    connect(receipt, &QPushButton::clicked, this, [this] { _upload(QStringLiteral("expense")); });
    auto *invoice = new QPushButton(ct::supplierInvoice.text(), body);
    invoice->setObjectName(QStringLiteral("captureUploadBill"));
    invoice->setEnabled(!m_uploading);
    if (m_uploading) {
        auto *ring = new VandoSpinner(14, 2, invoice);
        ring->setObjectName(QStringLiteral("captureUploading"));
        ring->move(8, 10);
    } else {
        invoice->setIcon(VandoIcons::icon(QStringLiteral("document_scanner"), Qt::white, 18));
    }
    connect(invoice, &QPushButton::clicked, this, [this] { _upload(QStringLiteral("bill")); });
    v->addWidget(buildVandoPageHeader(ct::title.text(), {refresh, receipt, invoice},
                                      QStringList{ct::accounting.text(), ct::title.text()}, ct::subtitle.text(), body));

    auto *chips = new QWidget(body);
    auto *flow = new FlowLayout(chips, 0, 8);
    for (const CaptureFilter &f : kCaptureFilters) {
        const QString key = QString::fromLatin1(f.key);
        auto *chip = new QPushButton(f.label.text(), chips);
        chip->setObjectName(QStringLiteral("captureFilter_") + (key.isEmpty() ? QStringLiteral("all") : key));
        chip->setCheckable(true);
        chip->setChecked(key == m_filter);
        VandoTheme::setStyleProperty(chip, "vandoVariant", key == m_filter ? QStringLiteral("tonal") : QStringLiteral("outlined"));
        connect(chip, &QPushButton::clicked, this, [this, key] { setFilter(key); });
        flow->addWidget(chip);
    }
    v->addWidget(chips);

    const auto centred = [&](QWidget *w) {
        v->addStretch(1);
        v->addWidget(w, 0, Qt::AlignCenter);
        v->addStretch(2);
    };
    if (m_loading && m_captures.isEmpty()) {
        auto *spinner = new VandoSpinner(36, 4, body);
        spinner->setObjectName(QStringLiteral("captureLoading"));
        centred(spinner);
    } else if (m_errorText) {
        auto *error = new QLabel(*m_errorText, body);
        error->setObjectName(QStringLiteral("captureError"));
        error->setTextFormat(Qt::PlainText);
        error->setWordWrap(true);
        error->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::error().name()));
        centred(error);
    } else if (m_captures.isEmpty()) {
        auto *empty = new QLabel(m_filter == u"review" ? ct::nothingToReview.text() : ct::noCaptures.text(), body);
        empty->setObjectName(QStringLiteral("captureEmpty"));
        empty->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::hint().name()));
        centred(empty);
    } else {
        auto *card = new QFrame(body);
        card->setObjectName(QStringLiteral("captureListCard"));
        card->setStyleSheet(QStringLiteral("#captureListCard { border: 1px solid %1; border-radius: 10px; background: %2; }")
                                .arg(palette.border.name(), palette.card.name()));
        auto *rows = new QVBoxLayout(card);
        rows->setContentsMargins(4, 4, 4, 4);
        rows->setSpacing(0);
        for (int i = 0; i < m_captures.size(); ++i) {
            if (i > 0) {
                auto *line = new QFrame(card);
                line->setFrameShape(QFrame::HLine);
                line->setStyleSheet(QStringLiteral("color: %1;").arg(palette.border.name()));
                rows->addWidget(line);
            }
            auto *tile = new _CaptureTile(m_captures[i], card);
            const QString id = m_captures[i].id;
            connect(tile, &QPushButton::clicked, this, [this, id] { openCapture(id); });
            rows->addWidget(tile);
        }
        v->addWidget(card);
        v->addStretch(1);
    }

    QWidget *old = m_scroll->takeWidget();
    m_scroll->setWidget(body);
    if (old)
        old->deleteLater();
}

// ---- the review -----------------------------------------------------------------------------------

QString DocumentCaptureReviewPage::resultLocation(const DocumentCapture &capture)
{
    const QString id = encodePathSegment(capture.result_id.value_or(QString()));
    if (capture.result_type == u"vendor_bill")
        return QStringLiteral("/accounting/vendor-bills/") + id + QStringLiteral("/edit");
    return QStringLiteral("/accounting/expense-claims/") + id;
}

QString DocumentCaptureReviewPage::confirmedText(const DocumentCapture &capture)
{
    return capture.result_type == u"vendor_bill" ? ct::billCreated.text() : ct::claimCreated.text();
}

DocumentCaptureReviewPage::DocumentCaptureReviewPage(QString captureId, QWidget *parent) : QWidget(parent), m_captureId(std::move(captureId))
{
    setObjectName(QStringLiteral("documentCaptureReviewPage"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(24, 20, 24, 0);
    m_column->setSpacing(12);
    renderHeader();
    QPointer<DocumentCaptureReviewPage> self(this);
    DocumentCaptureReviewConfig config;
    config.captureId = m_captureId;
    config.onConfirmed = [self](const DocumentCapture &capture) {
        if (self)
            self->onConfirmed(capture);
    };
    config.onDiscarded = [self] {
        if (self)
            if (AppRouter *router = captureRouter())
                router->go(kCapturesRoute);
    };
    config.onNewVendor = []() -> QCoro::Task<> {
        AppRouter *router = captureRouter();
        if (!router)
            co_return;
        const QString location = QStringLiteral("/accounting/vendors/add");
        co_await router->push(location);
    };
    config.pollInterval = std::chrono::milliseconds(2000);
    auto *view = new DocumentCaptureReviewView(std::move(config), this);
    view->setObjectName(QStringLiteral("captureReviewView"));
    m_column->addWidget(view, 1);
}

void DocumentCaptureReviewPage::renderHeader()
{
    auto *back = new QPushButton(VandoIcons::icon(QStringLiteral("arrow_back"), VandoTheme::current().palette.primaryText, 18),
                                 ct::backToList.text());
    back->setObjectName(QStringLiteral("captureBackToList"));
    VandoTheme::setStyleProperty(back, "vandoVariant", QStringLiteral("outlined"));
    connect(back, &QPushButton::clicked, this, [this] { backToList(); });
    QWidget *header = buildPageHeader(ct::reviewTitle.text(),
                                      {.actions = {back}, .breadcrumbs = QStringList{ct::accounting.text(), ct::title.text(), ct::review.text()}},
                                      this);
    if (m_header) {
        m_column->replaceWidget(m_header, header);
        m_header->deleteLater();
    } else {
        m_column->insertWidget(0, header);
    }
    m_header = header;
}

void DocumentCaptureReviewPage::backToList()
{
    AppRouter *router = captureRouter();
    if (!router)
        return;
    if (router->canPop())
        router->pop();
    else
        router->go(kCapturesRoute);
}

void DocumentCaptureReviewPage::onConfirmed(const DocumentCapture &capture)
{
    VandoSnackHost *host = captureSnackHost(this);
    if (!host)
        return;
    SnackBarSpec spec;
    spec.tone = SnackTone::success;
    spec.message = confirmedText(capture);
    spec.durationMs = -1;
    spec.actionLabel = ct::open.text();
    const QString location = resultLocation(capture);
    spec.onAction = [location] {
        if (AppRouter *router = captureRouter())
            router->go(location);
    };
    host->showBar(spec);
}

void DocumentCaptureReviewPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && m_header)
        renderHeader();
}

} // namespace vando::accounting
