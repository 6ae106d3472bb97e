#pragma once

#include <QValidator>

class QLineEdit;

namespace vando {

// Groups digits while the user types an amount. As a validator of a QLineEdit it rewrites every
// edit (typed or pasted) into the grouped form; pages remove the commas before they parse.
class ThousandsSeparatorInputFormatter : public QValidator {
    Q_OBJECT
public:
    struct EditValue {
        QString text;
        int selectionBase = 0;
        int selectionExtent = 0;
    };

    explicit ThousandsSeparatorInputFormatter(QObject *parent = nullptr);

    // The previous value is not used; the answer's caret sits at the end of the text.
    static EditValue formatEditUpdate(const EditValue &oldValue, const EditValue &newValue);
    static QString formatText(const QString &text);

    // Installs a formatter owned by the field as its validator.
    static ThousandsSeparatorInputFormatter *attach(QLineEdit *field);

    State validate(QString &input, int &pos) const override;
};

} // namespace vando
