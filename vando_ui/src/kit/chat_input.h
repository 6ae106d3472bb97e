#pragma once

#include <QWidget>

#include <functional>

class QPlainTextEdit;

namespace vando {

// Wraps a multi-line text field so that Enter sends and Shift+Enter starts a new line.
// Everything else is left to the field; the wrapper itself never takes the focus.
class VandoChatInput : public QWidget {
    Q_OBJECT
public:
    // The handler gets the field's whole text, untrimmed; it decides what to send and whether to
    // clear the field.
    VandoChatInput(QPlainTextEdit *field, std::function<void(const QString &)> onSubmit,
                   QWidget *parent = nullptr);

    QPlainTextEdit *field() const { return m_field; }

Q_SIGNALS:
    void submitted(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPlainTextEdit *m_field;
    std::function<void(const QString &)> m_onSubmit;
    bool m_composing = false;
};

} // namespace vando
