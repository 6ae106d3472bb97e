#include "vando_ui/src/capture/capture_review_view.h"

#include "vando_ui/src/capture/capture_form_parts.h"
#include "vando_l10n/src/vando_localizations.h"
#include "vando_ui/src/capture/capture_status.h"
#include "vando_ui/src/kit/flow_layout.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace vando {

namespace {

Tr3 sameInEveryLanguage(const QString &text)
{
    return Tr3{text, text, text};
}

const Tr3 &requestFailedText()
{
    static const Tr3 text{"Request failed. Check your connection.",
                          "La requête a échoué. Vérifiez votre connexion.",
                          "Ombi limeshindwa. Angalia muunganisho wako."};
    return text;
}

QScrollArea *captureScrollArea(QWidget *parent, const QString &name)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setObjectName(name);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return scroll;
}

// Parks a widget taken out of a scroll area or layout until it is placed again.
void captureTake(QScrollArea *scroll, QWidget *parking)
{
    if (QWidget *w = scroll->takeWidget()) {
        w->setParent(parking);
        w->hide();
    }
}

} // namespace

DocumentCaptureReviewView::DocumentCaptureReviewView(DocumentCaptureReviewConfig config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config))
{
    setObjectName(QStringLiteral("documentCaptureReviewView"));
    m_pollTimer = new QTimer(this);
    m_pollTimer->setObjectName(QStringLiteral("capturePollTimer"));
    m_pollTimer->setSingleShot(true);
    connect(m_pollTimer, &QTimer::timeout, this, [this] { _poll(); });

    buildPages();
    buildForm();
    render();
    _load();
}

DocumentCaptureReviewView::~DocumentCaptureReviewView()
{
    // Requests under way finish on their own; their answers find the view gone and stop.
    m_pollTimer->stop();
    clearLines();
}

std::optional<QString> DocumentCaptureReviewView::loadError() const
{
    return m_loadError ? std::optional<QString>(m_loadError->text()) : std::nullopt;
}

std::optional<QString> DocumentCaptureReviewView::actionError() const
{
    return m_actionError ? std::optional<QString>(m_actionError->text()) : std::nullopt;
}

// ---- loading, polling and actions

QCoro::Task<> DocumentCaptureReviewView::_load()
{
    QPointer<DocumentCaptureReviewView> self(this);
    const DocumentCaptureApi api = m_config.api;
    const QString captureId = m_config.captureId;
    try {
        const DocumentCapture capture = co_await api.get(captureId);
        if (!self)
            co_return;
        _apply(capture);
        _schedulePoll();
        _loadDocuments(capture);
        _loadPickers(capture);
    } catch (const CaptureApiException &error) {
        if (self) {
            m_loadError = sameInEveryLanguage(error.message());
            render();
        }
    } catch (...) {
        if (self) {
            m_loadError = Tr3{"Could not load the capture.", "Impossible de charger le document.",
                              "Imeshindwa kupakia hati hii."};
            render();
        }
    }
}

void DocumentCaptureReviewView::_schedulePoll()
{
    m_pollTimer->stop();
    if (m_capture && m_capture->isProcessing())
        m_pollTimer->start(m_config.pollInterval);
}

QCoro::Task<> DocumentCaptureReviewView::_poll()
{
    QPointer<DocumentCaptureReviewView> self(this);
    const DocumentCaptureApi api = m_config.api;
    const QString captureId = m_config.captureId;
    std::optional<DocumentCapture> answer;
    try {
        answer = co_await api.get(captureId);
    } catch (...) {
        // A failed poll is silent; the next one follows.
    }
    if (!self)
        co_return;
    if (answer) {
        _apply(*answer);
        if (!answer->isProcessing())
            _loadPickers(*answer);
    }
    _schedulePoll();
}

void DocumentCaptureReviewView::setBusy(bool busy)
{
    m_busy = busy;
}

QCoro::Task<> DocumentCaptureReviewView::_run(QCoro::Task<DocumentCapture> action, bool confirming)
{
    QPointer<DocumentCaptureReviewView> self(this);
    setBusy(true);
    m_actionError.reset();
    render();
    // The callback runs last and may close the view; nothing after it touches the view unchecked.
    std::function<void(const DocumentCapture &)> onConfirmed = m_config.onConfirmed;
    std::optional<DocumentCapture> confirmed;
    try {
        const DocumentCapture capture = co_await std::move(action);
        if (!self)
            co_return;
        _apply(capture);
        _schedulePoll();
        if (confirming && capture.status == u"confirmed")
            confirmed = capture;
    } catch (const CaptureApiException &error) {
        if (self) {
            if (error.capture())
                _apply(*error.capture());
            m_actionError = sameInEveryLanguage(error.message());
        }
    } catch (...) {
        if (self)
            m_actionError = requestFailedText();
    }
    if (self) {
        setBusy(false);
        render();
    }
    if (confirmed && onConfirmed)
        onConfirmed(*confirmed);
}

