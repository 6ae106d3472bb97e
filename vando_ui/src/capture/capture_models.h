#pragma once

#include "vando_core/src/json/json.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace vando {

// The lenient readers of capture records. A missing key and a null read as no value.
// _str: no value gives ""; anything else its text form (a number its decimal text).
QString _str(const Json &value);
QString _str(const Json &object, std::string_view key);
// _num: no value gives none; a number that number; anything else its text form read as a decimal
// number, none when it does not read (never an error).
std::optional<double> _num(const Json &value);
std::optional<double> _num(const Json &object, std::string_view key);

// A record whose list-valued key holds something other than a list cannot be read. Callers
// treat it like a failed request.
class CaptureReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CaptureLine {
    QString description;
    std::optional<double> quantity;
    std::optional<double> unit_price;
    std::optional<double> amount;
    std::optional<double> vat_rate; // percent

    static CaptureLine fromJson(const Json &object);
    Json toJson() const;

    bool operator==(const CaptureLine &) const = default;
};

// The header the back end read from the document, as corrected in review.
struct CaptureFields {
    QString supplier_name;
    QString supplier_kra_pin;
    QString invoice_number;
    QString etims_invoice_number;
    QString purchase_order_number;
    QString date;
    QString due_date;
    QString currency = QStringLiteral("KES");
    QList<CaptureLine> lines;
    std::optional<double> subtotal;
    std::optional<double> vat_amount;
    std::optional<double> total;
    QString payment_method;
    QString payment_reference;
    QString category;
    QString notes;

    // Throws CaptureReadError when "lines" is present but not a list.
    static CaptureFields fromJson(const Json &object);
    // All sixteen keys, always, in the server's documented order.
    Json toJson() const;

    bool operator==(const CaptureFields &) const = default;
};

struct CaptureCheck {
    QString code;
    QString level; // "error", "warning", "info"; anything else is none of them
    QString field; // a CaptureFields key, "lines", or empty for the whole document
    QString message;

    static CaptureCheck fromJson(const Json &object);

    bool isError() const { return level == u"error"; }
    bool isWarning() const { return level == u"warning"; }
    bool isInfo() const { return level == u"info"; }

    bool operator==(const CaptureCheck &) const = default;
};

// One document capture as last received from the server; a newer answer replaces it whole.
struct DocumentCapture {
    QString id;
    QString kind;   // "bill" or "expense"
    QString status; // "processing", "review", "confirmed", "failed", "discarded"
    CaptureFields fields;
    // Parallel lists: name and type at position i belong to the document at position i.
    QStringList document_ids;
    QStringList file_names;
    QStringList mime_types;
    QList<CaptureCheck> checks;
    std::optional<QString> vendor_id;
    QString vendor_match; // "kra_pin", "name" or empty
    QString error;
    std::optional<QString> employee_id;
    QString employee_name;
    std::optional<QString> result_type;
    std::optional<QString> result_id;

    // Throws CaptureReadError when a list-valued key holds something other than a list.
    static DocumentCapture fromJson(const Json &object);

    bool isProcessing() const { return status == u"processing"; }
    bool inReview() const { return status == u"review"; }
    bool isBill() const { return kind == u"bill"; }
    int errorCount() const;
    int warningCount() const;

    bool operator==(const DocumentCapture &) const = default;
};

// One file to upload.
struct CaptureUpload {
    QString fileName;
    QString mimeType;
    QByteArray content;

    // By extension, without regard to case; none for an extension not listed.
    static std::optional<QString> mimeFor(const QString &name);
};

// A vendor or employee to choose in the review form.
struct CaptureChoice {
    QString id;
    QString name;

    bool operator==(const CaptureChoice &) const = default;
};

// A refused capture request: the text to show, the HTTP status (0 when the client refused the
// request itself) and the capture when the refusal carried one.
class CaptureApiException : public std::exception {
public:
    CaptureApiException(QString message, int statusCode,
                        std::optional<DocumentCapture> capture = std::nullopt);

    const char *what() const noexcept override { return m_what.constData(); }
    const QString &message() const { return m_message; }
    int statusCode() const { return m_statusCode; }
    const std::optional<DocumentCapture> &capture() const { return m_capture; }

private:
    QString m_message;
    QByteArray m_what;
    int m_statusCode;
    std::optional<DocumentCapture> m_capture;
};

} // namespace vando
