#include "vando_business/features/erp_scm/supplier_payment_pages.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/core/router/app_router.h"
#include "vando_business/core/utils/tenant_currency.h"
#include "vando_business/features/erp_scm/supplier_payment_add_page.h"
#include "vando_business/shared/custom_fields/custom_fields_detail_card.h"
#include "vando_business/shared/erp/erp_form_config.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_business/shared/erp/erp_list_page.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/widgets/page_header.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/async/page_action.h"
#include "vando_core/src/money/money.h"
#include "vando_core/src/services/app_services.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace vando::scm {

namespace {

const Tr3 kSpScm{"SCM", "SCM", "SCM"};
const Tr3 kSpPayments{"Payments", "Paiements", "Malipo"};
const QString kSpRoute = QStringLiteral("/scm/payments");
const QString kSpDash = QStringLiteral("—");

QLabel *spLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QString spText(const Json *value)
{
    if (!value || value->is_null())
        return {};
    return json::textForm(*value).value_or(QString());
}

QString spOrDash(const QString &text)
{
    return text.isEmpty() ? kSpDash : text;
}

struct SpBadgeTone {
    const char *status;
    QRgb background;
    QRgb foreground;
};

const SpBadgeTone kSpBadgeTones[] = {
    {"completed", 0xFFE8F5E9, 0xFF2E7D32},
    {"failed", 0xFFFFEBEE, 0xFFC62828},
    {"refunded", 0xFFFFF3E0, 0xFFEF6C00},
};
const SpBadgeTone kSpBadgeOther{"", 0xFFFFF8E1, 0xFFFF8F00};

QLabel *spStatusBadge(const QString &status, QWidget *parent)
{
    const QString lower = status.toLower();
    SpBadgeTone tone = kSpBadgeOther;
    for (const SpBadgeTone &t : kSpBadgeTones)
        if (lower == QLatin1String(t.status))
            tone = t;
    QLabel *badge = spLabel(status.toUpper(), parent);
    badge->setObjectName(QStringLiteral("paymentStatusBadge"));
    badge->setWordWrap(false);
    const QColor background = QColor::fromRgba(tone.background);
    // The named shade kept where it reads on its pill, darkened where it would not.
    const QColor text = VandoTheme::readableOn(QColor::fromRgba(tone.foreground), background);
    QColor border = text;
    border.setAlphaF(0.35);
    badge->setStyleSheet(QStringLiteral("QLabel{background:%1;color:%2;border:1px solid %3;border-radius:10px;padding:2px 10px;"
                                        "font-weight:bold;font-size:11px;letter-spacing:1px;}")
                             .arg(background.name(), text.name(), border.name(QColor::HexArgb)));
    return badge;
}

} // namespace

QString _humanMethod(const Json *value)
{
    const QString text = spText(value);
    const struct {
        const char *value;
        Tr3 label;
    } names[] = {
        {"bank_transfer", {"Bank Transfer", "Virement bancaire", "Uhamisho wa benki"}},
        {"cheque", {"Cheque", "Chèque", "Hundi"}},
        {"cash", {"Cash", "Espèces", "Fedha Taslimu"}},
        {"mobile_money", {"Mobile Money", "Mobile Money", "Fedha za Simu"}},
        {"card", {"Card", "Carte", "Kadi"}},
    };
    for (const auto &n : names)
        if (text.toLower() == QLatin1String(n.value))
            return n.label.text();
    return spOrDash(text);
}

QString _paymentMoney(const Json *value, const QString &currency)
{
    if (!value || value->is_null())
        return kSpDash;
    const QString text = spText(value);
    const std::optional<Money> money = value->is_number() ? Money::fromJson(value, currencyDecimals(currency))
                                                          : Money::parse(text.trimmed(), currencyDecimals(currency));
    // Grouped text ("1,500") is not a plain number here: it is shown as the server wrote it.
    if (!money || (!value->is_number() && text.contains(QLatin1Char(','))))
        return text.isEmpty() ? kSpDash : text;
    const QString magnitude = money->toPlainText().remove(QLatin1Char('-'));
    const QString prefix = currency.isEmpty() ? QString() : currency + QLatin1Char(' ');
    const bool negative = money->toPlainText().startsWith(QLatin1Char('-'));
    return (negative ? QStringLiteral("-") : QString()) + prefix + magnitude;
}

