#pragma once

#include <QWidget>

#include <QDateTime>

class QVBoxLayout;

namespace vando {
class PageRegistry;
class ModuleRegistry;
}

namespace vando::launchpad {

// The fixed catalogue of business modules the launchpad offers.
const ModuleRegistry &businessModuleRegistry();
// The catalogue with every title in the active language.
ModuleRegistry localizedRegistry();
// The greeting for the hour of the given local time, in the active language.
QString launchpadGreetingFor(const QTime &time);

// The page at "/apps": greets the user and shows the modules they may open, by category.
class BusinessLaunchpadPage : public QWidget {
    Q_OBJECT
public:
    explicit BusinessLaunchpadPage(QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuild();

    QVBoxLayout *m_column = nullptr;
    QWidget *m_launchpad = nullptr;
};

void registerLaunchpadPages(PageRegistry &registry);

} // namespace vando::launchpad
