#include "vando_business/features/erp_scm/requisition_pages.h"

#include "vando_business/core/providers/auth_controller.h"
#include "vando_business/core/router/app_router.h"
#include "vando_business/features/erp_scm/scm_pickers.h"
#include "vando_business/shared/custom_fields/custom_fields_section.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/services/app_services.h"
#include "vando_ui/src/kit/flow_layout.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QCoro/QCoroSignal>

namespace vando::scm {

namespace {

const Tr3 kScmReqTitle{"Requisitions", "Demandes", "Maombi"};
const Tr3 kScmReqScm{"SCM", "SCM", "SCM"};
const Tr3 kScmReqRequired{"Required", "Requis", "Inahitajika"};
const Tr3 kScmReqInvalid{"Invalid", "Invalide", "Batili"};
const QString kScmReqRoute = QStringLiteral("/scm/requisitions");

QString scmReqUserName()
{
    if (auto *auth = AppServices::find<VandoAuthController>())
        return auth->displayName();
    if (auto *auth = AppServices::find<AuthController>())
        return auth->displayName();
    return {};
}

// A stored quantity: a number as it is, else its text read as a number; 1 when absent or unreadable.
double scmReqQuantity(const Json &row)
{
    const Json *value = json::find(row, "quantity_requested");
    if (!value || value->is_null())
        return 1;
    if (value->is_number())
        return value->get<double>();
    bool ok = false;
    const double parsed = json::textForm(*value).value_or(QString()).trimmed().toDouble(&ok);
    return ok && std::isfinite(parsed) ? parsed : 1;
}

// The shortest text of a quantity with at least one decimal ("1.0", "2.5").
QString scmReqQuantityText(double quantity)
{
    QString text = QString::number(quantity, 'g', 15);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

std::optional<double> scmReqTypedQuantity(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QList<Json> scmReqObjects(const ApiResponse &answer)
{
    QList<Json> rows;
    if (!answer.isSuccess())
        return rows;
    for (const Json &row : answer.list())
        if (row.is_object())
            rows.append(row);
    return rows;
}

QString scmReqFailure(std::exception_ptr error)
{
    return userFacingConnectionError(std::move(error));
}

QLabel *scmReqCaption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    VandoTheme::follow(label, [label] { label->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::css(erptone::hint()))); });
    return label;
}

QLabel *scmReqFieldError(const std::optional<QString> &text, QWidget *parent, const QString &name)
{
    auto *label = new QLabel(text.value_or(QString()), parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setVisible(text.has_value());
    VandoTheme::follow(label, [label] { label->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::css(erptone::error()))); });
    return label;
}

QFrame *scmReqCard(QWidget *parent, const QString &name)
{
    auto *card = new QFrame(parent);
    card->setObjectName(name);
    VandoTheme::follow(card, [card, name] {
        const VandoPalette &palette = VandoTheme::current().palette;
        card->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                                .arg(name, palette.card.name(), palette.border.name()));
    });
    return card;
}

} // namespace

ErpListConfig RequisitionsListPage::config()
{
    return {
        .module = "scm",
        .resource = "requisitions",
        .title = kScmReqTitle,
        .breadcrumbs = {kScmReqScm, kScmReqTitle},
        .columns = {
            {.label = {"REQ #", "REQ n°", "REQ #"}, .key = "requisition_number"},
            {.label = {"REQUESTED BY", "DEMANDÉ PAR", "IMEOMBWA NA"}, .key = "requested_by"},
            {.label = {"DEPARTMENT", "DÉPARTEMENT", "IDARA"}, .key = "department"},
            {.label = {"STATUS", "STATUT", "HALI"}, .key = "status"},
            {.label = {"Approved By", "Approuvé Par", "Imeidhinishwa Na"}, .key = "approved_by"},
        },
        .addRoute = "/scm/requisitions/add",
        .recordRoute = "/scm/requisitions",
        .sortOptions = {
            {.label = {"Newest first", "Plus récents d'abord", "Mpya kwanza"}, .value = "created_desc"},
            {.label = {"Oldest first", "Plus anciens d'abord", "Zamani kwanza"}, .value = "created_asc"},
            {.label = {"Requisition # (A→Z)", "N° réquisition (A→Z)", "Ombi # (A→Z)"}, .value = "number_asc"},
            {.label = {"Requisition # (Z→A)", "N° réquisition (Z→A)", "Ombi # (Z→A)"}, .value = "number_desc"},
            {.label = {"Status (grouped)", "Statut (groupé)", "Hali (imepangwa)"}, .value = "status_asc"},
            {.label = {"Department (grouped)", "Département (groupé)", "Idara (imegawanywa)"}, .value = "dept_asc"},
        },
        .initialSort = "created_desc",
    };
}