void DocumentCaptureReviewView::save()
{
    if (m_busy || !m_capture)
        return;
    _run(m_config.api.update(m_config.captureId, _collect(), m_vendorId.value_or(QString())));
}

void DocumentCaptureReviewView::confirm()
{
    if (m_busy || !m_capture)
        return;
    std::optional<QString> vendorId;
    std::optional<QString> employeeId;
    if (m_capture->isBill())
        vendorId = m_vendorId.value_or(QString());
    else if (!m_capture->employee_id)
        employeeId = m_employeeId;
    _run(m_config.api.confirm(m_config.captureId, employeeId, _collect(), vendorId), true);
}

void DocumentCaptureReviewView::retry()
{
    if (m_busy || !m_capture)
        return;
    _run(m_config.api.retry(m_config.captureId));
}

void DocumentCaptureReviewView::_discard()
{
    if (m_busy || !m_capture)
        return;
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("captureDiscardDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(tr3("Discard this capture?", "Abandonner ce document ?", "Utupe hati hii?"));
    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    auto *title = new QLabel(dialog->windowTitle(), dialog);
    VandoTheme::setTextRole(title, VandoTextRole::titleLarge);
    column->addWidget(title);
    auto *text = new QLabel(tr3("Nothing will be recorded. The uploaded file stays in Documents.",
                                "Rien ne sera enregistré. Le fichier téléversé reste dans Documents.",
                                "Hakuna kitakachorekodiwa. Faili lililopakiwa litabaki kwenye Nyaraka."),
                            dialog);
    text->setWordWrap(true);
    column->addWidget(text);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *keep = new QPushButton(tr3("Keep", "Conserver", "Weka"), dialog);
    keep->setObjectName(QStringLiteral("captureDiscardKeep"));
    VandoTheme::setStyleProperty(keep, "vandoVariant", QStringLiteral("text"));
    auto *discard = new QPushButton(tr3("Discard", "Abandonner", "Tupa"), dialog);
    discard->setObjectName(QStringLiteral("captureDiscardConfirm"));
    discard->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; }")
                               .arg(captureColors::red.name()));
    buttons->addWidget(keep);
    buttons->addWidget(discard);
    column->addLayout(buttons);
    connect(keep, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(discard, &QPushButton::clicked, dialog, &QDialog::accept);
    // Any other way of closing counts as no. The view as context drops the answer when it is gone.
    connect(dialog, &QDialog::finished, this, [this](int result) {
        if (result == QDialog::Accepted)
            discardConfirmed();
    });
    dialog->open();
}

QCoro::Task<> DocumentCaptureReviewView::discardConfirmed()
{
    if (m_busy)
        co_return;
    QPointer<DocumentCaptureReviewView> self(this);
    const DocumentCaptureApi api = m_config.api;
    std::function<void()> onDiscarded = m_config.onDiscarded;
    setBusy(true);
    render();
    bool discarded = false;
    try {
        co_await api.discard(m_config.captureId);
        discarded = true;
    } catch (const CaptureApiException &error) {
        if (self)
            m_actionError = sameInEveryLanguage(error.message());
    } catch (...) {
        // Ends without a message; the action error stays as it was.
    }
    if (self) {
        setBusy(false);
        render();
    }
    if (discarded && onDiscarded)
        onDiscarded();
}

QCoro::Task<> DocumentCaptureReviewView::_loadDocuments(DocumentCapture capture)
{
    QPointer<DocumentCaptureReviewView> self(this);
    const DocumentCaptureApi api = m_config.api;
    for (qsizetype i = 0; i < capture.document_ids.size(); ++i) {
        const QString id = capture.document_ids.at(i);
        const QString mime = i < capture.mime_types.size() ? capture.mime_types.at(i) : QString();
        if (m_documentBytes.contains(id) || !mime.startsWith(u"image/"))
            continue;
        m_documentBytes.insert(id, std::nullopt);
        m_loadingDocuments.insert(id);
        render();
        std::optional<QByteArray> bytes = co_await api.fetchDocument(id);
        if (!self)
            co_return;
        m_documentBytes.insert(id, std::move(bytes));
        m_loadingDocuments.remove(id);
        render();
    }
}

