#pragma once

#include <QString>

#include <stdexcept>

namespace vando {

// A request the server answered but refused, raised by request helpers whose pages show the
// refusal's own sentence ("Request failed 404", the server's message). A page action shows its
// text as it stands instead of the connection sentence.
class Refusal : public std::runtime_error {
public:
    explicit Refusal(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

} // namespace vando
