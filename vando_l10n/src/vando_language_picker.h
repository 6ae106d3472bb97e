#pragma once

#include <QPointer>
#include <QWidget>

class QComboBox;
class QLabel;

namespace vando {

class LocaleController;

// The language drop-down of the sign-in, registration and onboarding screens: the supported
// languages by name, the current one selected; a choice switches the whole application.
class VandoLanguagePicker : public QWidget {
    Q_OBJECT

public:
    explicit VandoLanguagePicker(QWidget *parent = nullptr);

private:
    void render();

    QPointer<LocaleController> m_controller;
    QLabel *m_icon = nullptr;
    QComboBox *m_combo = nullptr;
};

} // namespace vando
