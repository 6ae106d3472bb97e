#pragma once

#include "vando_business/shared/erp/erp_field.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QBoxLayout;
class QLabel;
class QVBoxLayout;

namespace vando {

class ErpFormPage;

// The control of one field of a record form, chosen by the field's kind. It reads its value from
// the form and writes the user's changes back through the form's operations; it keeps no value
// of its own. refresh() brings it in line with the form after every redraw.
class ErpFormFieldView : public QWidget {
    Q_OBJECT
public:
    static ErpFormFieldView *create(ErpFormPage *page, int index, QWidget *parent);

    const ErpField &field() const;
    virtual void refresh();
    // The field's own check when the form is validated; the message, or nothing.
    virtual std::optional<QString> validate() { return std::nullopt; }
    // What a tap on the field's input does (pickers only).
    virtual void openPicker() {}

protected:
    ErpFormFieldView(ErpFormPage *page, int index, QWidget *parent);

    // Gives the parts coloured in code the current theme's colours; called when the theme
    // changes, before refresh().
    virtual void applyTheme();

    // The label row: the label and a red " *" when required.
    QLabel *addLabel(QBoxLayout *into = nullptr);
    QLabel *addHelp(int maxLines = 3);
    QLabel *addError();
    void addExtra();
    void refreshLabel();
    void refreshHelp();
    // The message under the control: the last validation's, else the server's for the key.
    void refreshError(const std::optional<QString> &own = std::nullopt);
    void refreshExtra();
    bool isLocked() const;
    QString labelText() const;
    QString requiredMessage() const;

    ErpFormPage *m_page;
    int m_index;
    QVBoxLayout *m_layout;
    QLabel *m_label = nullptr;
    QLabel *m_help = nullptr;
    QLabel *m_error = nullptr;
    QWidget *m_extraHolder = nullptr;
    QPointer<QWidget> m_extra;
};

} // namespace vando
