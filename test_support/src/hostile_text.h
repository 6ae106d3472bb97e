#pragma once

#include <QLabel>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace vando::test {

// Text as a careless or hostile record could hold it: markup that would render, an image that
// would read a local file, entities that would turn into other characters.
inline const QString kHostileText = QStringLiteral(R"(<img src="file:///etc/passwd"><b>Acme</b> &amp; <i>co</i>)");

// The labels under `root` that hold `text` and would render its markup, described; empty when
// every label shows it as it was typed.
inline QStringList labelsRenderingMarkup(const QWidget *root, const QString &text = kHostileText)
{
    QStringList found;
    for (const QLabel *label : root->findChildren<QLabel *>()) {
        if (!label->text().contains(text))
            continue;
        const bool rich = label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        if (rich)
            found << label->objectName() + QStringLiteral(": ") + label->text();
    }
    return found;
}

} // namespace vando::test
