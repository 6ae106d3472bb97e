#include "vando_ui/src/capture/capture_review_view.h"

#include "vando_ui/src/capture/capture_form_parts.h"
#include "vando_ui/src/capture/capture_status.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vando {

namespace {

struct CaptureTextKey {
    const char *key;
    QString CaptureFields::*member;
};

struct CaptureNumberKey {
    const char *key;
    std::optional<double> CaptureFields::*member;
};

const CaptureTextKey captureTextKeys[] = {
    {"supplier_name", &CaptureFields::supplier_name},
    {"supplier_kra_pin", &CaptureFields::supplier_kra_pin},
    {"invoice_number", &CaptureFields::invoice_number},
    {"etims_invoice_number", &CaptureFields::etims_invoice_number},
    {"purchase_order_number", &CaptureFields::purchase_order_number},
    {"date", &CaptureFields::date},
    {"due_date", &CaptureFields::due_date},
    {"currency", &CaptureFields::currency},
    {"payment_reference", &CaptureFields::payment_reference},
    {"notes", &CaptureFields::notes},
};

const CaptureNumberKey captureNumberKeys[] = {
    {"subtotal", &CaptureFields::subtotal},
    {"vat_amount", &CaptureFields::vat_amount},
    {"total", &CaptureFields::total},
};

bool captureKnows(const QList<CaptureChoiceKey> &choices, const QString &key)
{
    return std::any_of(choices.cbegin(), choices.cend(),
                       [&](const CaptureChoiceKey &c) { return c.key == key; });
}

QLabel *captureCheckRow(const QString &icon, const QColor &color, const QString &text, QWidget *parent,
                        QHBoxLayout **rowOut)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    auto *iconLabel = new QLabel(parent);
    iconLabel->setPixmap(VandoIcons::pixmap(icon, 18, color, parent->devicePixelRatioF()));
    iconLabel->setFixedSize(18, 18);
    row->addWidget(iconLabel, 0, Qt::AlignTop);
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    row->addWidget(label, 1);
    *rowOut = row;
    return label;
}

} // namespace

QString CaptureChoiceKey::label() const
{
    return tr3(en, fr, sw);
}

const QList<CaptureChoiceKey> &captureCategories()
{
    static const QList<CaptureChoiceKey> list{
        {"fuel", "Fuel", "Carburant", "Mafuta"},
        {"meals", "Meals", "Repas", "Chakula"},
        {"travel", "Travel", "Déplacements", "Usafiri"},
        {"accommodation", "Accommodation", "Hébergement", "Malazi"},
        {"office_supplies", "Office supplies", "Fournitures de bureau", "Vifaa vya ofisi"},
        {"utilities", "Utilities", "Services publics", "Huduma za umeme na maji"},
        {"communication", "Airtime & internet", "Crédit téléphonique et internet", "Muda wa maongezi na intaneti"},
        {"repairs", "Repairs", "Réparations", "Matengenezo"},
        {"fees", "Fees & charges", "Frais et commissions", "Ada na tozo"},
        {"other", "Other", "Autre", "Nyingine"},
    };
    return list;
}

const QList<CaptureChoiceKey> &capturePaymentMethods()
{
    static const QList<CaptureChoiceKey> list{
        {"mpesa", "M-Pesa", "M-Pesa", "M-Pesa"},
        {"cash", "Cash", "Espèces", "Fedha Taslimu"},
        {"card", "Card", "Carte", "Kadi"},
        {"bank", "Bank transfer", "Virement bancaire", "Uhamisho wa benki"},
        {"credit", "On credit", "À crédit", "Kwa mkopo"},
        {"other", "Other", "Autre", "Nyingine"},
    };
    return list;
}

const QStringList &DocumentCaptureReviewView::formKeys()
{
    static const QStringList keys{
        "supplier_name", "supplier_kra_pin", "invoice_number", "etims_invoice_number",
        "purchase_order_number", "date", "due_date", "currency", "subtotal", "vat_amount",
        "total", "payment_reference", "notes",
    };
    return keys;
}

// ---- filling and collecting