_StatusBadge::_StatusBadge(const QString &status, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("requisitionStatusBadge"));
    const QString lower = status.toLower();
    const QColor tone = lower == QLatin1String("approved") ? QColor(0x2E, 0x7D, 0x32)
        : lower == QLatin1String("rejected")              ? QColor(0xC6, 0x28, 0x28)
                                                          : QColor(0xEF, 0x6C, 0x00);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *dot = new QLabel(this);
    dot->setFixedSize(8, 8);
    auto *text = new QLabel(label(status), this);
    text->setObjectName(QStringLiteral("requisitionStatusText"));
    text->setTextFormat(Qt::PlainText);
    VandoTheme::follow(this, [dot, text, tone] {
        const QColor shown = erptone::on(tone);
        dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(shown.name()));
        text->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(shown.name()));
    });
    layout->addWidget(dot);
    layout->addWidget(text);
    layout->addStretch(1);
}

QString _StatusBadge::label(const QString &status)
{
    const QString lower = status.toLower();
    if (lower == QLatin1String("approved"))
        return Tr3{"Approved", "Approuvé", "Imeidhinishwa"}.text();
    if (lower == QLatin1String("rejected"))
        return Tr3{"Rejected", "Rejeté", "Imekataliwa"}.text();
    return QStringLiteral("Pending");
}

RequisitionFormPage::RequisitionFormPage(std::optional<QString> recordId, QWidget *parent)
    : QWidget(parent)
    , m_recordId(std::move(recordId))
{
    if (!_isEdit())
        m_number = QStringLiteral("REQ-%1").arg(1000 + QRandomGenerator::global()->bounded(9000));
    m_requestedBy = scmReqUserName();
    m_loaded = !_isEdit();
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    m_customFields = new CustomFieldsSection({.module = QStringLiteral("scm"), .resource = QStringLiteral("requisitions"), .recordId = m_recordId},
                                             this);
    render();
    _load();
}

void RequisitionFormPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        scheduleRender();
}

void RequisitionFormPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool narrow = width() < 600;
    if (narrow == m_narrow)
        return;
    m_narrow = narrow;
    scheduleRender();
}

void RequisitionFormPage::scheduleRender()
{
    // Rebuilding inside a change of language or theme would delete widgets still being told of it.
    if (m_renderQueued)
        return;
    m_renderQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_renderQueued = false;
        render();
    });
}

void RequisitionFormPage::setError(std::optional<QString> text)
{
    m_error = std::move(text);
    render();
}

void RequisitionFormPage::setRequisitionNumber(const QString &text) { m_number = text; }
void RequisitionFormPage::setRequestedBy(const QString &text) { m_requestedBy = text; }
void RequisitionFormPage::setPurpose(const QString &text) { m_purpose = text; }
void RequisitionFormPage::chooseDepartment(const QString &name) { m_department = name; }

void RequisitionFormPage::setRowProduct(int index, std::optional<QString> productId)
{
    if (index >= 0 && index < m_rows.size())
        m_rows[index].productId = std::move(productId);
}

void RequisitionFormPage::setRowQuantityText(int index, const QString &text)
{
    if (index >= 0 && index < m_rows.size())
        m_rows[index].quantity = scmReqTypedQuantity(text).value_or(1);
    m_fieldErrors.insert(QStringLiteral("qtytext.%1").arg(index), text);
}

void RequisitionFormPage::setRowRemarks(int index, const QString &text)
{
    if (index >= 0 && index < m_rows.size())
        m_rows[index].remarks = text;
}

void RequisitionFormPage::_addItem()
{
    m_rows.append(_RequisitionItem{});
    render();
}

void RequisitionFormPage::_removeItem(int index)
{
    if (index < 0 || index >= m_rows.size())
        return;
    m_rows.removeAt(index);
    // The typed quantities follow their rows.
    QHash<QString, QString> kept;
    for (auto it = m_fieldErrors.cbegin(); it != m_fieldErrors.cend(); ++it) {
        if (!it.key().startsWith(QLatin1String("qtytext.")) && !it.key().startsWith(QLatin1String("qty."))) {
            kept.insert(it.key(), it.value());
            continue;
        }
        const QString prefix = it.key().section(QLatin1Char('.'), 0, 0);
        const int row = it.key().section(QLatin1Char('.'), 1).toInt();
        if (row != index)
            kept.insert(QStringLiteral("%1.%2").arg(prefix).arg(row > index ? row - 1 : row), it.value());
    }
    m_fieldErrors = kept;
    render();
}