QString _paymentDateText(const Json *value)
{
    const QString text = spText(value);
    if (text.isEmpty())
        return kSpDash;
    return text.size() < 10 ? text : text.left(10);
}

ErpListConfig SupplierPaymentsListPage::config()
{
    return {
        .module = "scm",
        .resource = "payments",
        .title = {"Supplier Payments", "Paiements fournisseurs", "Malipo ya Wauzaji"},
        .breadcrumbs = {kSpScm, kSpPayments},
        .columns = {
            {.label = {"PO #", "N° BC", "PO #"}, .key = "po_number"},
            {.label = {"Supplier", "Fournisseur", "Msambazaji"}, .key = "supplier_name"},
            {.label = {"Date", "Date", "Tarehe"}, .key = "payment_date"},
            {.label = {"AMOUNT", "MONTANT", "KIASI"}, .key = "amount"},
            {.label = {"Method", "Methode", "Njia"}, .key = "method"},
            {.label = {"STATUS", "STATUT", "HALI"}, .key = "status"},
            {.label = {"Reference", "Reference", "Reference"}, .key = "reference"},
        },
        .addRoute = "/scm/payments/add",
        .recordRoute = kSpRoute,
    };
}

ErpFormConfig SupplierPaymentEditPage::config(const QString &id)
{
    return {
        .module = "scm",
        .resource = "payments",
        .title = {"Edit Supplier Payment", "Modifier paiement fournisseur", "Hariri Malipo ya Muuzaji"},
        .breadcrumbs = {kSpScm, kSpPayments, {"Edit", "Modifier", "Hariri"}},
        .fields = {
            {.key = "purchase_order_id", .label = {"Purchase Order", "Bon de commande", "Agizo la Manunuzi"}, .type = ErpFieldType::apiDropdown,
             .required = true, .optionsModule = "scm", .optionsResource = "purchase-orders", .optionLabelKey = "po_number",
             .optionValueKey = "id", .optionLabelTemplate = "{po_number} — Balance: {balance_due}",
             .autofillMap = {{QStringLiteral("amount"), QStringLiteral("{balance_due}")}}},
            {.key = "amount", .label = {"Amount", "Montant", "Kiasi"}, .type = ErpFieldType::number, .required = true,
             .helpText = Tr3{"Auto-filled with the PO balance — edit for partial payments",
                             "Rempli automatiquement avec le solde du bon de commande — modifiez pour les paiements partiels",
                             "Imejazwa kiotomatiki kwa salio la agizo — hariri kwa malipo ya sehemu"}},
            {.key = "payment_date", .label = {"Payment Date", "Date de Paiement", "Tarehe ya Malipo"}, .type = ErpFieldType::date, .required = true},
            {.key = "method", .label = {"Payment Method", "Mode de paiement", "Njia ya malipo"}, .type = ErpFieldType::staticDropdown,
             .required = true,
             .options = {{.label = {"Cash", "Espèces", "Fedha Taslimu"}, .value = "cash"},
                         {.label = {"Bank Transfer", "Virement bancaire", "Uhamisho wa benki"}, .value = "bank_transfer"},
                         {.label = {"Cheque", "Chèque", "Hundi"}, .value = "cheque"},
                         {.label = {"Card", "Carte", "Kadi"}, .value = "card"},
                         {.label = {"Mobile Money", "Mobile Money", "Fedha za Simu"}, .value = "mobile_money"}}},
            {.key = "status", .label = {"Status", "Statut", "Hali"}, .type = ErpFieldType::staticDropdown, .required = true,
             .options = {{.label = {"Pending", "En attente", "Inasubiri"}, .value = "Pending"},
                         {.label = {"Completed", "Terminé", "Imekamilika"}, .value = "Completed"},
                         {.label = {"Failed", "Échoué", "Imeshindwa"}, .value = "Failed"},
                         {.label = {"Refunded", "Remboursé", "Imerejeshwa"}, .value = "Refunded"}}},
            {.key = "reference", .label = {"Reference / Cheque #", "Réf. / Chèque n°", "Rejea / Cheki #"},
             .helpText = Tr3{"Bank transaction id, cheque number, M-PESA code, etc.",
                             "ID de transaction bancaire, numéro de chèque, code M-PESA, etc.",
                             "Kitambulisho cha muamala wa benki, nambari ya hundi, msimbo wa M-PESA, n.k."}},
        },
        .recordId = id,
        .returnTo = kSpRoute,
    };
}