void DocumentCaptureReviewView::_apply(const DocumentCapture &capture)
{
    for (const CaptureTextKey &k : captureTextKeys)
        m_fields.value(QString::fromLatin1(k.key))->setText(capture.fields.*(k.member));
    for (const CaptureNumberKey &k : captureNumberKeys)
        m_fields.value(QString::fromLatin1(k.key))->setText(_numText(capture.fields.*(k.member)));
    clearLines();
    for (const CaptureLine &line : capture.fields.lines)
        addLine(line);

    m_capture = capture;
    m_category = captureKnows(captureCategories(), capture.fields.category) ? capture.fields.category
                                                                            : QString();
    m_paymentMethod = captureKnows(capturePaymentMethods(), capture.fields.payment_method)
                          ? capture.fields.payment_method
                          : QString();
    m_vendorId = capture.vendor_id;
    if (!m_employeeId)
        m_employeeId = capture.employee_id;
    render();
}

CaptureFields DocumentCaptureReviewView::_collect() const
{
    const auto text = [this](const char *key) {
        return m_fields.value(QString::fromLatin1(key))->text().trimmed();
    };
    CaptureFields f;
    f.supplier_name = text("supplier_name");
    f.supplier_kra_pin = text("supplier_kra_pin").toUpper();
    f.invoice_number = text("invoice_number");
    f.etims_invoice_number = text("etims_invoice_number");
    f.purchase_order_number = text("purchase_order_number");
    f.date = text("date");
    f.due_date = text("due_date");
    f.currency = text("currency").toUpper();
    for (const CaptureLineEditor *line : m_lines)
        f.lines.append(line->toLine());
    f.subtotal = _parse(text("subtotal"));
    f.vat_amount = _parse(text("vat_amount"));
    f.total = _parse(text("total"));
    f.payment_method = m_paymentMethod;
    f.payment_reference = text("payment_reference");
    f.category = m_category;
    f.notes = text("notes");
    return f;
}

QList<CaptureCheck> DocumentCaptureReviewView::_checksFor(const QString &key) const
{
    QList<CaptureCheck> checks;
    if (!m_capture)
        return checks;
    for (const CaptureCheck &check : m_capture->checks)
        if (check.field == key && !check.isInfo())
            checks.append(check);
    return checks;
}

std::optional<QString> DocumentCaptureReviewView::_errorFor(const QString &key) const
{
    const QList<CaptureCheck> checks = _checksFor(key);
    if (checks.isEmpty())
        return std::nullopt;
    for (const CaptureCheck &check : checks)
        if (check.isError())
            return check.message;
    return checks.first().message;
}

// ---- choices

QCoro::Task<> DocumentCaptureReviewView::_loadPickers(DocumentCapture capture)
{
    QPointer<DocumentCaptureReviewView> self(this);
    const DocumentCaptureApi api = m_config.api;
    if (capture.isBill() && m_vendors.isEmpty()) {
        QList<CaptureChoice> vendors = co_await api.listVendors();
        if (!self)
            co_return;
        m_vendors = std::move(vendors);
        render();
    }
    if (!capture.isBill() && !capture.employee_id && m_employees.isEmpty()) {
        QList<CaptureChoice> employees = co_await api.listEmployees();
        if (!self)
            co_return;
        m_employees = std::move(employees);
        render();
    }
}

QCoro::Task<> DocumentCaptureReviewView::newVendor()
{
    if (m_busy)
        co_return;
    QPointer<DocumentCaptureReviewView> self(this);
    // Held here: the callback's own state must outlive the view while the user is away.
    std::function<QCoro::Task<>()> onNewVendor = m_config.onNewVendor;
    if (onNewVendor) {
        try {
            co_await onNewVendor();
        } catch (...) {
            // Whatever happened over there, the list is fetched again below.
        }
    }
    if (!self)
        co_return;
    m_vendors.clear();
    if (m_capture)
        _loadPickers(*m_capture);
    render();
}