QCoro::Task<> RequisitionFormPage::_load()
{
    QPointer<RequisitionFormPage> self(this);
    m_loading = true;
    m_error.reset();
    render();
    ApiClient &api = ApiClient::instance();
    const std::optional<QString> id = m_recordId;
    std::optional<QString> failure;
    ApiResponse products, units, record, items;
    try {
        QCoro::Task<ApiResponse> productsTask = api.get(QStringLiteral("/scm/products"), QueryParams{{QStringLiteral("limit"), QStringLiteral("1000")}});
        QCoro::Task<ApiResponse> unitsTask = api.get(QStringLiteral("/hrm/org-units"), QueryParams{{QStringLiteral("limit"), QStringLiteral("1000")}});
        if (id && _isEdit()) {
            QCoro::Task<ApiResponse> recordTask = api.get(pathWithId(kScmReqRoute, *id));
            QCoro::Task<ApiResponse> itemsTask = api.get(QStringLiteral("/scm/requisition-items"),
                                                         QueryParams{{QStringLiteral("requisition_id"), *id}, {QStringLiteral("limit"), QStringLiteral("1000")}});
            record = co_await std::move(recordTask);
            items = co_await std::move(itemsTask);
        }
        products = co_await std::move(productsTask);
        units = co_await std::move(unitsTask);
    } catch (...) {
        failure = scmReqFailure(std::current_exception());
    }
    if (!self)
        co_return;
    m_loading = false;
    if (failure) {
        m_error = failure;
        render();
        Q_EMIT loadFinished();
        co_return;
    }
    m_products = scmReqObjects(products);
    m_orgUnits = scmReqObjects(units);
    if (_isEdit()) {
        // Saving brings the stored items in line with the rows: without the stored record and
        // its items a save would overwrite or delete what it never read.
        if (!record.isSuccess() || !record.body().is_object() || !items.isSuccess()) {
            const ApiResponse &bad = record.isSuccess() && record.body().is_object() ? items : record;
            m_error = bad.message();
            render();
            Q_EMIT loadFinished();
            co_return;
        }
        const Json &body = record.body();
        m_number = json::text(body, "requisition_number");
        m_requestedBy = json::text(body, "requested_by");
        m_purpose = json::text(body, "purpose");
        const std::optional<QString> department = json::optText(body, "department");
        m_department.reset();
        for (const Json &unit : std::as_const(m_orgUnits))
            if (department && json::optText(unit, "name") == department)
                m_department = department;
        m_status = json::optText(body, "status").value_or(QStringLiteral("pending"));
        m_approvedBy = json::optText(body, "approved_by");
        m_approvalDate = json::optText(body, "approval_date");
        m_approvalNotes = json::optText(body, "approval_notes");
        m_rows.clear();
        m_storedItemIds.clear();
        for (const Json &row : scmReqObjects(items)) {
            _RequisitionItem item;
            item.itemId = json::optText(row, "id");
            item.productId = json::optText(row, "product_id");
            item.quantity = scmReqQuantity(row);
            item.remarks = json::text(row, "remarks");
            if (item.itemId)
                m_storedItemIds.append(*item.itemId);
            m_rows.append(item);
        }
        m_fieldErrors.clear();
    }
    m_loaded = true;
    render();
    Q_EMIT loadFinished();
}

bool RequisitionFormPage::validateInputs()
{
    QHash<QString, QString> typed;
    for (auto it = m_fieldErrors.cbegin(); it != m_fieldErrors.cend(); ++it)
        if (it.key().startsWith(QLatin1String("qtytext.")))
            typed.insert(it.key(), it.value());
    m_fieldErrors = typed;
    if (m_number.trimmed().isEmpty())
        m_fieldErrors.insert(QStringLiteral("number"), kScmReqRequired.text());
    if (m_requestedBy.trimmed().isEmpty())
        m_fieldErrors.insert(QStringLiteral("requested_by"), kScmReqRequired.text());
    for (int i = 0; i < m_rows.size(); ++i) {
        const QString key = QStringLiteral("qtytext.%1").arg(i);
        const QString text = typed.contains(key) ? typed.value(key) : scmReqQuantityText(m_rows[i].quantity);
        if (scmReqTypedQuantity(text).value_or(0) <= 0)
            m_fieldErrors.insert(QStringLiteral("qty.%1").arg(i), kScmReqInvalid.text());
    }
    bool valid = !m_fieldErrors.contains(QStringLiteral("number")) && !m_fieldErrors.contains(QStringLiteral("requested_by"));
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_fieldErrors.contains(QStringLiteral("qty.%1").arg(i)))
            valid = false;
    for (RequisitionProductPicker *picker : std::as_const(m_pickers))
        if (picker && picker->validate())
            valid = false;
    return valid;
}

