#include "vando_business/shared/documents/pending_docs_section.h"

#include "vando_business/shared/documents/documents_api.h"
#include "vando_business/shared/documents/linked_documents_panel.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_core/src/services/erp_service.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vando {

namespace pds_text {
const Tr3 attachDocuments{"Attach Documents", "Joindre des documents", "Ambatisha hati"};
const Tr3 uploadNew{"Upload New Documents", "Téléverser de nouveaux documents", "Pakia hati mpya"};
const Tr3 addFiles{"Add Files", "Ajouter des fichiers", "Ongeza Faili"};
const Tr3 uploadDocuments{"Upload Documents", "Téléverser les documents", "Pakia hati"};
const Tr3 uploading{"Uploading...", "Televersement...", "Inapakia..."};
const Tr3 hintCreate{"Optionally attach files — they will be uploaded when you save.",
                     "Joignez des fichiers si nécessaire — ils seront téléversés lors de l'enregistrement.",
                     "Ambatisha faili ukipenda — zitapakiwa unapohifadhi."};
const Tr3 hintEdit{"Add files to upload and link to this record.",
                   "Ajoutez des fichiers à téléverser et à associer à cet enregistrement.",
                   "Ongeza faili za kupakia na kuunganisha kwenye rekodi hii."};
const Tr3 remove{"Remove", "Retirer", "Ondoa"};
const Tr3 title{"Title", "Titre", "Kichwa"};
const Tr3 description{"Description (optional)", "Description (facultatif)", "Maelezo (hiari)"};
const Tr3 documentType{"Document Type", "Type de document", "Aina ya hati"};
const Tr3 selectType{"Select type...", "Sélectionner le type...", "Chagua aina..."};
const Tr3 noneType{"— None —", "— Aucun —", "— Hakuna —"};
} // namespace pds_text

LinkedDocumentsPanel *PendingDocsSection::linkedPanel() const
{
    return m_panel;
}