void DocumentCaptureReviewView::_pickDate(const QString &key)
{
    CaptureFieldBox *box = m_fields.value(key);
    if (!box || m_busy || !m_capture || !m_capture->inReview())
        return;
    const QString current = box->text().trimmed();
    QDate shown = QDate::fromString(current, Qt::ISODate);
    if (!shown.isValid())
        shown = QDateTime::fromString(current, Qt::ISODate).date();
    if (!shown.isValid())
        shown = QDate::currentDate();

    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("captureDatePicker"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *column = new QVBoxLayout(dialog);
    auto *calendar = new QCalendarWidget(dialog);
    calendar->setObjectName(QStringLiteral("captureDatePickerCalendar"));
    // A date outside the offered range opens on the nearest end of it.
    calendar->setDateRange(QDate(2000, 1, 1), QDate::currentDate().addDays(365));
    calendar->setSelectedDate(shown);
    column->addWidget(calendar);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->setObjectName(QStringLiteral("captureDatePickerButtons"));
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    connect(calendar, &QCalendarWidget::activated, dialog, &QDialog::accept);
    connect(dialog, &QDialog::finished, this, [this, key, calendar](int result) {
        if (result != QDialog::Accepted)
            return;
        if (CaptureFieldBox *field = m_fields.value(key))
            field->setText(calendar->selectedDate().toString(Qt::ISODate).left(10));
    });
    dialog->open();
}

// ---- line items

void DocumentCaptureReviewView::addLine(const CaptureLine &line)
{
    auto *editor = new CaptureLineEditor(line, m_form);
    connect(editor, &CaptureLineEditor::removeRequested, this, &DocumentCaptureReviewView::removeLine);
    m_lines.append(editor);
    m_linesLayout->addWidget(editor);
}

void DocumentCaptureReviewView::removeLine(CaptureLineEditor *editor)
{
    if (m_busy || !m_capture || !m_capture->inReview() || !m_lines.removeOne(editor))
        return;
    m_linesLayout->removeWidget(editor);
    releaseLine(editor);
    render();
}

void DocumentCaptureReviewView::releaseLine(CaptureLineEditor *editor)
{
    // Out of the form at once; freed after the click that removed it has finished.
    editor->hide();
    editor->setParent(nullptr);
    editor->deleteLater();
}

void DocumentCaptureReviewView::clearLines()
{
    for (CaptureLineEditor *editor : std::as_const(m_lines)) {
        m_linesLayout->removeWidget(editor);
        releaseLine(editor);
    }
    m_lines.clear();
}

// ---- building

void DocumentCaptureReviewView::buildForm()
{
    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);

    m_banner = new QFrame(m_column);
    m_banner->setObjectName(QStringLiteral("captureStatusBanner"));
    auto *bannerRow = new QHBoxLayout(m_banner);
    bannerRow->setContentsMargins(12, 12, 12, 12);
    bannerRow->setSpacing(10);
    m_bannerIcon = new QLabel(m_banner);
    m_bannerIcon->setFixedSize(20, 20);
    bannerRow->addWidget(m_bannerIcon, 0, Qt::AlignTop);
    m_bannerText = new QLabel(m_banner);
    m_bannerText->setObjectName(QStringLiteral("captureStatusBannerText"));
    m_bannerText->setWordWrap(true);
    bannerRow->addWidget(m_bannerText, 1);
    column->addWidget(m_banner);
    column->addSpacing(12);

    m_form = new QWidget(m_column);
    m_form->setObjectName(QStringLiteral("captureReviewForm"));
    m_formOpacity = new QGraphicsOpacityEffect(m_form);
    m_formOpacity->setOpacity(1.0);
    m_formOpacity->setEnabled(false);
    m_form->setGraphicsEffect(m_formOpacity);
    auto *form = new QVBoxLayout(m_form);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(12);

    m_checksPanel = new QWidget(m_form);
    m_checksPanel->setObjectName(QStringLiteral("captureChecksPanel"));
    new QVBoxLayout(m_checksPanel);
    m_checksPanel->layout()->setContentsMargins(0, 0, 0, 0);
    m_checksPanel->layout()->setSpacing(6);
    form->addWidget(m_checksPanel);

    m_vendorPicker = new QWidget(m_form);
    auto *vendorRow = new QHBoxLayout(m_vendorPicker);
    vendorRow->setContentsMargins(0, 0, 0, 0);
    vendorRow->setSpacing(8);
    m_vendorBox = new CaptureFieldBox(QStringLiteral("vendor"), CaptureFieldBox::Kind::choice, m_vendorPicker);
    m_vendorBox->comboBox()->setObjectName(QStringLiteral("captureVendorPicker"));
    vendorRow->addWidget(m_vendorBox, 1, Qt::AlignTop);
    m_newVendor = new QPushButton(m_vendorPicker);
    m_newVendor->setObjectName(QStringLiteral("captureNewVendor"));
    VandoTheme::setStyleProperty(m_newVendor, "vandoVariant", QStringLiteral("outlined"));
    vendorRow->addWidget(m_newVendor, 0, Qt::AlignTop);
    form->addWidget(m_vendorPicker);
    connect(m_vendorBox->comboBox(), &QComboBox::activated, this, [this](int index) {
        if (m_busy || index < 0)
            return;
        m_vendorId = m_vendorBox->comboBox()->itemData(index).toString();
        render();
    });
    connect(m_newVendor, &QPushButton::clicked, this, [this] { newVendor(); });

    m_employeeBox = new CaptureFieldBox(QStringLiteral("employee"), CaptureFieldBox::Kind::choice, m_form);
    m_employeeBox->comboBox()->setObjectName(QStringLiteral("captureEmployeePicker"));
    form->addWidget(m_employeeBox);
    connect(m_employeeBox->comboBox(), &QComboBox::activated, this, [this](int index) {
        if (m_busy || index < 0)
            return;
        m_employeeId = m_employeeBox->comboBox()->itemData(index).toString();
        render();
    });

    const auto field = [this](const char *key, CaptureFieldBox::Kind kind) {
        auto *box = new CaptureFieldBox(QString::fromLatin1(key), kind, m_form);
        m_fields.insert(box->key(), box);
        if (kind == CaptureFieldBox::Kind::date)
            connect(box, &CaptureFieldBox::pickRequested, this, [this, box] { _pickDate(box->key()); });
        return box;
    };
    const auto row = [this, form](std::initializer_list<QWidget *> fields) {
        auto *r = new CaptureFieldRow(m_form);
        for (QWidget *f : fields)
            r->addField(f);
        form->addWidget(r);
        return r;
    };
    using Kind = CaptureFieldBox::Kind;
    row({field("supplier_name", Kind::text), field("supplier_kra_pin", Kind::text)});
    row({field("invoice_number", Kind::text), field("etims_invoice_number", Kind::text)});
    m_purchaseOrderRow = row({field("purchase_order_number", Kind::text)});
    row({field("date", Kind::date), field("due_date", Kind::date), field("currency", Kind::text)});

    m_categoryBox = new CaptureFieldBox(QStringLiteral("category"), Kind::choice, m_form);
    m_categoryBox->comboBox()->setObjectName(QStringLiteral("captureCategory"));
    m_paymentMethodBox = new CaptureFieldBox(QStringLiteral("payment_method"), Kind::choice, m_form);
    m_paymentMethodBox->comboBox()->setObjectName(QStringLiteral("capturePaymentMethod"));
    m_choiceRow = row({m_categoryBox, m_paymentMethodBox});
    connect(m_categoryBox->comboBox(), &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            m_category = m_categoryBox->comboBox()->itemData(index).toString();
    });
    connect(m_paymentMethodBox->comboBox(), &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            m_paymentMethod = m_paymentMethodBox->comboBox()->itemData(index).toString();
    });
    m_referenceRow = row({field("payment_reference", Kind::text)});

    auto *lines = new QWidget(m_form);
    lines->setObjectName(QStringLiteral("captureLineItems"));
    auto *linesColumn = new QVBoxLayout(lines);
    linesColumn->setContentsMargins(0, 0, 0, 0);
    linesColumn->setSpacing(0);
    auto *header = new QHBoxLayout;
    m_linesTitle = new QLabel(lines);
    VandoTheme::setTextRole(m_linesTitle, VandoTextRole::titleSmall);
    header->addWidget(m_linesTitle, 1);
    m_addLine = new QPushButton(lines);
    m_addLine->setObjectName(QStringLiteral("captureAddLine"));
    VandoTheme::setStyleProperty(m_addLine, "vandoVariant", QStringLiteral("text"));
    header->addWidget(m_addLine);
    linesColumn->addLayout(header);
    connect(m_addLine, &QPushButton::clicked, this, [this] {
        if (m_busy || !m_capture || !m_capture->inReview())
            return;
        addLine();
        render();
    });
    m_linesMessage = new QLabel(lines);
    m_linesMessage->setObjectName(QStringLiteral("captureLinesMessage"));
    m_linesMessage->setWordWrap(true);
    m_linesMessage->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(captureColors::orange.name()));
    linesColumn->addWidget(m_linesMessage);
    m_noLines = new QLabel(lines);
    m_noLines->setObjectName(QStringLiteral("captureNoLines"));
    m_noLines->setWordWrap(true);
    m_noLines->setContentsMargins(0, 8, 0, 8);
    VandoTheme::setTextRole(m_noLines, VandoTextRole::bodySmall);
    linesColumn->addWidget(m_noLines);
    m_linesLayout = new QVBoxLayout;
    m_linesLayout->setContentsMargins(0, 0, 0, 0);
    m_linesLayout->setSpacing(8);
    linesColumn->addSpacing(8);
    linesColumn->addLayout(m_linesLayout);
    form->addWidget(lines);

    row({field("subtotal", Kind::number), field("vat_amount", Kind::number), field("total", Kind::number)});
    row({field("notes", Kind::multiLine)});

    column->addWidget(m_form);
    column->addSpacing(12);
    column->addWidget(buildActions());
    column->addStretch(1);
    applyFormStyle();
}