QCoro::Task<> RequisitionFormPage::_save()
{
    if (m_saving || !m_loaded)
        co_return;
    QPointer<RequisitionFormPage> self(this);
    const bool valid = validateInputs();
    render();
    if (!valid)
        co_return;
    if (m_rows.isEmpty()) {
        setError(Tr3{"Please add at least one product item.", "Veuillez ajouter au moins un article produit.",
                     "Tafadhali ongeza angalau kipengee kimoja cha bidhaa."}
                     .text());
        co_return;
    }
    for (const _RequisitionItem &row : std::as_const(m_rows))
        if (!row.productId || row.productId->isEmpty()) {
            setError(Tr3{"All items must have a product selected.", "Tous les articles doivent avoir un produit sélectionné.",
                         "Vipengee vyote lazima viwe na bidhaa iliyochaguliwa."}
                         .text());
            co_return;
        }
    m_saving = true;
    m_error.reset();
    render();
    Json payload{{"requisition_number", m_number.trimmed()},
                 {"requested_by", m_requestedBy.trimmed()},
                 {"department", m_department.value_or(QString())},
                 {"purpose", m_purpose.trimmed()},
                 {"status", m_status}};
    std::optional<QString> failure;
    ApiResponse answer;
    QString savedId;
    try {
        QCoro::Task<ApiResponse> sending = _isEdit() ? ApiClient::instance().put(pathWithId(kScmReqRoute, *m_recordId), std::move(payload))
                                                     : ApiClient::instance().post(kScmReqRoute, std::move(payload));
        answer = co_await std::move(sending);
    } catch (...) {
        failure = scmReqFailure(std::current_exception());
    }
    if (!self)
        co_return;
    if (!failure && !answer.isSuccess())
        failure = answer.message();
    if (!failure) {
        savedId = _isEdit() ? *m_recordId : (answer.body().is_object() ? json::text(answer.body(), "id") : QString());
        const bool pending = answer.statusCode() == 202;
        if (!savedId.isEmpty()) {
            // From here on the requisition exists: a retry after an item failure updates it
            // rather than raising a second one.
            m_recordId = savedId;
            QCoro::Task<std::optional<QString>> syncing = syncItems(savedId);
            const std::optional<QString> itemFailure = co_await std::move(syncing);
            if (!self)
                co_return;
            failure = itemFailure;
        } else if (!pending) {
            failure = Tr3{"The requisition was saved without an id: its items were not saved.",
                          "La demande a été enregistrée sans identifiant : ses articles n'ont pas été enregistrés.",
                          "Ombi limehifadhiwa bila kitambulisho: vipengele vyake havikuhifadhiwa."}
                          .text();
        }
        if (!failure) {
            QCoro::Task<> fields = saveCustomFieldsFor(m_customFields, savedId.isEmpty() ? std::nullopt : std::optional<QString>(savedId),
                                                       answer.body(), pending);
            co_await std::move(fields);
            if (!self)
                co_return;
        }
    }
    if (failure) {
        m_saving = false;
        setError(failure);
        Q_EMIT saveFinished();
        co_return;
    }
    Q_EMIT saveFinished();
    if (AppRouter *router = AppServices::find<AppRouter>()) {
        if (router->canPop())
            router->pop();
        else
            router->go(kScmReqRoute);
    }
}

QCoro::Task<std::optional<QString>> RequisitionFormPage::syncItems(QString requisitionId)
{
    QPointer<RequisitionFormPage> self(this);
    ApiClient &api = ApiClient::instance();
    const QString itemsPath = QStringLiteral("/scm/requisition-items");
    const Tr3 itemFailed{"Item {n} was not saved: ", "L'article {n} n'a pas été enregistré : ", "Kipengele {n} hakikuhifadhiwa: "};
    for (int i = 0; i < m_rows.size(); ++i) {
        const _RequisitionItem row = m_rows[i];
        Json body{{"requisition_id", requisitionId},
                  {"product_id", row.productId.value_or(QString())},
                  {"quantity_requested", row.quantity},
                  {"remarks", row.remarks}};
        std::optional<QString> failure;
        try {
            QCoro::Task<ApiResponse> sending = row.itemId ? api.put(pathWithId(itemsPath, *row.itemId), std::move(body))
                                                          : api.post(itemsPath, std::move(body));
            const ApiResponse answer = co_await std::move(sending);
            if (!answer.isSuccess())
                failure = answer.message();
            else if (!row.itemId && self && i < m_rows.size())
                m_rows[i].itemId = answer.body().is_object() ? json::optText(answer.body(), "id") : std::nullopt;
        } catch (...) {
            failure = scmReqFailure(std::current_exception());
        }
        if (!self)
            co_return std::nullopt;
        if (failure)
            co_return itemFailed.text().replace(QStringLiteral("{n}"), QString::number(i + 1)) + *failure;
        if (!row.itemId && m_rows[i].itemId)
            m_storedItemIds.append(*m_rows[i].itemId);
    }
    QStringList kept;
    for (const _RequisitionItem &row : std::as_const(m_rows))
        if (row.itemId)
            kept.append(*row.itemId);
    const QStringList stored = m_storedItemIds;
    for (const QString &storedId : stored) {
        if (kept.contains(storedId))
            continue;
        std::optional<QString> failure;
        try {
            QCoro::Task<ApiResponse> removing = api.del(pathWithId(itemsPath, storedId));
            const ApiResponse answer = co_await std::move(removing);
            if (!answer.isSuccess() && answer.statusCode() != 404)
                failure = answer.message();
        } catch (...) {
            failure = scmReqFailure(std::current_exception());
        }
        if (!self)
            co_return std::nullopt;
        if (failure)
            co_return Tr3{"A removed item was not deleted: ", "Un article retiré n'a pas été supprimé : ", "Kipengele kilichoondolewa hakikufutwa: "}.text()
                + *failure;
        m_storedItemIds.removeAll(storedId);
    }
    co_return std::nullopt;
}

QCoro::Task<> RequisitionFormPage::_approve()
{
    QCoro::Task<> deciding = decide(true);
    co_await std::move(deciding);
}

QCoro::Task<> RequisitionFormPage::_reject()
{
    QCoro::Task<> deciding = decide(false);
    co_await std::move(deciding);
}