// ---- building

void DocumentCaptureReviewView::buildPages()
{
    m_pages = new QStackedLayout(this);

    m_loadErrorPage = new QWidget(this);
    auto *errorColumn = new QVBoxLayout(m_loadErrorPage);
    errorColumn->setContentsMargins(24, 24, 24, 24);
    errorColumn->setSpacing(12);
    errorColumn->addStretch(1);
    m_loadErrorLabel = new QLabel(m_loadErrorPage);
    m_loadErrorLabel->setObjectName(QStringLiteral("captureLoadError"));
    m_loadErrorLabel->setAlignment(Qt::AlignCenter);
    m_loadErrorLabel->setWordWrap(true);
    errorColumn->addWidget(m_loadErrorLabel);
    m_retryLoad = new QPushButton(m_loadErrorPage);
    m_retryLoad->setObjectName(QStringLiteral("captureRetryLoad"));
    VandoTheme::setStyleProperty(m_retryLoad, "vandoVariant", QStringLiteral("outlined"));
    errorColumn->addWidget(m_retryLoad, 0, Qt::AlignHCenter);
    errorColumn->addStretch(1);
    connect(m_retryLoad, &QPushButton::clicked, this, [this] {
        m_loadError.reset();
        render();
        _load();
    });
    m_pages->addWidget(m_loadErrorPage);

    m_loadingPage = new QWidget(this);
    auto *loadingColumn = new QVBoxLayout(m_loadingPage);
    auto *spinner = new VandoSpinner(36, 4, m_loadingPage);
    spinner->setObjectName(QStringLiteral("captureLoading"));
    loadingColumn->addWidget(spinner, 0, Qt::AlignCenter);
    m_pages->addWidget(m_loadingPage);

    m_contentPage = new QWidget(this);
    auto *content = new QHBoxLayout(m_contentPage);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    m_previewScroll = captureScrollArea(m_contentPage, QStringLiteral("capturePreviewScroll"));
    m_divider = new QFrame(m_contentPage);
    m_divider->setObjectName(QStringLiteral("captureDivider"));
    m_divider->setFrameShape(QFrame::NoFrame);
    m_divider->setFixedWidth(1);
    m_columnScroll = captureScrollArea(m_contentPage, QStringLiteral("captureContentScroll"));
    content->addWidget(m_previewScroll, 4);
    content->addWidget(m_divider);
    content->addWidget(m_columnScroll, 5);
    m_pages->addWidget(m_contentPage);

    m_preview = new QWidget(m_contentPage);
    m_preview->setObjectName(QStringLiteral("capturePreview"));
    m_previewLayout = new QVBoxLayout(m_preview);
    m_previewLayout->setContentsMargins(16, 16, 16, 16);
    m_previewLayout->setSpacing(12);

    m_column = new QWidget(m_contentPage);
    m_column->setObjectName(QStringLiteral("captureContent"));

    m_narrowColumn = new QWidget(m_contentPage);
    auto *narrow = new QVBoxLayout(m_narrowColumn);
    narrow->setContentsMargins(0, 0, 0, 0);
    narrow->setSpacing(0);
    m_previewToggle = new QToolButton(m_narrowColumn);
    m_previewToggle->setObjectName(QStringLiteral("capturePreviewToggle"));
    m_previewToggle->setCheckable(true);
    m_previewToggle->setAutoRaise(true);
    m_previewToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_previewToggle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_previewToggle, &QToolButton::toggled, this, [this](bool open) {
        m_previewOpen = open;
        m_previewOpenChosen = true;
        renderPreviewSection();
    });
    auto *toggleRow = new QHBoxLayout;
    toggleRow->setContentsMargins(16, 16, 16, 0);
    toggleRow->addWidget(m_previewToggle);
    narrow->addLayout(toggleRow);
    narrow->addStretch(0);
    m_narrowColumn->hide();

    m_split = true;
    m_previewScroll->setWidget(m_preview);
    m_columnScroll->setWidget(m_column);
}