void DocumentCaptureReviewView::applyFormStyle()
{
    if (!m_form)
        return;
    const VandoPalette &p = VandoTheme::current().palette;
    // Dense inputs: the theme's padding halved, the focused border's extra pixel taken from it.
    const QString style =
        QStringLiteral("QLineEdit, QComboBox { padding: 6px 10px; }\n"
                       "QLineEdit:focus, QComboBox:focus { padding: 5px 9px; }\n"
                       "QPlainTextEdit { padding: 4px 8px; }\n"
                       "QPlainTextEdit:focus { padding: 3px 7px; }\n"
                       "QFrame[captureLineBox=\"true\"] { border: 1px solid %1; border-radius: 8px; }\n")
            .arg(p.border.name(QColor::HexArgb));
    if (style == m_formStyle)
        return;
    m_formStyle = style;
    m_form->setStyleSheet(style);
    m_divider->setStyleSheet(QStringLiteral("background-color: %1;").arg(p.border.name(QColor::HexArgb)));
}

// ---- rendering

void DocumentCaptureReviewView::renderForm()
{
    const DocumentCapture &c = *m_capture;
    const bool bill = c.isBill();
    const bool interactive = c.inReview() && !m_busy;

    m_formOpacity->setOpacity(c.inReview() ? 1.0 : 0.7);
    m_formOpacity->setEnabled(!c.inReview());

    const auto label = [this](const char *key, const QString &text) {
        m_fields.value(QString::fromLatin1(key))->setLabel(text);
    };
    label("supplier_name", bill ? tr3("Supplier name", "Nom du fournisseur", "Jina la msambazaji")
                                : tr3("Paid to", "Payé à", "Imelipwa kwa"));
    label("supplier_kra_pin", tr3("Supplier KRA PIN", "PIN KRA du fournisseur", "PIN ya KRA ya msambazaji"));
    label("invoice_number", bill ? tr3("Invoice number", "Numéro de facture", "Namba ya ankara")
                                 : tr3("Receipt number", "Numéro de reçu", "Namba ya risiti"));
    label("etims_invoice_number", tr3("eTIMS invoice number", "Numéro de facture eTIMS", "Namba ya ankara ya eTIMS"));
    label("purchase_order_number", tr3("Purchase order number", "Numéro de bon de commande",
                                       "Namba ya oda ya ununuzi (LPO)"));
    label("date", tr3("Date", "Date", "Tarehe"));
    label("due_date", tr3("Due date", "Date d'échéance", "Tarehe ya mwisho wa malipo"));
    label("currency", tr3("Currency", "Devise", "Sarafu"));
    label("payment_reference", tr3("Payment reference", "Référence de paiement", "Kumbukumbu ya malipo"));
    label("subtotal", tr3("Subtotal (excl. VAT)", "Sous-total (HT)", "Jumla ndogo (bila VAT)"));
    label("vat_amount", tr3("VAT", "TVA", "VAT"));
    label("total", tr3("Total", "Total", "Jumla"));
    label("notes", tr3("Notes", "Notes", "Maelezo"));
    m_fields.value("supplier_kra_pin")->setHint(QStringLiteral("P051234567X"));
    m_fields.value("purchase_order_number")->setHint(QStringLiteral("LPO / PO"));
    m_fields.value("payment_reference")->setHint(tr3("M-Pesa code", "Code M-Pesa", "Namba ya muamala wa M-Pesa"));

    for (CaptureFieldBox *box : std::as_const(m_fields)) {
        const std::optional<QString> message = _errorFor(box->key());
        const QList<CaptureCheck> checks = _checksFor(box->key());
        const bool isError = std::any_of(checks.cbegin(), checks.cend(),
                                         [](const CaptureCheck &check) { return check.isError(); });
        box->setMessage(message, isError);
        box->setEditable(interactive);
    }

    m_checksPanel->setVisible(c.inReview());
    if (c.inReview())
        renderChecksPanel();

    m_vendorPicker->setVisible(bill);
    m_employeeBox->setVisible(!bill && !c.employee_id);
    m_fields.value("due_date")->setVisible(bill);
    m_purchaseOrderRow->setVisible(bill);
    m_choiceRow->setVisible(!bill);
    m_referenceRow->setVisible(!bill);
    renderPickers();

    const auto fillChoices = [interactive](CaptureFieldBox *box, const QList<CaptureChoiceKey> &choices,
                                           const QString &chosen, const QString &label) {
        box->setLabel(label);
        QComboBox *combo = box->comboBox();
        const QSignalBlocker blocker(combo);
        combo->clear();
        for (const CaptureChoiceKey &choice : choices)
            combo->addItem(choice.label(), choice.key);
        combo->setCurrentIndex(combo->findData(chosen));
        box->setEditable(interactive);
    };
    fillChoices(m_categoryBox, captureCategories(), m_category, tr3("Category", "Catégorie", "Kategoria"));
    fillChoices(m_paymentMethodBox, capturePaymentMethods(), m_paymentMethod,
                tr3("Paid with", "Payé par", "Njia ya malipo"));

    renderLines();
}

