#include "vando_business/features/erp_payment_gateway/payout_batch_import.h"

#include "vando_core/src/export/xlsx_writer.h"
#include "vando_core/src/tabular/import_table.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vando::gateway {
namespace {

const QByteArray kBatchHeader = "reference,amount,destination_type,destination_reference,notes\n";

QStringList batchErrorsOf(const QByteArray &line)
{
    const PayoutBatchFile file = parsePayoutBatchFile(kBatchHeader + line, QStringLiteral("b.csv"));
    EXPECT_FALSE(file.failure) << file.failure.value_or(QString()).toStdString();
    return file.rows.isEmpty() ? QStringList{QStringLiteral("<no row>")} : file.rows.first().baseErrors;
}

QByteArray batchWorkbook(const QList<QStringList> &rows)
{
    XlsxWriter writer;
    writer.addSheet(QStringLiteral("Sheet1"));
    for (const QStringList &row : rows) {
        QList<XlsxCell> cells;
        for (const QString &text : row)
            cells.append(text.isEmpty() ? XlsxCell() : XlsxCell(text));
        writer.addRow(cells);
    }
    return writer.finish();
}

QByteArray batchRowsOf(int count)
{
    QByteArray bytes = kBatchHeader;
    for (int i = 0; i < count; ++i)
        bytes += "R" + QByteArray::number(i) + ",10,mobile,254700000000,\n";
    return bytes;
}

TEST(PayoutBatchImport, WholeFileRefusals)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        QString fileName;
        QString failure;
    };
    const QList<Case> cases{
        {"xls", kBatchHeader, "b.xls", "Choose a .csv or .xlsx file."},
        {"no extension", kBatchHeader, "batch", "Choose a .csv or .xlsx file."},
        {"empty csv", "", "b.csv", "The file is empty."},
        {"blank lines only", "\n\r\n,,\n", "b.csv", "The file is empty."},
        {"header only", kBatchHeader, "b.csv", "The file has no payout rows."},
        {"header and blank rows", kBatchHeader + " , \n", "b.csv", "The file has no payout rows."},
        {"no notes column", "reference,amount,destination_type,destination_reference\nA,1,mobile,1", "b.csv",
         "Missing columns: notes."},
        {"only one column", "amount\n1", "b.csv", "Missing columns: reference, destination_type, destination_reference, notes."},
        {"not UTF-8", kBatchHeader + "A,1,mobile,\xff,\n", "b.csv", "The CSV file is not UTF-8 text"},
        {"101 rows", batchRowsOf(101), "b.csv", "A batch can contain at most 100 payouts."},
        {"101 invalid rows", kBatchHeader + QByteArray(",x,,,\n").repeated(101), "b.csv", "A batch can contain at most 100 payouts."},
        {"empty workbook", batchWorkbook({}), "b.xlsx", "The file is empty."},
        {"workbook header below an empty row",
         batchWorkbook({{}, {"reference", "amount", "destination_type", "destination_reference", "notes"}, {"A", "1", "mobile", "1", ""}}),
         "b.xlsx", "Missing columns: reference, amount, destination_type, destination_reference, notes."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PayoutBatchFile file = parsePayoutBatchFile(c.bytes, c.fileName);
        EXPECT_EQ(file.failure.value_or(QString()), c.failure);
        EXPECT_TRUE(file.rows.isEmpty());
    }
    EXPECT_FALSE(parsePayoutBatchFile(batchRowsOf(100), QStringLiteral("b.csv")).failure);
}

