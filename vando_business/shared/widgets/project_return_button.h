#pragma once

#include <QPushButton>
#include <QString>

#include <optional>

namespace vando {

// Takes the user back to the project page that opened a party page of another module. The
// handed-over path is only trusted inside the projects module, so a crafted link cannot send
// the user elsewhere.
class ProjectReturnButton : public QPushButton {
    Q_OBJECT
public:
    explicit ProjectReturnButton(std::optional<QString> returnTo, QWidget *parent = nullptr);

    // Where a press goes when there is no previous page to go back to.
    static QString target(const std::optional<QString> &returnTo);

private:
    void press();

    std::optional<QString> m_returnTo;
};

} // namespace vando