QWidget *DocumentCaptureReviewView::buildActions()
{
    auto *area = new QWidget(m_column);
    auto *column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_actionErrorLabel = new QLabel(area);
    m_actionErrorLabel->setObjectName(QStringLiteral("captureActionError"));
    m_actionErrorLabel->setWordWrap(true);
    m_actionErrorLabel->setStyleSheet(QStringLiteral("color: %1;").arg(captureColors::red.name()));
    column->addWidget(m_actionErrorLabel);

    auto *buttonRow = new QWidget(area);
    auto *flow = new FlowLayout(buttonRow, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setRowAlignment(Qt::AlignRight);

    m_tryAgain = new QPushButton(buttonRow);
    m_tryAgain->setObjectName(QStringLiteral("captureTryAgain"));
    VandoTheme::setStyleProperty(m_tryAgain, "vandoVariant", QStringLiteral("outlined"));
    connect(m_tryAgain, &QPushButton::clicked, this, [this] { retry(); });

    m_discardButton = new QPushButton(buttonRow);
    m_discardButton->setObjectName(QStringLiteral("captureDiscard"));
    VandoTheme::setStyleProperty(m_discardButton, "vandoVariant", QStringLiteral("text"));
    m_discardButton->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(captureColors::red.name()));
    connect(m_discardButton, &QPushButton::clicked, this, [this] { _discard(); });

    m_saveButton = new QPushButton(buttonRow);
    m_saveButton->setObjectName(QStringLiteral("captureSave"));
    VandoTheme::setStyleProperty(m_saveButton, "vandoVariant", QStringLiteral("outlined"));
    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });

    m_confirmButton = new QPushButton(buttonRow);
    m_confirmButton->setObjectName(QStringLiteral("captureConfirm"));
    m_confirmButton->setIconSize(QSize(16, 16));
    connect(m_confirmButton, &QPushButton::clicked, this, [this] { confirm(); });
    m_confirmSpinner = new VandoSpinner(16, 2, m_confirmButton);
    m_confirmSpinner->setColor(Qt::white);
    m_confirmSpinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_confirmSpinner->hide();

    for (QPushButton *button : {m_tryAgain, m_discardButton, m_saveButton, m_confirmButton})
        flow->addWidget(button);
    column->addWidget(buttonRow);
    return area;
}

void DocumentCaptureReviewView::arrangeContent()
{
    const bool split = width() >= kSplitMinWidth;
    if (split == m_split)
        return;
    m_split = split;
    captureTake(m_previewScroll, m_contentPage);
    captureTake(m_columnScroll, m_contentPage);
    auto *narrow = static_cast<QVBoxLayout *>(m_narrowColumn->layout());
    if (split) {
        narrow->removeWidget(m_preview);
        narrow->removeWidget(m_column);
        m_previewScroll->setWidget(m_preview);
        m_columnScroll->setWidget(m_column);
        m_preview->show();
        m_column->show();
    } else {
        narrow->insertWidget(1, m_preview);
        narrow->insertWidget(2, m_column);
        m_column->show();
        m_columnScroll->setWidget(m_narrowColumn);
        m_narrowColumn->show();
    }
    m_previewScroll->setVisible(split);
    m_divider->setVisible(split);
    renderPreviewSection();
}

void DocumentCaptureReviewView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_capture)
        arrangeContent();
}

void DocumentCaptureReviewView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::LanguageChange:
        render();
        break;
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
        applyFormStyle();
        break;
    default:
        break;
    }
}

// ---- rendering

void DocumentCaptureReviewView::render()
{
    m_retryLoad->setText(tr3("Retry", "Réessayer", "Jaribu tena"));
    if (m_loadError) {
        m_loadErrorLabel->setText(m_loadError->text());
        m_pages->setCurrentWidget(m_loadErrorPage);
        return;
    }
    if (!m_capture) {
        m_pages->setCurrentWidget(m_loadingPage);
        return;
    }
    m_pages->setCurrentWidget(m_contentPage);
    if (!m_previewOpenChosen)
        m_previewOpen = m_capture->inReview();
    arrangeContent();
    renderBanner();
    const bool showsForm = !m_capture->isProcessing() && m_capture->status != u"failed";
    m_form->setVisible(showsForm);
    if (showsForm)
        renderForm();
    renderActions();
    renderPreviewSection();
    renderPreview();
}