// ---- detail ---------------------------------------------------------------------------------

SupplierPaymentDetailPage::SupplierPaymentDetailPage(QString id, QWidget *parent) : QWidget(parent), m_id(std::move(id))
{
    setObjectName(QStringLiteral("supplierPaymentDetailPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    layout->addWidget(m_scroll);
    m_loadAction = new PageAction(this);
    m_checkAction = new PageAction(this, PageAction::Mode::Exclusive);
    m_deleteAction = new PageAction(this, PageAction::Mode::Exclusive);
    connect(m_loadAction, &PageAction::failed, this, [this](const QString &message) {
        m_loading = false;
        m_error = message;
        render();
        Q_EMIT loadFinished();
    });
    connect(m_checkAction, &PageAction::failed, this, [this](const QString &) {
        m_checking = false;
        render();
        Q_EMIT actionFinished();
    });
    connect(m_deleteAction, &PageAction::failed, this, [this](const QString &) {
        m_deleting = false;
        render();
        Q_EMIT actionFinished();
    });
    VandoTheme::onChange(this, [this] { QTimer::singleShot(0, this, [this] { render(); }); });
    _load();
}

QString SupplierPaymentDetailPage::paymentPath() const
{
    return kSpRoute + QLatin1Char('/') + encodePathSegment(m_id);
}

QString SupplierPaymentDetailPage::currency() const
{
    const QString own = m_payment ? json::text(*m_payment, "currency").trimmed() : QString();
    return own.isEmpty() ? m_tenantCurrency : own;
}

void SupplierPaymentDetailPage::go(const QString &route)
{
    if (AppRouter *router = AppServices::find<AppRouter>())
        router->go(route);
}

void SupplierPaymentDetailPage::_load()
{
    m_loading = true;
    m_error.reset();
    render();
    struct Loaded {
        int status = 0;
        QString message;
        Json payment;
        std::optional<Json> purchaseOrder;
        std::optional<Json> vendorPayment;
        QString tenantCurrency;
    };
    const QString path = paymentPath();
    const QString id = m_id;
    m_loadAction->run(
        [path, id]() -> QCoro::Task<Loaded> {
            Loaded out;
            ApiResponse answer = co_await ApiClient::instance().get(path);
            out.status = answer.statusCode();
            if (!answer.isSuccess()) {
                out.message = answer.message();
                co_return out;
            }
            out.payment = answer.body().is_object() ? answer.body() : Json::object();
            const QString poId = json::text(out.payment, "purchase_order_id");
            if (!poId.isEmpty()) {
                const QString poPath = QStringLiteral("/scm/purchase-orders/") + encodePathSegment(poId);
                ApiResponse po = co_await ApiClient::instance().get(poPath);
                if (po.isSuccess() && po.body().is_object())
                    out.purchaseOrder = po.body();
            }
            QueryParams query{{QStringLiteral("source_module"), QStringLiteral("scm")}, {QStringLiteral("source_id"), id}};
            const QString vendorPath = QStringLiteral("/accounting/vendor-payments");
            ApiResponse vendor = co_await ApiClient::instance().get(vendorPath, query);
            if (vendor.isSuccess() && vendor.list().is_array() && !vendor.list().empty() && vendor.list().front().is_object())
                out.vendorPayment = vendor.list().front();
            // Amounts without a currency of their own are written in the tenant's.
            out.tenantCurrency = co_await TenantCurrency::load();
            co_return out;
        },
        [this](Loaded loaded) {
            m_loading = false;
            if (loaded.status < 200 || loaded.status > 299) {
                m_error = loaded.message.isEmpty() ? Tr3{"Payment not found.", "Paiement non trouvé.", "Malipo hayajapatikana."}.text()
                                                   : loaded.message;
            } else {
                m_payment = std::move(loaded.payment);
                m_purchaseOrder = std::move(loaded.purchaseOrder);
                m_vendorPayment = std::move(loaded.vendorPayment);
                m_tenantCurrency = loaded.tenantCurrency;
            }
            render();
            Q_EMIT loadFinished();
        });
}

void SupplierPaymentDetailPage::_checkGatewayStatus()
{
    m_checking = true;
    render();
    const QString path = paymentPath() + QStringLiteral("/check-status");
    m_checkAction->run(
        [path]() -> QCoro::Task<ApiResponse> {
            Json body = Json::object();
            ApiResponse answer = co_await ApiClient::instance().post(path, body);
            co_return answer;
        },
        [this](ApiResponse answer) {
            m_checking = false;
            if (!answer.isSuccess()) {
                VandoSnack::error(this, answer.message());
                render();
            } else {
                _load();
            }
            Q_EMIT actionFinished();
        });
}

void SupplierPaymentDetailPage::_confirmAndDelete()
{
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("deletePaymentDialog"));
    dialog->setWindowTitle(Tr3{"Delete this payment?", "Supprimer ce paiement?", "Futa malipo haya?"}.text());
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(spLabel(QStringLiteral("The payment record will be moved to trash. If the payment has already been posted to accounting you "
                                             "should void it there instead — deleting the SCM row does NOT reverse the ledger entry."),
                              dialog));
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *cancel = buttons->addButton(Tr3{"Cancel", "Annuler", "Ghairi"}.text(), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelDelete"));
    QPushButton *confirm = buttons->addButton(Tr3{"Delete", "Supprimer", "Futa"}.text(), QDialogButtonBox::AcceptRole);
    confirm->setObjectName(QStringLiteral("confirmDelete"));
    const QColor red(0xD3, 0x2F, 0x2F);
    confirm->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;padding:6px 14px;border-radius:4px;}")
                               .arg(red.name(), VandoTheme::readableOn(QColor(Qt::white), red).name()));
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
        dialog->deleteLater();
        if (result != QDialog::Accepted)
            return;
        m_deleting = true;
        render();
        const QString path = paymentPath();
        m_deleteAction->run(
            [path]() -> QCoro::Task<ApiResponse> {
                ApiResponse answer = co_await ApiClient::instance().del(path);
                co_return answer;
            },
            [this](ApiResponse answer) {
                m_deleting = false;
                if (!answer.isSuccess()) {
                    const QString message = answer.message();
                    VandoSnack::error(this, message.isEmpty() ? Tr3{"Failed to delete payment", "Échec de suppression du paiement",
                                                                    "Imeshindwa kufuta malipo"}.text()
                                                              : message);
                    render();
                } else {
                    VandoSnack::success(this, Tr3{"Payment deleted.", "Paiement supprimé.", "Malipo yamefutwa."}.text());
                    go(kSpRoute);
                }
                Q_EMIT actionFinished();
            });
    });
    dialog->open();
}

