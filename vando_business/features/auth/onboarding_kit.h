#pragma once

#include "vando_l10n/src/tr3.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include <functional>
#include <optional>

class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace vando {
class VandoSpinner;
}

namespace vando::auth {

// The brand-coloured half of the registration and set-up pages: an icon, a title and up to two
// lines, in white.
class OnboardingBrandPanel : public QFrame {
    Q_OBJECT
public:
    OnboardingBrandPanel(QString icon, Tr3 title, Tr3 line1, Tr3 line2 = {}, QWidget *parent = nullptr);
    void retranslate();

private:
    Tr3 m_title;
    Tr3 m_line1;
    Tr3 m_line2;
    QLabel *m_titleLabel;
    QLabel *m_line1Label;
    QLabel *m_line2Label;
};

// A page that fills the window: the brand panel on the left half when the window is wider than
// 900 logical pixels, and a scrolling form column of at most `columnWidth` pixels.
class SplitFormPage : public QWidget {
    Q_OBJECT
public:
    SplitFormPage(int columnWidth, OnboardingBrandPanel *brand, QWidget *parent = nullptr);

    QVBoxLayout *column() const { return m_column; }
    OnboardingBrandPanel *brand() const { return m_brand; }

    static constexpr int kBrandBreakpoint = 900;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    OnboardingBrandPanel *m_brand;
    QVBoxLayout *m_column;
};

// A full-width button whose text gives way to a small spinner while its action runs; it is
// disabled meanwhile, so a second press never starts a second request.
class BusyButton : public QPushButton {
    Q_OBJECT
public:
    explicit BusyButton(QString objectName, QWidget *parent = nullptr);
    void setLabel(const QString &text);
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_text;
    bool m_busy = false;
    VandoSpinner *m_spinner;
};

// The error line above (or in) a form, in the theme's error colour; hidden while empty.
class ErrorLine : public QLabel {
    Q_OBJECT
public:
    explicit ErrorLine(QString objectName, QWidget *parent = nullptr);
    void setError(const std::optional<QString> &error);
};

// A password box with an eye button that shows or hides its text (and that of `linked` boxes).
QLineEdit *passwordBox(const QString &objectName, QWidget *parent);
void addEyeButton(QLineEdit *box, QList<QLineEdit *> linked = {});

QLabel *sectionTitle(QWidget *parent);
QLabel *headingLabel(QWidget *parent, int pixelSize = 24);

} // namespace vando::auth

namespace vando::auth {

// Opens a link of the terms sentence in the user's browser, but only an http or https address
// (relative ones are taken against the website): a server-supplied "file:" or custom-scheme link
// would otherwise run whatever the desktop binds to it. Answers whether it was opened.
bool openWebLink(const QString &link);
// Tests see the address instead of a browser opening.
void setWebLinkOpenerForTests(std::function<void(const QUrl &)> opener);

} // namespace vando::auth