void DocumentCaptureReviewView::renderChecksPanel()
{
    const DocumentCapture &c = *m_capture;
    QLayout *panel = m_checksPanel->layout();
    while (QLayoutItem *item = panel->takeAt(0)) {
        if (QLayout *inner = item->layout()) {
            while (QLayoutItem *child = inner->takeAt(0)) {
                delete child->widget();
                delete child;
            }
        }
        delete item->widget();
        delete item;
    }
    auto *column = static_cast<QVBoxLayout *>(panel);

    const int errors = c.errorCount();
    const int warnings = c.warningCount();
    if (errors + warnings > 0) {
        QStringList parts;
        if (errors > 0)
            parts << (errors == 1 ? tr3("1 problem to fix", "1 problème à corriger", "Tatizo 1 la kurekebisha")
                                  : tr3("%1 problems to fix", "%1 problèmes à corriger",
                                        "Matatizo %1 ya kurekebisha")
                                        .arg(errors));
        if (warnings > 0)
            parts << (warnings == 1 ? tr3("1 thing to double-check", "1 point à revérifier", "Jambo 1 la kuhakiki")
                                    : tr3("%1 things to double-check", "%1 points à revérifier",
                                          "Mambo %1 ya kuhakiki")
                                          .arg(warnings));
        auto *summary = new QLabel(parts.join(QStringLiteral(" · ")), m_checksPanel);
        summary->setObjectName(QStringLiteral("captureChecksSummary"));
        summary->setWordWrap(true);
        summary->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;")
                                   .arg((errors > 0 ? captureColors::red : captureColors::orange).name()));
        column->addWidget(summary);
    } else {
        QHBoxLayout *row = nullptr;
        QLabel *text = captureCheckRow(QStringLiteral("check_circle"), captureColors::green,
                                       tr3("All checks passed.", "Toutes les vérifications sont réussies.",
                                           "Ukaguzi wote umepita."),
                                       m_checksPanel, &row);
        text->setObjectName(QStringLiteral("captureChecksSummary"));
        column->addLayout(row);
    }

    QList<CaptureCheck> listed;
    for (const CaptureCheck &check : c.checks)
        if (!check.isInfo() && (check.field.isEmpty() || check.field == u"lines"))
            listed.append(check);
    for (const CaptureCheck &check : c.checks)
        if (check.isInfo())
            listed.append(check);
    for (const CaptureCheck &check : std::as_const(listed)) {
        QString icon = QStringLiteral("warning_amber");
        QColor color = captureColors::orange;
        if (check.isError()) {
            icon = QStringLiteral("error_outline");
            color = captureColors::red;
        } else if (check.isInfo()) {
            icon = QStringLiteral("check_circle_outline");
            color = captureColors::green;
        }
        QHBoxLayout *row = nullptr;
        QLabel *text = captureCheckRow(icon, color, check.message, m_checksPanel, &row);
        text->setObjectName(QStringLiteral("captureCheckRow"));
        text->setProperty("captureLevel", check.level);
        column->addLayout(row);
    }
}

