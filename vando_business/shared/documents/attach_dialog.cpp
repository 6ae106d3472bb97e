#include "vando_business/shared/documents/attach_dialog.h"

#include "vando_business/shared/documents/documents_api.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_l10n/src/tr3.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vando {

AttachDialog::AttachDialog(QString fileName, QList<Json> documentTypes, QWidget *parent)
    : QDialog(parent), m_types(std::move(documentTypes))
{
    setObjectName(QStringLiteral("attachDialog"));
    setWindowTitle(tr3("Attach Document", "Joindre un document", "Ambatanisha Hati"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(windowTitle(), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    auto *name = new QLabel(fileName, this);
    name->setTextFormat(Qt::PlainText);
    name->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(erptone::hint().name()));
    layout->addWidget(name);
    if (!m_types.isEmpty()) {
        layout->addWidget(new QLabel(tr3("Document Type", "Type de document", "Aina ya hati"), this));
        m_type = new QComboBox(this);
        m_type->setObjectName(QStringLiteral("attachType"));
        m_type->setPlaceholderText(tr3("Select type...", "Sélectionner le type...", "Chagua aina..."));
        const QString requiredTag = tr3("required", "requis", "inahitajika");
        for (const Json &type : m_types) {
            QString label = json::text(type, "name");
            const Json *required = json::find(type, "is_required");
            if (required && required->is_boolean() && required->get<bool>())
                label += QStringLiteral("  [") + requiredTag + QStringLiteral("]");
            m_type->addItem(label, json::text(type, "id"));
        }
        // A lone type is chosen for the user, unless it has no id to send.
        m_type->setCurrentIndex(m_types.size() == 1 && !json::text(m_types.first(), "id").isEmpty() ? 0 : -1);
        layout->addWidget(m_type);
    }
    layout->addWidget(new QLabel(tr3("Title", "Titre", "Kichwa"), this));
    m_title = new QLineEdit(DocumentsApi::titleFromFileName(fileName), this);
    m_title->setObjectName(QStringLiteral("attachTitle"));
    layout->addWidget(m_title);
    layout->addWidget(new QLabel(tr3("Description (optional)", "Description (facultatif)", "Maelezo (hiari)"), this));
    m_description = new QPlainTextEdit(this);
    m_description->setObjectName(QStringLiteral("attachDescription"));
    m_description->setFixedHeight(m_description->fontMetrics().lineSpacing() * 3 + 16);
    layout->addWidget(m_description);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(tr3("Cancel", "Annuler", "Ghairi"), this);
    cancel->setObjectName(QStringLiteral("attachCancel"));
    auto *attach = new QPushButton(tr3("Attach", "Joindre", "Ambatanisha"), this);
    attach->setObjectName(QStringLiteral("attachOk"));
    attach->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(attach);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(attach, &QPushButton::clicked, this, &QDialog::accept);
}

QMap<QString, QString> AttachDialog::answer() const
{
    QString typeId;
    QString typeName;
    if (m_type && m_type->currentIndex() >= 0 && !m_type->currentData().toString().isEmpty()) {
        typeId = m_type->currentData().toString();
        for (const Json &type : m_types) {
            if (json::text(type, "id") == typeId) {
                typeName = json::text(type, "name");
                break;
            }
        }
    }
    return {{QStringLiteral("title"), m_title->text().trimmed()},
            {QStringLiteral("description"), m_description->toPlainText().trimmed()},
            {QStringLiteral("document_type_id"), typeId},
            {QStringLiteral("document_type_name"), typeName}};
}

} // namespace vando
