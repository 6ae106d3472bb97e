#pragma once

#include <QObject>
#include <QString>

namespace vando {

// A text value that a form owns and a field edits: the form reads and saves it, the field writes
// into it and hears when the form sets it from outside.
class TextController : public QObject {
    Q_OBJECT
public:
    explicit TextController(QObject *parent = nullptr) : QObject(parent) {}
    explicit TextController(QString text, QObject *parent = nullptr)
        : QObject(parent), m_text(std::move(text)) {}

    QString text() const { return m_text; }
    void setText(const QString &text)
    {
        if (text == m_text)
            return;
        m_text = text;
        Q_EMIT textChanged(m_text);
    }
    void clear() { setText(QString()); }

Q_SIGNALS:
    void textChanged(const QString &text);

private:
    QString m_text;
};

} // namespace vando
