#pragma once

#include "vando_core/src/json/json.h"

#include <QDialog>
#include <QList>
#include <QMap>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace vando {

// Asks for the title, description and document type of a file about to be attached. Its answer
// is answer() once accepted: "title", "description", "document_type_id", "document_type_name".
class AttachDialog : public QDialog {
    Q_OBJECT
public:
    AttachDialog(QString fileName, QList<Json> documentTypes, QWidget *parent = nullptr);
    QMap<QString, QString> answer() const;

private:
    QList<Json> m_types;
    QComboBox *m_type = nullptr;
    QLineEdit *m_title = nullptr;
    QPlainTextEdit *m_description = nullptr;
};

} // namespace vando