TEST(PayoutBatchImport, RowRulesInTheirOrder)
{
    const QString required = QStringLiteral("Reference is required.");
    const QString tooLong = QStringLiteral("Reference must be 128 characters or fewer.");
    const QString positive = QStringLiteral("Amount must be a positive number.");
    const QString decimals = QStringLiteral("Amount can have at most two decimal places.");
    const QString type = QStringLiteral("Destination type is required.");
    const QString recipient = QStringLiteral("Recipient is required.");
    const QString control = QStringLiteral("Reference contains unsupported control characters.");
    struct Case {
        const char *name;
        QByteArray line;
        QStringList errors;
    };
    const QByteArray wide = QString(70, QChar(u'a')).toUtf8() + QString(30, QChar(0xE9)).toUtf8(); // 100 letters, 130 bytes
    const QList<Case> cases{
        {"valid", "A,100,mobile,254700000000,", {}},
        {"one decimal", "A,100.5,mobile,1,", {}},
        {"exponent", "A,1e3,mobile,1,", {}},
        {"three decimals", "A,100.555,mobile,1,", {decimals}},
        {"zero", "A,0,mobile,1,", {positive}},
        {"negative", "A,-5,mobile,1,", {positive}},
        {"letters", "A,ten,mobile,1,", {positive}},
        {"grouping comma", "A,\"1,000\",mobile,1,", {positive}},
        {"currency sign", "A,$10,mobile,1,", {positive}},
        {"infinity", "A,Infinity,mobile,1,", {positive}},
        {"ten to the sixteenth", "A,10000000000000000,mobile,1,", {positive}},
        {"stops after the amount", "A,10", {type, recipient}},
        {"everything missing in order", ",,,,only notes", {required, positive, type, recipient}},
        {"128 bytes", QByteArray(128, 'r') + ",1,mobile,1,", {}},
        {"130 bytes in 100 letters", wide + ",1,mobile,1,", {tooLong}},
        {"tab inside", "\"a\tb\",1,mobile,1,", {control}},
        {"tab at the ends is trimmed", "\"\ta\t\",1,mobile,1,", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(batchErrorsOf(c.line), c.errors);
    }
}

TEST(PayoutBatchImport, ReadsColumnsRowsAndDuplicates)
{
    const QByteArray csv = "sep=;\n Notes ;DESTINATION_TYPE;Reference;extra;Amount;destination_reference\r\n"
                           "first;Mobile;A1;x;100,5;254700000000\n"
                           ";;;;\n"       // delimiters only: dropped by the reader, not counted
                           " ; ; ; ; ; \n" // blanks: skipped by the parse, counted
                           ";mobile;a1;;7;1\n"
                           ";mobile;A1;;8;1\n";
    const PayoutBatchFile file = parsePayoutBatchFile(csv, QStringLiteral("PAYOUTS.CSV"));
    ASSERT_FALSE(file.failure) << file.failure->toStdString();
    ASSERT_EQ(file.rows.size(), 3);
    const PayoutBatchRow &first = file.rows[0];
    EXPECT_EQ(first.rowNumber, 2);
    EXPECT_EQ(first.notes, QStringLiteral("first"));
    EXPECT_EQ(first.destinationType, QStringLiteral("mobile"));
    EXPECT_TRUE(std::isnan(first.amount)); // a decimal comma in a semicolon file
    const QString duplicate = QStringLiteral("Reference is duplicated on rows 2, 5.");
    EXPECT_EQ(first.baseErrors, (QStringList{QStringLiteral("Amount must be a positive number."), duplicate}));
    EXPECT_EQ(first.errors, first.baseErrors);
    EXPECT_EQ(file.rows[1].rowNumber, 4);
    EXPECT_TRUE(file.rows[1].baseErrors.isEmpty()); // letter case tells references apart
    EXPECT_EQ(file.rows[2].rowNumber, 5);
    EXPECT_EQ(file.rows[2].baseErrors, QStringList{duplicate});

    // A workbook: cells as text, the right-most of two equal headers used.
    const QByteArray book = batchWorkbook({{"reference", "amount", "amount", "destination_type", "destination_reference", "notes"},
                                           {"W1", "x", "250.75", "bank", "ba_1"}});
    const PayoutBatchFile sheet = parsePayoutBatchFile(book, QStringLiteral("b.XLSX"));
    ASSERT_FALSE(sheet.failure);
    ASSERT_EQ(sheet.rows.size(), 1);
    EXPECT_EQ(sheet.rows[0].amount, 250.75);
    EXPECT_TRUE(sheet.rows[0].isValid());
}

TEST(PayoutBatchImport, ChannelRulesByProvider)
{
    const auto row = [](const char *type, const char *to, double amount) {
        PayoutBatchRow r;
        r.rowNumber = 2;
        r.reference = QStringLiteral("R");
        r.destinationType = QLatin1String(type);
        r.destinationReference = QLatin1String(to);
        r.amount = amount;
        return r.withBaseErrors({});
    };
    const QString mobile = QStringLiteral("M-PESA payouts require a mobile destination.");
    const QString whole = QStringLiteral("M-PESA payouts require whole KES amounts.");
    const QString phone = QStringLiteral("Enter a valid phone number.");
    const QString stripe = QStringLiteral("Stripe needs a connected ba_ or card_ destination ID.");
    const QString paypalType = QStringLiteral("PayPal accepts email, phone, or PayPal ID destinations.");
    const QString paypalEmail = QStringLiteral("Enter a valid PayPal recipient email.");
    const QString flutter = QStringLiteral("Flutterwave needs a bank/network code and account separated by a colon.");
    const QString none = QStringLiteral("This channel does not support payouts.");
    struct Case {
        const char *name;
        PayoutBatchRow row;
        const char *currency;
        const char *provider;
        QStringList errors;
    };
    const QList<Case> cases{
        {"mpesa plus and twelve digits", row("mobile", "+254700000000", 100), "KES", "MPESA", {}},
        {"mpesa ten digits from 0", row("phone", "0712345678", 100), "KES", "mpesa", {}},
        {"mpesa in USD", row("mobile", "0712345678", 100), "USD", "mpesa", {whole}},
        {"mpesa cents", row("mobile", "0712345678", 100.5), "KES", "mpesa", {whole}},
        {"mpesa five digits", row("mobile", "12345", 100), "KES", "mpesa", {phone}},
        {"mpesa spaced digits", row("mobile", "0712 345 678", 100), "KES", "mpesa", {phone}},
        {"mpesa Mobile is compared as held", row("Mobile", "0712345678", 100), "KES", "mpesa", {mobile}},
        {"mpesa bank", row("bank", "x", 1), "KES", "mpesa", {mobile, phone}},
        {"stripe card_", row("bank", "card_123", 1), "USD", "stripe", {}},
        {"stripe type card", row("card", "card_123", 1), "USD", "stripe", {stripe}},
        {"stripe other reference", row("bank", "acct_1", 1), "USD", "stripe", {stripe}},
        {"paypal email", row("email", "a@b.co", 1), "USD", "paypal", {}},
        {"paypal dot right after at", row("email", "a@.co", 1), "USD", "paypal", {paypalEmail}},
        {"paypal dot last", row("email", "a@bco.", 1), "USD", "paypal", {paypalEmail}},
        {"paypal two ats", row("email", "a@b@c.co", 1), "USD", "paypal", {paypalEmail}},
        {"paypal bank", row("bank", "x", 1), "USD", "paypal", {paypalType}},
        {"paypal id", row("paypal_id", "X1", 1), "USD", "paypal", {}},
        {"flutterwave code and account", row("bank", "044:0690000031", 1), "NGN", "flutterwave", {}},
        {"flutterwave nothing after colon", row("bank", "044:", 1), "NGN", "flutterwave", {flutter}},
        {"flutterwave three parts", row("mobile", "a:b:c", 1), "NGN", "flutterwave", {flutter}},
        {"unknown provider", row("mobile", "1", 1), "KES", "pesapal", {none}},
        {"no provider", row("mobile", "1", 1), "KES", "", {none}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<PayoutBatchRow> checked =
            validatePayoutBatchForChannel({c.row.withBaseErrors({QStringLiteral("base")})}, QLatin1String(c.currency), QLatin1String(c.provider));
        EXPECT_EQ(checked.first().baseErrors, QStringList{QStringLiteral("base")});
        EXPECT_EQ(checked.first().errors, QStringList{QStringLiteral("base")} + c.errors);
    }
}

TEST(PayoutBatchImport, RequestBodyAndTemplates)
{
    PayoutBatchRow row;
    row.reference = QStringLiteral("R1");
    row.amount = 1500;
    row.destinationType = QStringLiteral("mobile");
    row.destinationReference = QStringLiteral("254700000000");
    EXPECT_EQ(json::dump(row.toRequest(QStringLiteral("b9"), 3, QStringLiteral("KES"), QStringLiteral("c1"))),
              QByteArray(R"({"provider_connection_id":"c1","amount":1500,"currency":"KES","destination_type":"mobile",)"
                         R"("destination_reference":"254700000000","reference":"R1","notes":"","batch_id":"b9","batch_row_number":3,"idempotency_key":"R1"})"));
    row.amount = 100.1;
    EXPECT_EQ(json::dump(row.toRequest(std::nullopt, std::nullopt, QStringLiteral("KES"), QStringLiteral("c1"))),
              QByteArray(R"({"provider_connection_id":"c1","amount":100.1,"currency":"KES","destination_type":"mobile",)"
                         R"("destination_reference":"254700000000","reference":"R1","notes":"","idempotency_key":"R1"})"));

    EXPECT_EQ(payoutBatchCsvTemplate(), QByteArray("reference,amount,destination_type,destination_reference,notes"));
    const auto sheet = readImportTable(payoutBatchXlsxTemplate(), QStringLiteral("t.xlsx"));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(*sheet, (QList<QStringList>{{"reference", "amount", "destination_type", "destination_reference", "notes"}}));
}

} // namespace
} // namespace vando::gateway