QWidget *SupplierPaymentDetailPage::summaryCard(QWidget *parent)
{
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("paymentSummaryCard"));
    card->setFrameShape(QFrame::StyledPanel);
    auto *row = new QHBoxLayout(card);
    auto *left = new QVBoxLayout;
    const Json &p = *m_payment;
    QLabel *amount = spLabel(_paymentMoney(json::find(p, "amount"), currency()), card);
    amount->setObjectName(QStringLiteral("paymentAmount"));
    QFont big = amount->font();
    big.setPixelSize(26);
    big.setBold(true);
    amount->setFont(big);
    left->addWidget(amount);
    QString line = QStringLiteral("Paid on ") + _paymentDateText(json::find(p, "payment_date"));
    const QString supplier = json::text(p, "supplier_name");
    if (!supplier.isEmpty())
        line += QStringLiteral(" • to ") + supplier;
    QLabel *summary = spLabel(line, card);
    summary->setObjectName(QStringLiteral("paymentSummaryLine"));
    left->addWidget(summary);
    row->addLayout(left, 1);
    row->addWidget(spStatusBadge(json::text(p, "status", QStringLiteral("Pending")), card), 0, Qt::AlignTop);
    return card;
}

QWidget *SupplierPaymentDetailPage::tilesCard(const QString &title, const QList<std::pair<QString, QString>> &tiles, QWidget *action,
                                              QWidget *parent)
{
    auto *card = new QFrame(parent);
    card->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(card);
    auto *head = new QHBoxLayout;
    QLabel *titleLabel = spLabel(title, card);
    QFont bold = titleLabel->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    titleLabel->setFont(bold);
    head->addWidget(titleLabel, 1);
    if (action) {
        action->setParent(card);
        head->addWidget(action);
    }
    layout->addLayout(head);
    layout->addSpacing(12);
    auto *grid = new QGridLayout;
    for (int i = 0; i < tiles.size(); ++i) {
        auto *tile = new QVBoxLayout;
        QLabel *caption = spLabel(tiles[i].first.toUpper(), card);
        QFont small = caption->font();
        small.setBold(true);
        small.setPixelSize(11);
        caption->setFont(small);
        caption->setStyleSheet(QStringLiteral("QLabel{color:%1;}").arg(erptone::css(erptone::hint())));
        tile->addWidget(caption);
        QLabel *value = spLabel(spOrDash(tiles[i].second), card);
        value->setObjectName(QStringLiteral("tile:") + tiles[i].first);
        tile->addWidget(value);
        auto *divider = new QFrame(card);
        divider->setFrameShape(QFrame::HLine);
        tile->addWidget(divider);
        grid->addLayout(tile, i / 2, i % 2);
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    return card;
}

QWidget *SupplierPaymentDetailPage::accountingCard(QWidget *parent)
{
    const QString title = Tr3{"Accounting Sync", "Synchronisation comptable", "Usawazishaji wa Uhasibu"}.text();
    if (!m_vendorPayment) {
        auto *card = new QFrame(parent);
        card->setObjectName(QStringLiteral("accountingCard"));
        card->setFrameShape(QFrame::StyledPanel);
        auto *layout = new QVBoxLayout(card);
        QLabel *titleLabel = spLabel(title, card);
        QFont bold = titleLabel->font();
        bold.setBold(true);
        bold.setPixelSize(16);
        titleLabel->setFont(bold);
        layout->addWidget(titleLabel);
        auto *row = new QHBoxLayout;
        auto *icon = new QLabel(card);
        icon->setPixmap(VandoIcons::pixmap(QStringLiteral("info_outline"), 20, QColor(0xF5, 0x7C, 0x00)));
        row->addWidget(icon, 0, Qt::AlignTop);
        QLabel *note = spLabel(QStringLiteral("Not yet posted to the accounting ledger. This normally happens automatically — check that the vendor "
                                              "mirror has been provisioned for this supplier and that the accounting service is reachable."),
                               card);
        note->setObjectName(QStringLiteral("notPostedNote"));
        note->setStyleSheet(QStringLiteral("QLabel{color:%1;}").arg(erptone::css(erptone::hint())));
        row->addWidget(note, 1);
        layout->addLayout(row);
        return card;
    }
    const Json &v = *m_vendorPayment;
    QPushButton *open = nullptr;
    const QString vendorId = json::text(v, "id");
    if (!vendorId.isEmpty()) {
        open = new QPushButton(VandoIcons::icon(QStringLiteral("open_in_new"), VandoTheme::current().palette.primary, 16),
                               Tr3{"Open in Accounting", "Ouvrir dans la comptabilité", "Fungua katika Uhasibu"}.text());
        open->setObjectName(QStringLiteral("openInAccounting"));
        open->setFlat(true);
        connect(open, &QPushButton::clicked, this, [this, vendorId] { go(QStringLiteral("/accounting/vendor-payments/") + encodePathSegment(vendorId)); });
    }
    QWidget *card = tilesCard(title,
                              {{Tr3{"Ledger Amount", "Montant au grand livre", "Kiasi cha Leja"}.text(), _paymentMoney(json::find(v, "amount"), currency())},
                               {Tr3{"Ledger Status", "Statut au grand livre", "Hali ya Leja"}.text(), json::text(v, "status")},
                               {Tr3{"Bill Number", "Numéro de Facture", "Nambari ya Ankara"}.text(), json::text(v, "bill_number")},
                               {Tr3{"Vendor", "Fournisseur", "Muuzaji"}.text(), json::text(v, "vendor_name")},
                               {Tr3{"Ledger Method", "Méthode au grand livre", "Njia ya Leja"}.text(), _humanMethod(json::find(v, "method"))},
                               {Tr3{"Ledger Reference", "Référence au grand livre", "Rejeo la Leja"}.text(), json::text(v, "reference")}},
                              open, parent);
    card->setObjectName(QStringLiteral("accountingCard"));
    return card;
}

void SupplierPaymentDetailPage::render()
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 16, 24, 24);
    layout->setSpacing(12);

    QList<QWidget *> actions;
    auto *back = new QPushButton(VandoIcons::icon(QStringLiteral("arrow_back"), VandoTheme::current().palette.primary, 16),
                                 Tr3{"Back", "Retour", "Rudi"}.text(), content);
    back->setObjectName(QStringLiteral("paymentBack"));
    VandoTheme::setStyleProperty(back, "vandoVariant", QStringLiteral("outlined"));
    connect(back, &QPushButton::clicked, this, [this] { go(kSpRoute); });
    actions.append(back);
    if (m_payment) {
        const Json &p = *m_payment;
        if (!json::text(p, "payment_intent_id").isEmpty() && json::text(p, "status").toLower() == QLatin1String("pending")) {
            auto *check = new QPushButton(VandoIcons::icon(QStringLiteral("refresh"), VandoTheme::current().palette.primary, 16),
                                          m_checking ? QStringLiteral("…") : Tr3{"Check payment", "Vérifier le paiement", "Kagua malipo"}.text(), content);
            check->setObjectName(QStringLiteral("checkPayment"));
            VandoTheme::setStyleProperty(check, "vandoVariant", QStringLiteral("outlined"));
            check->setEnabled(!m_checking);
            connect(check, &QPushButton::clicked, this, [this] { _checkGatewayStatus(); });
            actions.append(check);
        }
        auto *edit = new QPushButton(Tr3{"Edit", "Modifier", "Hariri"}.text(), content);
        edit->setObjectName(QStringLiteral("paymentEdit"));
        VandoTheme::setStyleProperty(edit, "vandoVariant", QStringLiteral("outlined"));
        connect(edit, &QPushButton::clicked, this, [this] { go(paymentPath() + QStringLiteral("/edit")); });
        actions.append(edit);
        auto *del = new QPushButton(m_deleting ? QStringLiteral("…") : Tr3{"Delete", "Supprimer", "Futa"}.text(), content);
        del->setObjectName(QStringLiteral("paymentDelete"));
        del->setEnabled(!m_deleting);
        const QColor red(0xD3, 0x2F, 0x2F);
        del->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;padding:6px 14px;border-radius:4px;}")
                               .arg(red.name(), VandoTheme::readableOn(QColor(Qt::white), red).name()));
        connect(del, &QPushButton::clicked, this, [this] { _confirmAndDelete(); });
        actions.append(del);
    }
    layout->addWidget(buildPageHeader(Tr3{"Supplier Payment", "Paiement fournisseur", "Malipo ya Msambazaji"}.text(),
                                      {.actions = actions,
                                       .breadcrumbs = QStringList{kSpScm.text(), kSpPayments.text(), Tr3{"Detail", "Détail", "Maelezo"}.text()}},
                                      content));
    if (m_loading) {
        layout->addStretch(1);
        layout->addWidget(new VandoSpinner(36, 4, content), 0, Qt::AlignCenter);
    } else if (m_error) {
        QLabel *error = spLabel(*m_error, content);
        error->setObjectName(QStringLiteral("paymentLoadError"));
        error->setAlignment(Qt::AlignCenter);
        error->setStyleSheet(QStringLiteral("QLabel{color:%1;}").arg(erptone::css(erptone::error())));
        layout->addStretch(1);
        layout->addWidget(error);
        auto *retry = new QPushButton(VandoIcons::icon(QStringLiteral("refresh"), VandoTheme::current().palette.primary, 16),
                                      Tr3{"Retry", "Réessayer", "Jaribu tena"}.text(), content);
        retry->setObjectName(QStringLiteral("paymentRetry"));
        connect(retry, &QPushButton::clicked, this, [this] { _load(); });
        layout->addWidget(retry, 0, Qt::AlignCenter);
    } else if (m_payment) {
        const Json &p = *m_payment;
        layout->addWidget(summaryCard(content));
        QWidget *details = tilesCard(Tr3{"Payment Details", "Détails de paiement", "Maelezo ya Malipo"}.text(),
                                     {{Tr3{"Payment Method", "Mode de paiement", "Njia ya malipo"}.text(), _humanMethod(json::find(p, "method"))},
                                      {Tr3{"Reference", "Référence", "Rejeo"}.text(), json::text(p, "reference")},
                                      {Tr3{"Payment Date", "Date de Paiement", "Tarehe ya Malipo"}.text(), _paymentDateText(json::find(p, "payment_date"))},
                                      {Tr3{"Amount", "Montant", "Kiasi"}.text(), _paymentMoney(json::find(p, "amount"), currency())},
                                      {Tr3{"Created", "Créé le", "Iliundwa"}.text(), _paymentDateText(json::find(p, "created_at"))},
                                      {Tr3{"Last Updated", "Dernière mise à jour", "Iliyosasishwa Mwisho"}.text(), _paymentDateText(json::find(p, "updated_at"))}},
                                     nullptr, content);
        details->setObjectName(QStringLiteral("paymentDetailsCard"));
        layout->addWidget(details);
        layout->addWidget(new CustomFieldsDetailCard(QStringLiteral("scm"), QStringLiteral("payments"), m_id, content));
        if (m_purchaseOrder) {
            const Json &po = *m_purchaseOrder;
            QPushButton *open = nullptr;
            const QString poId = json::text(po, "id");
            if (!poId.isEmpty()) {
                open = new QPushButton(VandoIcons::icon(QStringLiteral("open_in_new"), VandoTheme::current().palette.primary, 16),
                                       Tr3{"Open PO", "Ouvrir le BC", "Fungua Agizo la Ununuzi"}.text());
                open->setObjectName(QStringLiteral("openPurchaseOrder"));
                open->setFlat(true);
                connect(open, &QPushButton::clicked, this, [this, poId] { go(QStringLiteral("/scm/purchase-orders/") + encodePathSegment(poId)); });
            }
            QWidget *card = tilesCard(
                Tr3{"Purchase Order", "Bon de commande", "Agizo la Manunuzi"}.text(),
                {{Tr3{"PO #", "N° BC", "PO #"}.text(), json::text(po, "po_number")},
                 {Tr3{"Supplier", "Fournisseur", "Msambazaji"}.text(), json::text(po, "supplier_name")},
                 {Tr3{"Order Date", "Date de Commande", "Tarehe ya Agizo"}.text(), _paymentDateText(json::find(po, "order_date"))},
                 {Tr3{"Delivery Date", "Date de Livraison", "Tarehe ya Utoaji"}.text(), _paymentDateText(json::find(po, "delivery_date"))},
                 {Tr3{"PO Total", "Total du bon de commande", "Jumla ya Agizo"}.text(), _paymentMoney(json::find(po, "total_amount"), currency())},
                 {Tr3{"Paid to Date", "Payé à ce jour", "Kilicholipwa Hadi Sasa"}.text(), _paymentMoney(json::find(po, "paid_amount"), currency())},
                 {Tr3{"Balance Owing", "Solde dû", "Salio Linalodaiwa"}.text(), _paymentMoney(json::find(po, "balance_due"), currency())},
                 {Tr3{"PO Status", "Statut du bon de commande", "Hali ya Agizo"}.text(), json::text(po, "status")}},
                open, content);
            card->setObjectName(QStringLiteral("purchaseOrderCard"));
            layout->addWidget(card);
        }
        layout->addWidget(accountingCard(content));
    }
    layout->addStretch(1);
    m_scroll->setWidget(content);
}

void registerSupplierPaymentPages(PageRegistry &registry)
{
    registry.add(QStringLiteral("scm/SupplierPaymentsListPage"), [](const PageArgs &, QWidget *parent) -> QWidget * {
        return new ErpListPage(SupplierPaymentsListPage::config(), parent);
    });
    registry.add(QStringLiteral("scm/SupplierPaymentAddPage"), [](const PageArgs &, QWidget *parent) -> QWidget * {
        return new SupplierPaymentAddPage(parent);
    });
    registry.add(QStringLiteral("scm/SupplierPaymentDetailPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new SupplierPaymentDetailPage(args.textOr(QStringLiteral("id")), parent);
    });
    registry.add(QStringLiteral("scm/SupplierPaymentEditPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new ErpFormPage(SupplierPaymentEditPage::config(args.textOr(QStringLiteral("id"))), parent);
    });
}

} // namespace vando::scm