PendingDocsSection::PendingDocsSection(PendingDocsSectionConfig config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config))
{
    setObjectName(QStringLiteral("pendingDocsSection"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(12);
    if (m_config.linkedId) {
        m_panel = new LinkedDocumentsPanel(
            LinkedDocumentsPanelConfig{.linkedType = m_config.linkedType, .linkedId = *m_config.linkedId}, this);
        m_layout->addWidget(m_panel);
    }
    render();
    loadDocTypes();
}

QCoro::Task<> PendingDocsSection::loadDocTypes()
{
    if (!m_config.docTypesModule || !m_config.docTypesResource)
        co_return;
    QPointer<PendingDocsSection> self(this);
    try {
        const ErpService service(*m_config.docTypesModule, *m_config.docTypesResource);
        const QList<Json> rows = co_await service.list();
        if (!self)
            co_return;
        m_documentTypes = rows;
        render();
        Q_EMIT documentTypesLoaded();
    } catch (...) {
        // Without types the tiles simply offer no type choice.
    }
}

QCoro::Task<> PendingDocsSection::pickFiles()
{
    QPointer<PendingDocsSection> self(this);
    const FilePickRequest request{.multiple = true};
    const std::optional<QList<PickedFile>> picked = co_await FilePicker::pick(this, request);
    if (!self || !picked)
        co_return;
    QList<PendingDoc> made;
    for (const PickedFile &file : *picked) {
        const std::optional<QByteArray> content = file.content();
        if (!content || content->isEmpty())
            continue;
        made.append(PendingDoc{.file = file, .bytes = *content, .title = DocumentsApi::titleFromFileName(file.name)});
    }
    if (made.isEmpty())
        co_return;
    m_pending.append(made);
    render();
}

void PendingDocsSection::remove(int index)
{
    // The batch walks its own copy, but a removal during it would still surprise the user: the
    // remove buttons are hidden while busy and this guard covers a click already queued.
    if (m_busy || index < 0 || index >= m_pending.size())
        return;
    m_pending.removeAt(index);
    render();
}

QCoro::Task<QStringList> PendingDocsSection::uploadAndLink(QString recordId)
{
    if (m_pending.isEmpty())
        co_return QStringList{};
    QPointer<PendingDocsSection> self(this);
    m_busy = true;
    render();
    const QString uploader = DocumentsApi::currentUsername();
    const QList<PendingDoc> batch = m_pending;
    const QString linkedType = m_config.linkedType;
    QStringList failures;
    for (const PendingDoc &doc : batch) {
        const QString name = doc.file.name;
        try {
            DocumentsApi::Upload upload{.fileName = name,
                                        .content = doc.bytes,
                                        .title = doc.title.trimmed(),
                                        .description = doc.description.trimmed(),
                                        .documentTypeId = doc.documentTypeId};
            const Json body = DocumentsApi::uploadBody(upload, uploader);
            const ApiResponse uploaded = co_await DocumentsApi::upload(body);
            if (!uploaded.isSuccess()) {
                failures.append(name + QStringLiteral(": ") + uploaded.message());
                continue;
            }
            const QString documentId = DocumentsApi::newDocumentId(uploaded);
            if (documentId.isEmpty()) {
                failures.append(name + QStringLiteral(": upload returned no document ID"));
                continue;
            }
            const ApiResponse linked = co_await DocumentsApi::link(documentId, linkedType, recordId);
            if (!linked.isSuccess())
                failures.append(name + QStringLiteral(": link failed — ") + linked.message());
        } catch (...) {
            failures.append(name + QStringLiteral(": ") + DocumentsApi::failureText(std::current_exception()));
        }
    }
    if (self) {
        m_pending.clear();
        m_busy = false;
        render();
    }
    co_return failures;
}

QCoro::Task<> PendingDocsSection::uploadPendingDocuments()
{
    if (!m_config.linkedId || m_pending.isEmpty() || m_busy)
        co_return;
    QPointer<PendingDocsSection> self(this);
    const QStringList failures = co_await uploadAndLink(*m_config.linkedId);
    if (self && self->m_panel)
        co_await self->m_panel->reload();
    if (self && !failures.isEmpty())
        VandoSnack::error(self, failures.join(QLatin1Char('\n')));
}

void PendingDocsSection::render()
{
    if (m_box) {
        m_box->hide();
        m_box->deleteLater();
    }
    m_box = new QFrame(this);
    m_box->setObjectName(QStringLiteral("pdsBox"));
    static_cast<QFrame *>(m_box)->setFrameShape(QFrame::StyledPanel);
    auto *column = new QVBoxLayout(m_box);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(12);
    m_layout->addWidget(m_box);

    auto *heading = new QGridLayout;
    auto *title = new QLabel(m_config.linkedId ? pds_text::uploadNew.text() : pds_text::attachDocuments.text(), m_box);
    title->setObjectName(QStringLiteral("pdsHeading"));
    QFont semi = title->font();
    semi.setWeight(QFont::DemiBold);
    title->setFont(semi);
    QWidget *action = nullptr;
    if (m_busy) {
        action = new QLabel(QStringLiteral("…"), m_box);
        action->setObjectName(QStringLiteral("pdsBusy"));
    } else {
        auto *add = new QPushButton(QStringLiteral("+ ") + pds_text::addFiles.text(), m_box);
        add->setObjectName(QStringLiteral("pdsAddFiles"));
        connect(add, &QPushButton::clicked, this, [this] { pickFiles(); });
        action = add;
    }
    heading->addWidget(title, 0, 0);
    if (m_wide)
        heading->addWidget(action, 0, 1, Qt::AlignRight);
    else
        heading->addWidget(action, 1, 0, Qt::AlignLeft);
    heading->setColumnStretch(0, 1);
    column->addLayout(heading);

    if (m_pending.isEmpty()) {
        auto *hint = new QLabel(m_config.linkedId ? pds_text::hintEdit.text() : pds_text::hintCreate.text(), m_box);
        hint->setObjectName(QStringLiteral("pdsHint"));
        hint->setWordWrap(true);
        hint->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::hint().name()));
        column->addWidget(hint);
        return;
    }
    m_tileRow = window() && window()->width() >= 720;
    const bool rowLayout = m_tileRow;
    const bool dark = VandoTheme::current().isDark();
    for (int i = 0; i < m_pending.size(); ++i) {
        const PendingDoc &doc = m_pending[i];
        auto *tile = new QFrame(m_box);
        tile->setObjectName(QStringLiteral("pdsTile_%1").arg(i));
        tile->setProperty("rowLayout", rowLayout);
        tile->setStyleSheet(QStringLiteral("QFrame#pdsTile_%1 { border: 1px solid %2; border-radius: 6px; }")
                                .arg(i)
                                .arg(dark ? QStringLiteral("#353849") : QStringLiteral("#E3E6EF")));
        auto *v = new QVBoxLayout(tile);
        v->setContentsMargins(12, 12, 12, 12);
        v->setSpacing(10);
        auto *top = new QHBoxLayout;
        auto *icon = new QLabel(tile);
        icon->setPixmap(VandoIcons::pixmap(DocumentsApi::mimeIcon(DocumentsApi::mimeTypeFor(doc.file.name)), 18,
                                           QColor(0x5F, 0x63, 0xF2)));
        top->addWidget(icon);
        // The size of the content read, so an empty file says "0B".
        const QString size = doc.bytes.isEmpty() ? QStringLiteral("0B") : DocumentsApi::formatCompactSize(doc.bytes.size());
        auto *name = new QLabel(doc.file.name + QStringLiteral("  •  ") + size, tile);
        name->setObjectName(QStringLiteral("pdsName_%1").arg(i));
        name->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;").arg(dark ? QStringLiteral("#ADB5CC") : QStringLiteral("#5A607F")));
        name->setTextFormat(Qt::PlainText);
        top->addWidget(name, 1);
        if (!m_busy) {
            auto *removeButton = new QToolButton(tile);
            removeButton->setObjectName(QStringLiteral("pdsRemove_%1").arg(i));
            removeButton->setText(QStringLiteral("✕"));
            removeButton->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::error().name()));
            removeButton->setToolTip(pds_text::remove.text());
            connect(removeButton, &QToolButton::clicked, this, [this, i] { remove(i); });
            top->addWidget(removeButton);
        }
        v->addLayout(top);
        auto *inputs = rowLayout ? static_cast<QBoxLayout *>(new QHBoxLayout) : new QVBoxLayout;
        inputs->setSpacing(10);
        auto *titleEdit = new QLineEdit(doc.title, tile);
        titleEdit->setObjectName(QStringLiteral("pdsTitle_%1").arg(i));
        titleEdit->setPlaceholderText(pds_text::title.text());
        connect(titleEdit, &QLineEdit::textChanged, this, [this, i](const QString &t) {
            if (i < m_pending.size())
                m_pending[i].title = t;
        });
        auto *descEdit = new QLineEdit(doc.description, tile);
        descEdit->setObjectName(QStringLiteral("pdsDescription_%1").arg(i));
        descEdit->setPlaceholderText(pds_text::description.text());
        connect(descEdit, &QLineEdit::textChanged, this, [this, i](const QString &t) {
            if (i < m_pending.size())
                m_pending[i].description = t;
        });
        titleEdit->setEnabled(!m_busy);
        descEdit->setEnabled(!m_busy);
        inputs->addWidget(titleEdit);
        inputs->addWidget(descEdit);
        if (!m_documentTypes.isEmpty()) {
            auto *type = new QComboBox(tile);
            type->setObjectName(QStringLiteral("pdsType_%1").arg(i));
            type->setPlaceholderText(pds_text::selectType.text());
            type->setToolTip(pds_text::documentType.text());
            type->addItem(pds_text::noneType.text(), QVariant());
            for (const Json &t : m_documentTypes)
                type->addItem(json::text(t, "name"), json::text(t, "id"));
            type->setCurrentIndex(doc.documentTypeId ? type->findData(*doc.documentTypeId) : -1);
            connect(type, &QComboBox::currentIndexChanged, this, [this, i, type](int index) {
                if (i >= m_pending.size())
                    return;
                const QVariant data = index >= 0 ? type->itemData(index) : QVariant();
                m_pending[i].documentTypeId = data.isValid() ? std::optional<QString>(data.toString()) : std::nullopt;
            });
            type->setEnabled(!m_busy);
            inputs->addWidget(type);
        }
        v->addLayout(inputs);
        column->addWidget(tile);
    }
    if (m_config.linkedId) {
        auto *upload = new QPushButton(m_busy ? pds_text::uploading.text() : pds_text::uploadDocuments.text(), m_box);
        upload->setObjectName(QStringLiteral("pdsUpload"));
        upload->setEnabled(!m_busy);
        connect(upload, &QPushButton::clicked, this, [this] { uploadPendingDocuments(); });
        column->addWidget(upload, 0, Qt::AlignLeft);
    }
}

void PendingDocsSection::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The tiles follow the window's width, which may change without this section's.
    if (window() != this && m_watchedWindow != window()) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = window();
        m_watchedWindow->installEventFilter(this);
    }
}

bool PendingDocsSection::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::Resize && !m_pending.isEmpty()) {
        const bool tileRow = window()->width() >= 720;
        if (tileRow != m_tileRow)
            render();
    }
    return QWidget::eventFilter(watched, event);
}

void PendingDocsSection::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool wide = width() >= 640;
    const bool tileRow = window() && window()->width() >= 720;
    if (wide != m_wide || (tileRow != m_tileRow && !m_pending.isEmpty())) {
        m_wide = wide;
        render();
    }
}

void PendingDocsSection::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        render();
}

} // namespace vando