void DocumentCaptureReviewView::renderBanner()
{
    const DocumentCapture &c = *m_capture;
    QString text;
    QColor color;
    QString icon;
    if (c.isProcessing()) {
        text = tr3("Reading the document… this usually takes under a minute.",
                   "Lecture du document… cela prend généralement moins d'une minute.",
                   "Inasoma hati… kwa kawaida huchukua chini ya dakika moja.");
        color = captureColors::blue;
        icon = QStringLiteral("hourglass_empty");
    } else if (c.status == u"failed") {
        text = !c.error.isEmpty() ? c.error
                                  : tr3("The document could not be read.", "Le document n'a pas pu être lu.",
                                        "Hati haikuweza kusomwa.");
        color = captureColors::red;
        icon = QStringLiteral("error_outline");
    } else if (c.status == u"confirmed") {
        text = c.result_type == u"vendor_bill"
                   ? tr3("A draft vendor bill was created.", "Un brouillon de facture fournisseur a été créé.",
                         "Rasimu ya ankara ya msambazaji imeundwa.")
                   : tr3("The expense claim was submitted.", "La note de frais a été soumise.",
                         "Dai la gharama limewasilishwa.");
        color = captureColors::green;
        icon = QStringLiteral("check_circle_outline");
    } else if (c.status == u"discarded") {
        text = tr3("This capture was discarded.", "Ce document a été abandonné.", "Hati hii ilitupwa.");
        color = captureColors::grey;
        icon = QStringLiteral("delete_outline");
    }
    m_banner->setVisible(!text.isEmpty());
    if (text.isEmpty())
        return;
    QColor fill = color;
    fill.setAlphaF(0.08f);
    m_banner->setStyleSheet(QStringLiteral("#captureStatusBanner { background-color: %1; border-radius: 8px; }")
                                .arg(fill.name(QColor::HexArgb)));
    m_bannerIcon->setPixmap(VandoIcons::pixmap(icon, 20, color, devicePixelRatioF()));
    m_bannerText->setText(text);
    m_banner->setProperty("captureColor", color);
}

void DocumentCaptureReviewView::renderActions()
{
    const DocumentCapture &c = *m_capture;
    m_actionErrorLabel->setVisible(m_actionError.has_value());
    m_actionErrorLabel->setText(m_actionError ? m_actionError->text() : QString());

    const bool closed = c.status == u"confirmed" || c.status == u"discarded";
    m_tryAgain->setVisible(c.isProcessing() || c.status == u"failed");
    m_discardButton->setVisible(!closed);
    m_saveButton->setVisible(c.inReview());
    m_confirmButton->setVisible(c.inReview());
    for (QPushButton *button : {m_tryAgain, m_discardButton, m_saveButton, m_confirmButton})
        button->setEnabled(!m_busy);

    const QColor textMain = VandoTheme::current().palette.primary;
    m_tryAgain->setText(tr3("Try again", "Réessayer", "Jaribu tena"));
    m_tryAgain->setIcon(VandoIcons::icon(QStringLiteral("refresh"), textMain, 18));
    m_discardButton->setText(tr3("Discard", "Abandonner", "Tupa"));
    m_saveButton->setText(tr3("Save", "Enregistrer", "Hifadhi"));
    m_confirmButton->setText(c.isBill() ? tr3("Create draft bill", "Créer un brouillon de facture",
                                              "Unda rasimu ya ankara")
                                        : tr3("Create expense claim", "Créer une note de frais",
                                              "Unda dai la gharama"));
    if (m_busy) {
        // The spinner takes the icon's place; a blank icon keeps the text where it was.
        QPixmap blank(16, 16);
        blank.fill(Qt::transparent);
        m_confirmButton->setIcon(QIcon(blank));
        m_confirmButton->adjustSize();
        const int textWidth = m_confirmButton->fontMetrics().horizontalAdvance(m_confirmButton->text());
        const int content = 16 + 4 + textWidth;
        m_confirmSpinner->move(std::max(0, (m_confirmButton->width() - content) / 2),
                               (m_confirmButton->height() - 16) / 2);
        m_confirmSpinner->show();
        m_confirmSpinner->raise();
    } else {
        m_confirmButton->setIcon(VandoIcons::icon(QStringLiteral("check"), Qt::white, 16));
        m_confirmSpinner->hide();
    }
}

void DocumentCaptureReviewView::renderPreviewSection()
{
    if (!m_capture)
        return;
    const qsizetype count = m_capture->document_ids.size();
    if (m_split) {
        m_preview->show();
        return;
    }
    m_previewToggle->setVisible(count > 0);
    m_previewToggle->setText(count == 1
                                 ? tr3("Original document", "Document original", "Hati asili")
                                 : tr3("Original documents (%1)", "Documents originaux (%1)", "Hati asili (%1)")
                                       .arg(count));
    {
        const QSignalBlocker blocker(m_previewToggle);
        m_previewToggle->setChecked(m_previewOpen);
    }
    m_previewToggle->setIcon(VandoIcons::icon(m_previewOpen ? QStringLiteral("expand_less")
                                                            : QStringLiteral("expand_more"),
                                              VandoTheme::current().palette.textSecondary, 20));
    m_preview->setVisible(count > 0 && m_previewOpen);
}