void DocumentCaptureReviewView::renderPickers()
{
    const DocumentCapture &c = *m_capture;
    m_vendorBox->setLabel(tr3("Supplier record", "Fiche fournisseur", "Rekodi ya msambazaji"));
    m_newVendor->setText(tr3("New supplier", "Nouveau fournisseur", "Msambazaji mpya"));
    m_newVendor->setIcon(VandoIcons::icon(QStringLiteral("add"), VandoTheme::current().palette.primary, 18));
    m_newVendor->setEnabled(!m_busy);
    m_vendorBox->comboBox()->setEnabled(!m_busy && c.inReview());

    QComboBox *vendors = m_vendorBox->comboBox();
    if (m_vendorComboCount != m_vendors.size() || m_vendorComboChoice != m_vendorId) {
        m_vendorComboCount = int(m_vendors.size());
        m_vendorComboChoice = m_vendorId;
        const QSignalBlocker blocker(vendors);
        vendors->clear();
        for (const CaptureChoice &vendor : std::as_const(m_vendors))
            vendors->addItem(vendor.name, vendor.id);
        vendors->setCurrentIndex(m_vendorId ? vendors->findData(*m_vendorId) : -1);
    }

    if (!m_vendorId) {
        m_vendorBox->setMessage(tr3("Choose the supplier this bill is from.",
                                    "Choisissez le fournisseur de cette facture.",
                                    "Chagua msambazaji wa ankara hii."),
                                false, captureColors::orange);
    } else if (c.vendor_match == u"kra_pin") {
        m_vendorBox->setMessage(tr3("Matched by KRA PIN", "Rapproché par le PIN KRA", "Imelinganishwa kwa PIN ya KRA"),
                                false, VandoTheme::current().palette.textSecondary);
    } else if (c.vendor_match == u"name") {
        m_vendorBox->setMessage(tr3("Matched by name — check it is the right supplier",
                                    "Rapproché par le nom — vérifiez qu'il s'agit du bon fournisseur",
                                    "Imelinganishwa kwa jina — hakikisha ni msambazaji sahihi"),
                                false, captureColors::orange);
    } else {
        m_vendorBox->setMessage(std::nullopt, false);
    }

    m_employeeBox->setLabel(tr3("Employee to reimburse", "Employé à rembourser", "Mfanyakazi wa kurejeshewa pesa"));
    QComboBox *employees = m_employeeBox->comboBox();
    {
        const QSignalBlocker blocker(employees);
        employees->clear();
        for (const CaptureChoice &employee : std::as_const(m_employees))
            employees->addItem(employee.name, employee.id);
        employees->setCurrentIndex(m_employeeId ? employees->findData(*m_employeeId) : -1);
    }
    employees->setEnabled(!m_busy && c.inReview());
}