QCoro::Task<> RequisitionFormPage::decide(bool approve)
{
    if (!_isEdit() || (approve ? m_approving : m_rejecting))
        co_return;
    QPointer<RequisitionFormPage> self(this);
    auto *dialog = new QDialog(window());
    dialog->setObjectName(QLatin1String(kDecisionDialogName));
    dialog->setWindowTitle(approve ? Tr3{"Approve Requisition", "Approuver la réquisition", "Idhinisha Ombi"}.text()
                                   : Tr3{"Reject Requisition", "Rejeter la réquisition", "Kataa Ombi"}.text());
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(scmReqCaption(approve ? Tr3{"Reason / Notes (optional)", "Raison / notes (optionnel)", "Sababu / Maelezo (hiari)"}.text()
                                            : Tr3{"Reason (optional)", "Raison (facultatif)", "Sababu (hiari)"}.text(),
                                    dialog));
    auto *notes = new QPlainTextEdit(dialog);
    notes->setObjectName(QStringLiteral("requisitionDecisionNotes"));
    notes->setFixedWidth(400);
    notes->setFixedHeight(notes->fontMetrics().lineSpacing() * 4 + 16);
    layout->addWidget(notes);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(Tr3{"Cancel", "Annuler", "Ghairi"}.text(), dialog);
    cancel->setObjectName(QStringLiteral("requisitionDecisionCancel"));
    VandoTheme::setStyleProperty(cancel, "vandoVariant", QStringLiteral("outlined"));
    auto *confirm = new QPushButton(approve ? Tr3{"Approve", "Approuver", "Idhinisha"}.text() : Tr3{"Reject", "Rejeter", "Kataa"}.text(), dialog);
    confirm->setObjectName(QStringLiteral("requisitionDecisionConfirm"));
    const QColor tone = approve ? QColor(0x2E, 0x7D, 0x32) : QColor(0xC6, 0x28, 0x28);
    confirm->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; border-radius: 8px; padding: 8px 16px; }").arg(tone.name()));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    layout->addLayout(buttons);
    dialog->open();
    notes->setFocus();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    const QString typed = notes->toPlainText().trimmed();
    dialog->deleteLater();
    if (!self || result != QDialog::Accepted)
        co_return;
    (approve ? m_approving : m_rejecting) = true;
    m_error.reset();
    render();
    const QString by = scmReqUserName();
    Json body{{approve ? "approved_by" : "rejected_by", by}, {"notes", typed}};
    std::optional<QString> failure;
    try {
        QCoro::Task<ApiResponse> sending = ApiClient::instance().post(
            pathWithId(kScmReqRoute, *m_recordId) + (approve ? QStringLiteral("/approve") : QStringLiteral("/reject")), std::move(body));
        const ApiResponse answer = co_await std::move(sending);
        if (!answer.isSuccess())
            failure = answer.message();
    } catch (...) {
        failure = scmReqFailure(std::current_exception());
    }
    if (!self)
        co_return;
    (approve ? m_approving : m_rejecting) = false;
    if (failure) {
        m_error = failure;
    } else {
        m_status = approve ? QStringLiteral("approved") : QStringLiteral("rejected");
        m_approvedBy = by;
        m_approvalDate = QDateTime::currentDateTime().toString(Qt::ISODate);
        m_approvalNotes = typed.isEmpty() ? std::nullopt : std::optional<QString>(typed);
    }
    render();
    Q_EMIT decisionFinished();
}

void RequisitionFormPage::refreshActions()
{
    if (m_saveButton)
        m_saveButton->setEnabled(!m_saving && m_loaded && !m_loading);
    if (m_approveButton)
        m_approveButton->setEnabled(!m_approving);
    if (m_rejectButton)
        m_rejectButton->setEnabled(!m_rejecting);
}

