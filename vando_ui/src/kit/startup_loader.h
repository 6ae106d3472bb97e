#pragma once

#include <QWidget>

class QLabel;

namespace vando {

// The first thing the user sees while the core starts: a spinner and the application's name,
// in fixed colours of its own (no theme exists yet).
class VandoStartupLoader : public QWidget {
    Q_OBJECT
public:
    explicit VandoStartupLoader(const QString &appName = QStringLiteral("Vando Divoruza"),
                                QWidget *parent = nullptr);

    QString appName() const { return m_appName; }

private:
    QString m_appName;
};

} // namespace vando
