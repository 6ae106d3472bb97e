#include "vando_ui/src/kit/chat_input.h"

#include <QBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>

namespace vando {

VandoChatInput::VandoChatInput(QPlainTextEdit *field, std::function<void(const QString &)> onSubmit,
                               QWidget *parent)
    : QWidget(parent)
    , m_field(field)
    , m_onSubmit(std::move(onSubmit))
{
    setObjectName(QStringLiteral("chatInput"));
    setFocusPolicy(Qt::NoFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field);
    field->installEventFilter(this);
}

bool VandoChatInput::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_field)
        return QWidget::eventFilter(watched, event);

    if (event->type() == QEvent::InputMethod) {
        // A composition is open while the input method shows pre-edit text; Enter then confirms
        // the composition and must reach the field.
        const auto *im = static_cast<QInputMethodEvent *>(event);
        m_composing = !im->preeditString().isEmpty();
        return false;
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;

    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (!m_field->isEnabled() || m_field->isReadOnly() || m_composing)
        return false;

    // Repeats and releases of a handled Enter are swallowed too, so holding Enter submits once
    // and never types line breaks.
    if (event->type() == QEvent::KeyRelease || key->isAutoRepeat())
        return true;

    if (mods & Qt::ShiftModifier) {
        QTextCursor cursor = m_field->textCursor();
        cursor.insertText(QStringLiteral("\n"));
        m_field->setTextCursor(cursor);
        m_field->ensureCursorVisible();
        return true;
    }
    const QString text = m_field->toPlainText();
    if (m_onSubmit)
        m_onSubmit(text);
    Q_EMIT submitted(text);
    return true;
}

} // namespace vando