void RequisitionFormPage::render()
{
    if (m_customFields)
        m_customFields->setParent(this);
    m_pickers.clear();
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_saveButton = m_approveButton = m_rejectButton = nullptr;

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("requisitionScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_content = scroll;
    auto *column = new QWidget(scroll);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);

    QList<QWidget *> actions;
    auto *cancel = new QPushButton(Tr3{"Cancel", "Annuler", "Ghairi"}.text(), column);
    cancel->setObjectName(QStringLiteral("requisitionCancel"));
    VandoTheme::setStyleProperty(cancel, "vandoVariant", QStringLiteral("outlined"));
    connect(cancel, &QPushButton::clicked, this, [] {
        if (AppRouter *router = AppServices::find<AppRouter>())
            router->go(kScmReqRoute);
    });
    actions.append(cancel);
    const bool pending = m_status == QLatin1String("pending") || m_status == QLatin1String("Pending");
    if (_isEdit() && m_loaded && pending) {
        m_rejectButton = new QPushButton(Tr3{"Reject", "Rejeter", "Kataa"}.text(), column);
        m_rejectButton->setObjectName(QStringLiteral("requisitionReject"));
        VandoTheme::setStyleProperty(m_rejectButton, "vandoVariant", QStringLiteral("outlined"));
        VandoTheme::follow(m_rejectButton, [b = m_rejectButton] {
            const QColor red = erptone::on(QColor(0xC6, 0x28, 0x28));
            b->setIcon(VandoIcons::icon(QStringLiteral("cancel"), red, 18));
            b->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %1; border-radius: 8px; padding: 8px 16px; background: transparent; }").arg(red.name()));
        });
        connect(m_rejectButton, &QPushButton::clicked, this, [this] { _reject(); });
        actions.append(m_rejectButton);
        m_approveButton = new QPushButton(Tr3{"Approve", "Approuver", "Idhinisha"}.text(), column);
        m_approveButton->setObjectName(QStringLiteral("requisitionApprove"));
        m_approveButton->setIcon(VandoIcons::icon(QStringLiteral("check"), Qt::white, 18));
        m_approveButton->setStyleSheet(QStringLiteral("QPushButton { background-color: #2E7D32; color: white; border-radius: 8px; padding: 8px 16px; }"
                                                      " QPushButton:disabled { background-color: #81A784; }"));
        connect(m_approveButton, &QPushButton::clicked, this, [this] { _approve(); });
        actions.append(m_approveButton);
    }
    m_saveButton = new QPushButton(Tr3{"Save", "Enregistrer", "Hifadhi"}.text(), column);
    m_saveButton->setObjectName(QStringLiteral("requisitionSave"));
    VandoTheme::setStyleProperty(m_saveButton, "vandoVariant", QStringLiteral("primary"));
    connect(m_saveButton, &QPushButton::clicked, this, [this] { _save(); });
    actions.append(m_saveButton);
    refreshActions();

    const Tr3 title = _isEdit() ? Tr3{"Edit Requisition", "Modifier la demande", "Hariri Ombi"} : Tr3{"Create Requisition", "Créer Demande", "Unda Ombi"};
    const Tr3 crumb = _isEdit() ? Tr3{"Edit", "Modifier", "Hariri"} : Tr3{"Add", "Ajouter", "Ongeza"};
    layout->addWidget(buildVandoPageHeader(title.text(), actions, QStringList{kScmReqScm.text(), kScmReqTitle.text(), crumb.text()}, std::nullopt, column));

    if (m_error) {
        auto *box = new QFrame(column);
        box->setObjectName(QStringLiteral("requisitionErrorBox"));
        auto *boxLayout = new QHBoxLayout(box);
        auto *text = new QLabel(*m_error, box);
        text->setObjectName(QStringLiteral("requisitionError"));
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        boxLayout->addWidget(text, 1);
        VandoTheme::follow(box, [box, text] {
            const QColor red = erptone::error();
            box->setStyleSheet(QStringLiteral("QFrame#requisitionErrorBox { border: 1px solid %1; border-radius: 8px; background: %2; }")
                                   .arg(red.name(), erptone::tintOnCard(QColor(0xC6, 0x28, 0x28), 20).name()));
            text->setStyleSheet(QStringLiteral("color: %1;").arg(red.name()));
        });
        if (_isEdit() && !m_loaded && !m_loading) {
            auto *retry = new QPushButton(Tr3{"Retry", "Réessayer", "Jaribu tena"}.text(), box);
            retry->setObjectName(QStringLiteral("requisitionRetry"));
            VandoTheme::setStyleProperty(retry, "vandoVariant", QStringLiteral("outlined"));
            connect(retry, &QPushButton::clicked, this, [this] { _load(); });
            boxLayout->addWidget(retry);
        }
        layout->addWidget(box);
    }

    if (m_loading) {
        auto *loading = new QLabel(Tr3{"Loading…", "Chargement…", "Inapakia…"}.text(), column);
        loading->setObjectName(QStringLiteral("requisitionLoading"));
        layout->addWidget(loading);
    } else if (m_loaded) {
        layout->addWidget(buildDetailsCard(column));
        layout->addWidget(buildItems(column));
    }
    if (m_customFields) {
        m_customFields->setParent(column);
        layout->addWidget(m_customFields);
        m_customFields->show();
    }
    layout->addStretch(1);
    scroll->setWidget(column);
    m_outer->addWidget(scroll);
    // Shown at once, not on the layout's next turn, so that what the state says is on screen.
    scroll->setVisible(isVisible());
}