void DocumentCaptureReviewView::renderLines()
{
    const DocumentCapture &c = *m_capture;
    const bool interactive = c.inReview() && !m_busy;
    m_linesTitle->setText(tr3("Line items", "Lignes d'articles", "Vipengele vya mstari"));
    m_addLine->setText(tr3("Add line", "Ajouter une ligne", "Ongeza mstari"));
    m_addLine->setIcon(VandoIcons::icon(QStringLiteral("add"), VandoTheme::current().palette.primary, 18));
    m_addLine->setEnabled(interactive);
    const std::optional<QString> message = _errorFor(QStringLiteral("lines"));
    m_linesMessage->setVisible(message.has_value());
    m_linesMessage->setText(message.value_or(QString()));
    m_noLines->setVisible(m_lines.isEmpty());
    m_noLines->setText(c.isBill() ? tr3("No line items — the bill will have one line for the subtotal.",
                                        "Aucune ligne — la facture aura une seule ligne pour le sous-total.",
                                        "Hakuna bidhaa — ankara itakuwa na mstari mmoja wa jumla ndogo.")
                                  : tr3("No line items read.", "Aucune ligne lue.", "Hakuna bidhaa zilizosomwa."));
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        CaptureLineEditor *editor = m_lines.at(i);
        editor->setIndex(int(i));
        editor->setEditable(interactive);
        editor->retranslate();
        editor->show();
    }
}

} // namespace vando
