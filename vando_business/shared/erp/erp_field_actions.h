#pragma once

#include <QString>
#include <QStringList>

namespace vando {

// The handle an extra builder of a record-form field gets to reach the other fields of the same
// form. The form hands out a fresh one per build; it stays valid while the form is shown.
class ErpFieldActions
{
public:
    virtual ~ErpFieldActions() = default;

    // A text field takes the text (and loses its server error); a choice field takes it as its
    // selection (an empty text clears it). Any other key is ignored. The form redraws. A text
    // written here drives computed and derived fields; a selection reloads no dependent lists.
    virtual void setValue(const QString &key, const QString &text) = 0;

    // The text of the text field, else the selection of the choice field, else an empty text.
    virtual QString getValue(const QString &key) const = 0;

    // An image-gallery field takes a copy of the list; any other key is ignored.
    virtual void setImageGallery(const QString &key, const QStringList &urls) = 0;
};

} // namespace vando