QWidget *RequisitionFormPage::buildDetailsCard(QWidget *parent)
{
    QFrame *card = scmReqCard(parent, QStringLiteral("requisitionDetails"));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(8);
    auto *heading = new QLabel(Tr3{"Requisition Details", "Détails de la demande", "Maelezo ya Ombi"}.text(), card);
    heading->setStyleSheet(QStringLiteral("font-weight: 600; font-size: 16px;"));
    layout->addWidget(heading);
    auto *grid = new FlowLayout;
    layout->addLayout(grid);
    const bool narrow = m_narrow;
    const int fieldWidth = narrow ? std::max(240, width() - 90) : 320;
    const auto field = [&](const QString &caption, QWidget *input, const QString &errorKey, const QString &errorName) {
        auto *box = new QWidget(card);
        box->setFixedWidth(fieldWidth);
        auto *v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(4);
        v->addWidget(scmReqCaption(caption, box));
        input->setParent(box);
        v->addWidget(input);
        if (!errorKey.isEmpty())
            v->addWidget(scmReqFieldError(m_fieldErrors.contains(errorKey) ? std::optional<QString>(m_fieldErrors.value(errorKey)) : std::nullopt, box,
                                          errorName));
        grid->addWidget(box);
        return box;
    };
    auto *number = new QLineEdit(m_number, card);
    number->setObjectName(QStringLiteral("requisitionNumber"));
    connect(number, &QLineEdit::textEdited, this, &RequisitionFormPage::setRequisitionNumber);
    field(Tr3{"Requisition Number *", "N° réquisition *", "Nambari ya Ombi *"}.text(), number, QStringLiteral("number"),
          QStringLiteral("requisitionNumberError"));
    auto *requested = new QLineEdit(m_requestedBy, card);
    requested->setObjectName(QStringLiteral("requisitionRequestedBy"));
    connect(requested, &QLineEdit::textEdited, this, &RequisitionFormPage::setRequestedBy);
    field(Tr3{"Requested By *", "Demandé par *", "Imeombwa Na *"}.text(), requested, QStringLiteral("requested_by"),
          QStringLiteral("requisitionRequestedByError"));
    auto *department = new QComboBox(card);
    department->setObjectName(QStringLiteral("requisitionDepartment"));
    for (const Json &unit : std::as_const(m_orgUnits)) {
        const QString name = json::text(unit, "name");
        if (!name.isEmpty())
            department->addItem(name);
    }
    department->setCurrentIndex(m_department ? department->findText(*m_department) : -1);
    connect(department, &QComboBox::activated, this, [this, department](int index) { chooseDepartment(department->itemText(index)); });
    field(Tr3{"Department", "Département", "Idara"}.text(), department, {}, {});
    field(Tr3{"Status", "Statut", "Hali"}.text(), new _StatusBadge(m_status, card), {}, {});
    if (m_approvedBy && !m_approvedBy->isEmpty()) {
        const bool rejected = m_status == QLatin1String("rejected");
        const auto readOnly = [card](const QString &text, const QString &name) {
            auto *edit = new QLineEdit(text, card);
            edit->setObjectName(name);
            edit->setReadOnly(true);
            return edit;
        };
        field(rejected ? Tr3{"Rejected By", "Rejeté par", "Alikataliwa Na"}.text() : Tr3{"Approved By", "Approuvé Par", "Imeidhinishwa Na"}.text(),
              readOnly(*m_approvedBy, QStringLiteral("requisitionApprovedBy")), {}, {});
        field(rejected ? Tr3{"Rejected On", "Rejeté le", "Lilikataliwa Tarehe"}.text() : Tr3{"Approved On", "Approuvé le", "Liliidhinishwa Tarehe"}.text(),
              readOnly(m_approvalDate.value_or(QString()).left(10), QStringLiteral("requisitionApprovedOn")), {}, {});
        if (m_approvalNotes && !m_approvalNotes->isEmpty()) {
            auto *notes = new QPlainTextEdit(*m_approvalNotes, card);
            notes->setObjectName(QStringLiteral("requisitionApprovalNotes"));
            notes->setReadOnly(true);
            notes->setFixedHeight(notes->fontMetrics().lineSpacing() * 3 + 16);
            QWidget *box = field(rejected ? Tr3{"Rejection Reason", "Motif de Rejet", "Sababu ya Kukataliwa"}.text()
                                          : Tr3{"Approval Notes", "Notes d'approbation", "Maelezo ya Uidhinishaji"}.text(),
                                 notes, {}, {});
            box->setFixedWidth(narrow ? fieldWidth : fieldWidth * 2 + 12);
        }
    }
    auto *purpose = new QPlainTextEdit(m_purpose, card);
    purpose->setObjectName(QStringLiteral("requisitionPurpose"));
    purpose->setFixedHeight(purpose->fontMetrics().lineSpacing() * 3 + 16);
    connect(purpose, &QPlainTextEdit::textChanged, this, [this, purpose] { setPurpose(purpose->toPlainText()); });
    QWidget *purposeBox = field(Tr3{"Purpose", "Objectif", "Kusudi"}.text(), purpose, {}, {});
    purposeBox->setFixedWidth(narrow ? fieldWidth : fieldWidth * 2 + 12);
    return card;
}

