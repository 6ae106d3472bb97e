#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

class QLabel;
class QLineEdit;
class QWidget;

namespace vando::auth {

// A password box; the eye button at its end shows or hides its text and that of `linked` boxes
// (the set-up wizard's one button serves both of its password fields).
QLineEdit *passwordBox(const QString &objectName, QWidget *parent);
void addEyeButton(QLineEdit *box, QList<QLineEdit *> linked = {});

QLabel *sectionTitle(QWidget *parent);

// Opens a link of the terms sentence in the user's browser, but only an http or https address
// (relative ones are taken against the website): a server-supplied "file:" or custom-scheme link
// would otherwise run whatever the desktop binds to it. Answers whether it was opened.
bool openWebLink(const QString &link);
// Tests see the address instead of a browser opening.
void setWebLinkOpenerForTests(std::function<void(const QUrl &)> opener);

} // namespace vando::auth