void DocumentCaptureReviewView::renderPreview()
{
    const DocumentCapture &c = *m_capture;
    const VandoPalette &palette = VandoTheme::current().palette;
    QString signature = l10n().localeName() + (palette.dark ? u'd' : u'l');
    for (qsizetype i = 0; i < c.document_ids.size(); ++i) {
        const QString &id = c.document_ids.at(i);
        signature += u'|' + id + u'|' + c.mime_types.value(i) + u'|' + c.file_names.value(i) + u'|'
                     + (m_documentBytes.value(id).has_value() ? u'b' : u'-')
                     + (m_loadingDocuments.contains(id) ? u'l' : u'-');
    }
    if (signature == m_previewSignature)
        return;
    m_previewSignature = signature;

    while (QLayoutItem *item = m_previewLayout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    const QString surfaceCss = palette.card.name(QColor::HexArgb);
    for (qsizetype i = 0; i < c.document_ids.size(); ++i) {
        const QString &id = c.document_ids.at(i);
        const QString mime = c.mime_types.value(i);
        const QString name = i < c.file_names.size() ? c.file_names.at(i)
                                                     : tr3("Document", "Document", "Hati");
        const QString entryName = QStringLiteral("capturePreview%1").arg(i);
        if (mime.startsWith(u"image/")) {
            QPixmap image;
            const std::optional<QByteArray> bytes = m_documentBytes.value(id);
            if (bytes && image.loadFromData(*bytes)) {
                auto *view = new CaptureImagePreview(image, m_preview);
                view->setObjectName(entryName);
                m_previewLayout->addWidget(view);
                continue;
            }
            auto *box = new QFrame(m_preview);
            box->setObjectName(entryName);
            box->setFixedHeight(240);
            box->setStyleSheet(QStringLiteral("#%1 { background-color: %2; border-radius: 8px; }")
                                   .arg(entryName, surfaceCss));
            auto *centre = new QVBoxLayout(box);
            if (m_loadingDocuments.contains(id)) {
                auto *spinner = new VandoSpinner(36, 4, box);
                spinner->setObjectName(entryName + QStringLiteral("Loading"));
                centre->addWidget(spinner, 0, Qt::AlignCenter);
            } else {
                auto *label = new QLabel(tr3("Preview unavailable", "Aperçu indisponible", "Hakiki haipatikani"), box);
                label->setObjectName(entryName + QStringLiteral("Unavailable"));
                centre->addWidget(label, 0, Qt::AlignCenter);
            }
            m_previewLayout->addWidget(box);
        } else {
            auto *row = new QFrame(m_preview);
            row->setObjectName(entryName);
            row->setStyleSheet(QStringLiteral("#%1 { background-color: %2; border-radius: 8px; }")
                                   .arg(entryName, surfaceCss));
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(16, 12, 16, 12);
            line->setSpacing(16);
            auto *icon = new QLabel(row);
            icon->setPixmap(VandoIcons::pixmap(QStringLiteral("picture_as_pdf"), 24,
                                               palette.textSecondary, devicePixelRatioF()));
            line->addWidget(icon, 0, Qt::AlignVCenter);
            auto *texts = new QVBoxLayout;
            texts->setSpacing(2);
            auto *title = new QLabel(name, row);
            title->setObjectName(entryName + QStringLiteral("Title"));
            VandoTheme::setTextRole(title, VandoTextRole::bodyLarge);
            auto *subtitle = new QLabel(tr3("PDF — open it from Documents to compare.",
                                            "PDF — ouvrez-le depuis Documents pour comparer.",
                                            "PDF — ifungue kutoka Nyaraka ili kulinganisha."),
                                        row);
            subtitle->setWordWrap(true);
            VandoTheme::setTextRole(subtitle, VandoTextRole::bodySmall);
            texts->addWidget(title);
            texts->addWidget(subtitle);
            line->addLayout(texts, 1);
            m_previewLayout->addWidget(row);
        }
    }
    m_previewLayout->addStretch(1);
}

} // namespace vando