QWidget *RequisitionFormPage::buildItems(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *top = new QHBoxLayout;
    auto *heading = new QLabel(Tr3{"Items", "Articles", "Vipengele"}.text(), box);
    heading->setStyleSheet(QStringLiteral("font-weight: 600; font-size: 16px;"));
    top->addWidget(heading);
    top->addStretch(1);
    auto *add = new QPushButton(Tr3{"Add Item", "Ajouter un article", "Ongeza Kipengele"}.text(), box);
    add->setObjectName(QStringLiteral("requisitionAddItem"));
    VandoTheme::setStyleProperty(add, "vandoVariant", QStringLiteral("outlined"));
    connect(add, &QPushButton::clicked, this, [this] { _addItem(); });
    top->addWidget(add);
    layout->addLayout(top);
    if (m_rows.isEmpty()) {
        auto *empty = new QLabel(Tr3{"No items added yet. Click \"Add Item\" to add products.",
                                     "Aucun article ajouté pour le moment. Cliquez sur « Ajouter un article » pour ajouter des produits.",
                                     "Bado hakuna vipengee vilivyoongezwa. Bofya \"Add Item\" kuongeza bidhaa."}
                                     .text(),
                                 box);
        empty->setObjectName(QStringLiteral("requisitionNoItems"));
        empty->setWordWrap(true);
        empty->setContentsMargins(16, 16, 16, 16);
        VandoTheme::follow(empty, [empty] {
            empty->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 8px;")
                                     .arg(erptone::css(erptone::hint()), VandoTheme::current().palette.inputFill.name()));
        });
        layout->addWidget(empty);
        return box;
    }
    const bool narrow = m_narrow;
    QFrame *card = scmReqCard(box, QStringLiteral("requisitionItems"));
    auto *rowsLayout = new QVBoxLayout(card);
    rowsLayout->setContentsMargins(16, 16, 16, 16);
    for (int i = 0; i < m_rows.size(); ++i) {
        if (i > 0) {
            auto *line = new QFrame(card);
            line->setFrameShape(QFrame::HLine);
            rowsLayout->addWidget(line);
        }
        auto *row = new QWidget(card);
        row->setObjectName(QStringLiteral("requisitionRow_%1").arg(i));
        // Wide: one line. Narrow: the picker, then quantity and the remove icon, then remarks.
        auto *h = new QHBoxLayout;
        h->setContentsMargins(0, 0, 0, 0);
        auto *stack = new QVBoxLayout(row);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(8);
        auto *middle = new QHBoxLayout;
        auto *picker = new RequisitionProductPicker(m_products, m_rows[i].productId,
                                                    [this, i](std::optional<QString> id) { setRowProduct(i, std::move(id)); }, row);
        picker->setObjectName(QStringLiteral("requisitionProduct_%1").arg(i));
        m_pickers.append(picker);
        if (narrow)
            stack->addWidget(picker);
        else
            h->addWidget(picker, 3, Qt::AlignTop);
        auto *qtyBox = new QWidget(row);
        qtyBox->setFixedWidth(100);
        auto *qv = new QVBoxLayout(qtyBox);
        qv->setContentsMargins(0, 0, 0, 0);
        qv->addWidget(scmReqCaption(Tr3{"Qty *", "Qté *", "Kiasi *"}.text(), qtyBox));
        const QString typedKey = QStringLiteral("qtytext.%1").arg(i);
        auto *qty = new QLineEdit(m_fieldErrors.contains(typedKey) ? m_fieldErrors.value(typedKey) : scmReqQuantityText(m_rows[i].quantity), qtyBox);
        qty->setObjectName(QStringLiteral("requisitionQty_%1").arg(i));
        qty->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        connect(qty, &QLineEdit::textEdited, this, [this, i](const QString &text) { setRowQuantityText(i, text); });
        qv->addWidget(qty);
        const QString errorKey = QStringLiteral("qty.%1").arg(i);
        qv->addWidget(scmReqFieldError(m_fieldErrors.contains(errorKey) ? std::optional<QString>(m_fieldErrors.value(errorKey)) : std::nullopt, qtyBox,
                                       QStringLiteral("requisitionQtyError_%1").arg(i)));
        (narrow ? middle : h)->addWidget(qtyBox, 0, Qt::AlignTop);
        auto *remarksBox = new QWidget(row);
        auto *rv = new QVBoxLayout(remarksBox);
        rv->setContentsMargins(0, 0, 0, 0);
        rv->addWidget(scmReqCaption(Tr3{"Remarks", "Remarques", "Maoni"}.text(), remarksBox));
        auto *remarks = new QLineEdit(m_rows[i].remarks, remarksBox);
        remarks->setObjectName(QStringLiteral("requisitionRemarks_%1").arg(i));
        connect(remarks, &QLineEdit::textEdited, this, [this, i](const QString &text) { setRowRemarks(i, text); });
        rv->addWidget(remarks);
        if (!narrow)
            h->addWidget(remarksBox, 2, Qt::AlignTop);
        auto *remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("requisitionRemove_%1").arg(i));
        remove->setToolTip(Tr3{"Remove", "Supprimer", "Ondoa"}.text());
        remove->setAutoRaise(true);
        VandoTheme::follow(remove, [remove] { remove->setIcon(VandoIcons::icon(QStringLiteral("delete"), erptone::on(QColor(0xC6, 0x28, 0x28)), 20)); });
        connect(remove, &QToolButton::clicked, this, [this, i] { _removeItem(i); });
        if (narrow) {
            middle->addStretch(1);
            middle->addWidget(remove, 0, Qt::AlignVCenter);
            stack->addLayout(middle);
            stack->addWidget(remarksBox);
            delete h;
        } else {
            h->addWidget(remove, 0, Qt::AlignVCenter);
            stack->addLayout(h);
            delete middle;
        }
        rowsLayout->addWidget(row);
    }
    layout->addWidget(card);
    return box;
}

} // namespace vando::scm
