#include "vando_business/features/erp_scm/product_variants.h"

#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/widgets/page_header.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/async/page_action.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/errors/refusal.h"
#include "vando_core/src/json/json.h"
#include "vando_core/src/money/money.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <random>

namespace vando::scm {

namespace variants_text {
const Tr3 title{"Product Variants", "Variantes de produit", "Aina za Bidhaa"};
const Tr3 products{"Products", "Produits", "Bidhaa"};
const Tr3 variants{"Variants", "Variantes", "Aina"};
const Tr3 addVariant{"Add Variant", "Ajouter une variante", "Ongeza Aina"};
const Tr3 refresh{"Refresh", "Actualiser", "Onyesha upya"};
const Tr3 emptyPage{"No variants yet. Click \"Add Variant\" to create one.",
                    "Aucune variante pour l'instant. Cliquez sur \"Ajouter une variante\" pour en créer une.",
                    "Hakuna matoleo bado. Bonyeza \"Ongeza Toleo\" kuunda moja."};
const Tr3 emptyForm{"No variants yet. Click \"Add Variant\" to add size/color/etc. options.",
                    "Aucune variante pour l'instant. Cliquez sur \"Ajouter une variante\" pour ajouter taille/couleur/etc.",
                    "Hakuna aina bado. Bonyeza \"Ongeza Aina\" kuongeza ukubwa/rangi/n.k."};
const Tr3 sku{"SKU", "SKU", "SKU"};
const Tr3 barcodeColumn{"BARCODE", "CODE-BARRES", "MSIMBO WA BAR"};
const Tr3 attributes{"ATTRIBUTES", "ATTRIBUTS", "SIFA"};
const Tr3 priceAdj{"PRICE ADJ.", "AJUST. PRIX", "UREKEBISHAJI WA BEI"};
const Tr3 active{"ACTIVE", "ACTIF", "AMILIFU"};
const Tr3 del{"Delete", "Supprimer", "Futa"};
const Tr3 clickToCopy{"Click to copy", "Cliquer pour copier", "Bofya kunakili"};
const Tr3 barcodeCopied{"Barcode copied", "Code-barres copié", "Msimbo pau umenakiliwa"};
const Tr3 skuOptional{"SKU (optional)", "SKU (optionnel)", "SKU (hiari)"};
const Tr3 barcode{"Barcode", "Code-barres", "Msimbo pau"};
const Tr3 barcodeHelp{"Auto-generated. You can change it.", "Auto-généré. Vous pouvez modifier.",
                      "Imetengenezwa kiotomatiki. Unaweza kubadilisha."};
const Tr3 newBarcode{"Generate new barcode", "Générer nouveau code-barres", "Tengeneza msimbopau mpya"};
const Tr3 priceAdjustment{"Price Adjustment", "Ajustement de Prix", "Marekebisho ya Bei"};
const Tr3 helpPage{"Added to base price. Use negative for discount.", "Ajouté au prix de base. Négatif pour remise.",
                   "Imeongezwa kwenye bei ya msingi. Tumia hasi kwa punguzo."};
const Tr3 helpForm{"Added to sale price. Use negative for discount.", "Ajouté au prix de vente. Négatif pour remise.",
                   "Imeongezwa kwenye bei ya mauzo. Tumia hasi kwa punguzo."};
const Tr3 badPriceAdjustment{"Enter a number, such as 12.5 or -3", "Saisissez un nombre, par exemple 12.5 ou -3",
                             "Weka namba, kama 12.5 au -3"};
const Tr3 activeFlag{"Active", "Actif", "Amilifu"};
const Tr3 attributeValues{"Attribute Values", "Valeurs d'attribut", "Thamani za Sifa"};
const Tr3 selectValue{"Select value", "Sélectionner une valeur", "Chagua thamani"};
const Tr3 none{"— none —", "— aucun —", "— Hakuna —"};
const Tr3 cancel{"Cancel", "Annuler", "Ghairi"};
const Tr3 add{"Add", "Ajouter", "Ongeza"};
} // namespace variants_text

namespace {

namespace vt = variants_text;

constexpr QRgb kScmVarGreen = 0xFF4CAF50;
constexpr QRgb kScmVarRed = 0xFFF44336;
const QString kScmVarDash = QStringLiteral("—");

QString scmVarPath(const QString &productId)
{
    return QStringLiteral("/scm/products/") + encodePathSegment(productId) + QStringLiteral("/variants");
}

// The JSON objects of a 2xx list answer; any other answer gives none.
QList<Json> scmVarRows(const ApiResponse &answer)
{
    QList<Json> rows;
    if (!answer.isSuccess())
        return rows;
    for (const Json &item : answer.list())
        if (item.is_object())
            rows << item;
    return rows;
}

QString scmVarIdText(const Json &record)
{
    const Json *id = json::find(record, "id");
    return id ? json::textForm(*id).value_or(QString()) : QString();
}

QString scmVarAttributesText(const Json &variant)
{
    QStringList parts;
    for (const Json &value : json::list(variant, "values")) {
        if (!value.is_object())
            continue;
        QString shown = json::text(value, "attribute_value");
        if (!json::has(value, "attribute_value"))
            shown = json::text(value, "value");
        parts << json::text(value, "attribute_name") + QStringLiteral(": ") + shown;
    }
    return parts.isEmpty() ? kScmVarDash : parts.join(QStringLiteral(", "));
}

QString scmVarPriceDeltaText(const Json &variant)
{
    const Json *delta = json::find(variant, "price_delta");
    if (!delta)
        return QStringLiteral("0");
    return json::textForm(*delta).value_or(QStringLiteral("0"));
}

bool scmVarIsActive(const Json &variant)
{
    const Json *flag = json::find(variant, "is_active");
    return flag && flag->is_boolean() && flag->get<bool>();
}

QString scmVarFailureText(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const Refusal &refusal) {
        return refusal.text();
    } catch (...) {
        return userFacingConnectionError(std::current_exception());
    }
}

struct ScmVarLoad {
    QList<Json> variants;
    QList<Json> attributes;
};

// One after the other, as the attributes list only matters once the variants have answered.
QCoro::Task<ScmVarLoad> scmVarFetch(QString variantsPath)
{
    ApiClient &api = ApiClient::instance();
    const ApiResponse variants = co_await api.get(std::move(variantsPath));
    const ApiResponse attributes = co_await api.get(QStringLiteral("/scm/product-attributes"));
    co_return ScmVarLoad{scmVarRows(variants), scmVarRows(attributes)};
}

struct ScmVarAttributeChoice {
    QString id;
    QString name;
    QList<Json> values;
};

void scmVarTint(QWidget *widget, QRgb tone)
{
    VandoTheme::follow(widget, [widget, tone] {
        widget->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::css(erptone::on(QColor::fromRgba(tone)))));
    });
}

void scmVarHint(QWidget *widget)
{
    VandoTheme::follow(widget, [widget] { widget->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::css(erptone::hint()))); });
}

// The add dialog. It stays open while its request runs, so a refused or failed save leaves
// everything the user typed in place to be corrected.
class ScmVarAddDialog : public QDialog {
public:
    ScmVarAddDialog(VariantsPlace place, QString productId, QList<ScmVarAttributeChoice> attributes, std::function<void()> added,
                    QWidget *parent)
        : QDialog(parent), m_place(place), m_productId(std::move(productId)), m_attributes(std::move(attributes)),
          m_added(std::move(added))
    {
        setObjectName(QStringLiteral("addVariantDialog"));
        setModal(true);
        setMinimumWidth(420);
        auto *outer = new QVBoxLayout(this);
        auto *scroll = new QScrollArea(this);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto *body = new QWidget(scroll);
        auto *column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);

        m_skuLabel = new QLabel(body);
        m_sku = new QLineEdit(body);
        m_sku->setObjectName(QStringLiteral("variantSku"));
        column->addWidget(m_skuLabel);
        column->addWidget(m_sku);

        if (m_place == VariantsPlace::ProductForm) {
            m_barcodeLabel = new QLabel(body);
            column->addWidget(m_barcodeLabel);
            auto *row = new QHBoxLayout();
            m_barcode = new QLineEdit(_generateBarcode(), body);
            m_barcode->setObjectName(QStringLiteral("variantBarcode"));
            m_regenerate = new QToolButton(body);
            m_regenerate->setObjectName(QStringLiteral("variantNewBarcode"));
            VandoTheme::follow(m_regenerate, [b = m_regenerate] {
                b->setIcon(VandoIcons::icon(QStringLiteral("refresh"), VandoTheme::current().palette.primaryText, 20));
            });
            connect(m_regenerate, &QToolButton::clicked, this, [this] { m_barcode->setText(_generateBarcode()); });
            row->addWidget(m_barcode, 1);
            row->addWidget(m_regenerate);
            column->addLayout(row);
            m_barcodeHelp = new QLabel(body);
            scmVarHint(m_barcodeHelp);
            column->addWidget(m_barcodeHelp);
        }

        m_priceLabel = new QLabel(body);
        m_price = new QLineEdit(QStringLiteral("0"), body);
        m_price->setObjectName(QStringLiteral("variantPriceDelta"));
        m_priceHelp = new QLabel(body);
        m_priceHelp->setWordWrap(true);
        scmVarHint(m_priceHelp);
        m_priceError = new QLabel(body);
        m_priceError->setObjectName(QStringLiteral("variantPriceError"));
        m_priceError->hide();
        scmVarTint(m_priceError, kScmVarRed);
        connect(m_price, &QLineEdit::textEdited, this, [this] { m_priceError->hide(); });
        column->addWidget(m_priceLabel);
        column->addWidget(m_price);
        column->addWidget(m_priceHelp);
        column->addWidget(m_priceError);

        m_active = new QCheckBox(body);
        m_active->setObjectName(QStringLiteral("variantActive"));
        m_active->setChecked(true);
        column->addWidget(m_active);

        if (!m_attributes.isEmpty()) {
            auto *rule = new QFrame(body);
            rule->setFrameShape(QFrame::HLine);
            column->addWidget(rule);
            m_valuesHeading = new QLabel(body);
            QFont f = m_valuesHeading->font();
            f.setPointSize(13);
            f.setWeight(QFont::DemiBold);
            m_valuesHeading->setFont(f);
            column->addWidget(m_valuesHeading);
            for (const ScmVarAttributeChoice &attribute : m_attributes) {
                auto *name = new QLabel(attribute.name, body);
                name->setTextFormat(Qt::PlainText);
                column->addWidget(name);
                auto *choice = new QComboBox(body);
                choice->setObjectName(QStringLiteral("variantValue_") + attribute.id);
                choice->addItem(QString(), QVariant());
                for (const Json &value : attribute.values)
                    choice->addItem(json::text(value, "value"), scmVarIdText(value));
                column->addWidget(choice);
                m_choices << choice;
            }
        }
        column->addStretch(1);
        scroll->setWidget(body);
        outer->addWidget(scroll, 1);

        m_error = new QLabel(this);
        m_error->setObjectName(QStringLiteral("variantSaveError"));
        m_error->setTextFormat(Qt::PlainText);
        m_error->setWordWrap(true);
        m_error->hide();
        scmVarTint(m_error, kScmVarRed);
        outer->addWidget(m_error);

        auto *actions = new QHBoxLayout();
        actions->addStretch(1);
        m_cancel = new QPushButton(this);
        m_cancel->setObjectName(QStringLiteral("variantCancel"));
        VandoTheme::setStyleProperty(m_cancel, "vandoVariant", QStringLiteral("text"));
        connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
        m_add = new QPushButton(this);
        m_add->setObjectName(QStringLiteral("variantAdd"));
        m_add->setDefault(true);
        connect(m_add, &QPushButton::clicked, this, [this] { submit(); });
        actions->addWidget(m_cancel);
        actions->addWidget(m_add);
        outer->addLayout(actions);
        retranslate();
    }

protected:
    void changeEvent(QEvent *event) override
    {
        QDialog::changeEvent(event);
        if (event->type() == QEvent::LanguageChange && m_add)
            retranslate();
    }

    void reject() override
    {
        if (!m_busy)
            QDialog::reject();
    }

private:
    void retranslate()
    {
        setWindowTitle(vt::addVariant.text());
        m_skuLabel->setText(vt::skuOptional.text());
        if (m_barcodeLabel) {
            m_barcodeLabel->setText(vt::barcode.text());
            m_barcodeHelp->setText(vt::barcodeHelp.text());
            m_regenerate->setToolTip(vt::newBarcode.text());
        }
        m_priceLabel->setText(vt::priceAdjustment.text());
        m_priceHelp->setText((m_place == VariantsPlace::ProductForm ? vt::helpForm : vt::helpPage).text());
        m_priceError->setText(vt::badPriceAdjustment.text());
        m_active->setText(vt::activeFlag.text());
        if (m_valuesHeading)
            m_valuesHeading->setText(vt::attributeValues.text());
        for (QComboBox *choice : std::as_const(m_choices)) {
            choice->setPlaceholderText(vt::selectValue.text());
            choice->setItemText(0, vt::none.text());
        }
        m_cancel->setText(vt::cancel.text());
        m_add->setText(vt::add.text());
    }

    // A blank adjustment means none; text that is not a number is refused rather than sent as 0.
    std::optional<Json> priceDelta() const
    {
        const QString text = m_price->text().trimmed();
        if (text.isEmpty())
            return Json(0);
        const std::optional<Decimal> value = Decimal::parse(text, Money::kMaxDecimals);
        if (!value)
            return std::nullopt;
        return value->toJson();
    }

    void setBusy(bool busy)
    {
        m_busy = busy;
        m_add->setEnabled(!busy);
        m_cancel->setEnabled(!busy);
    }

    void submit()
    {
        if (m_busy)
            return;
        const std::optional<Json> delta = priceDelta();
        if (!delta) {
            m_priceError->show();
            m_price->setFocus();
            return;
        }
        Json body = Json::object();
        body["sku"] = m_sku->text().trimmed().toStdString();
        if (m_barcode)
            body["barcode"] = m_barcode->text().trimmed().toStdString();
        body["price_delta"] = *delta;
        body["is_active"] = m_active->isChecked();
        Json values = Json::array();
        for (QComboBox *choice : std::as_const(m_choices)) {
            const QVariant id = choice->currentData();
            if (id.isValid() && !id.isNull())
                values.push_back(Json{{"attribute_value_id", id.toString().toStdString()}});
        }
        body["values"] = std::move(values);
        m_error->hide();
        setBusy(true);
        post(scmVarPath(m_productId), std::move(body));
    }

    QCoro::Task<> post(QString path, Json body)
    {
        QPointer<ScmVarAddDialog> self(this);
        std::optional<ApiResponse> answer;
        std::exception_ptr failure;
        try {
            answer = co_await ApiClient::instance().post(std::move(path), std::move(body));
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        self->setBusy(false);
        if (answer && answer->isSuccess()) {
            const std::function<void()> added = self->m_added;
            self->accept();
            if (added)
                added();
            co_return;
        }
        self->showError(answer ? answer->message() : scmVarFailureText(failure));
    }

    void showError(const QString &text)
    {
        m_error->setText(text);
        m_error->show();
    }

    VariantsPlace m_place;
    QString m_productId;
    QList<ScmVarAttributeChoice> m_attributes;
    std::function<void()> m_added;
    bool m_busy = false;
    QLabel *m_skuLabel = nullptr;
    QLineEdit *m_sku = nullptr;
    QLabel *m_barcodeLabel = nullptr;
    QLineEdit *m_barcode = nullptr;
    QToolButton *m_regenerate = nullptr;
    QLabel *m_barcodeHelp = nullptr;
    QLabel *m_priceLabel = nullptr;
    QLineEdit *m_price = nullptr;
    QLabel *m_priceHelp = nullptr;
    QLabel *m_priceError = nullptr;
    QCheckBox *m_active = nullptr;
    QLabel *m_valuesHeading = nullptr;
    QList<QComboBox *> m_choices;
    QLabel *m_error = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_add = nullptr;
};

} // namespace

bool isValidEan13(const QString &code)
{
    if (code.size() != 13 || code.at(12).unicode() > 0x7F || !code.at(12).isDigit())
        return false;
    const std::optional<int> check = ean13CheckDigit(code.left(12));
    return check && *check == code.at(12).digitValue();
}

struct VariantsPanel::State {
    VariantsPlace place = VariantsPlace::Page;
    QString productId;
    QList<Json> variants;
    QList<Json> attributes;
    bool loading = true;
    QString error;
    bool renderQueued = false;
    PageAction *load = nullptr;
    PageAction *opening = nullptr;
    QVBoxLayout *layout = nullptr;
    QWidget *body = nullptr;
    QPushButton *addButton = nullptr;
    QPushButton *refreshButton = nullptr;
};

VariantsPanel::VariantsPanel(VariantsPlace place, QWidget *parent) : QWidget(parent), d(std::make_unique<State>())
{
    setObjectName(QStringLiteral("variantsPanel"));
    d->place = place;
    d->layout = new QVBoxLayout(this);
    d->layout->setContentsMargins(0, 0, 0, 0);
    d->layout->setSpacing(12);

    auto *buttons = new QHBoxLayout();
    d->addButton = new QPushButton(this);
    d->addButton->setObjectName(QStringLiteral("variantsAdd"));
    VandoTheme::follow(d->addButton, [b = d->addButton] { b->setIcon(VandoIcons::icon(QStringLiteral("add"), erptone::onFilled(), 18)); });
    connect(d->addButton, &QPushButton::clicked, this, [this] { _showAddVariantDialog(); });
    d->refreshButton = new QPushButton(this);
    d->refreshButton->setObjectName(QStringLiteral("variantsRefresh"));
    VandoTheme::setStyleProperty(d->refreshButton, "vandoVariant", QStringLiteral("outlined"));
    VandoTheme::follow(d->refreshButton, [b = d->refreshButton] {
        b->setIcon(VandoIcons::icon(QStringLiteral("refresh"), VandoTheme::current().palette.primaryText, 18));
    });
    connect(d->refreshButton, &QPushButton::clicked, this, [this] { _loadVariants(); });
    buttons->addWidget(d->addButton);
    buttons->addWidget(d->refreshButton);
    buttons->addStretch(1);
    d->layout->addLayout(buttons);

    d->load = new PageAction(this);
    d->load->setShowsFailures(false);
    connect(d->load, &PageAction::failed, this, [this](const QString &message) {
        d->error = message;
        d->loading = false;
        render();
        Q_EMIT loaded();
    });
    d->opening = new PageAction(this, PageAction::Mode::Exclusive);
    d->opening->setShowsFailures(false);
    connect(d->opening, &PageAction::failed, this, [this](const QString &message) { VandoSnack::error(this, message); });
    retranslate();
    render();
}

VariantsPanel::~VariantsPanel() = default;

void VariantsPanel::setProductId(const QString &productId)
{
    d->productId = productId;
}

QString VariantsPanel::productId() const
{
    return d->productId;
}

bool VariantsPanel::isLoading() const
{
    return d->loading;
}

int VariantsPanel::variantCount() const
{
    return int(d->variants.size());
}

QString VariantsPanel::errorText() const
{
    return d->error;
}

void VariantsPanel::_loadVariants()
{
    if (d->productId.isEmpty())
        return;
    d->loading = true;
    d->error.clear();
    render();
    const QString path = scmVarPath(d->productId);
    d->load->run([path] { return scmVarFetch(path); },
                 [this](ScmVarLoad answer) {
                     d->variants = std::move(answer.variants);
                     d->attributes = std::move(answer.attributes);
                     d->loading = false;
                     render();
                     Q_EMIT loaded();
                 });
}

namespace {

// Every attribute's values, one read after the other; a refused read offers no values.
QCoro::Task<QList<ScmVarAttributeChoice>> scmVarFetchChoices(QList<ScmVarAttributeChoice> attributes)
{
    ApiClient &api = ApiClient::instance();
    for (ScmVarAttributeChoice &attribute : attributes) {
        const QString path = QStringLiteral("/scm/product-attributes/") + encodePathSegment(attribute.id) + QStringLiteral("/values");
        const ApiResponse answer = co_await api.get(path);
        attribute.values = scmVarRows(answer);
    }
    co_return attributes;
}

} // namespace

void VariantsPanel::_showAddVariantDialog()
{
    if (d->productId.isEmpty())
        return;
    QList<ScmVarAttributeChoice> attributes;
    for (const Json &attribute : std::as_const(d->attributes))
        attributes << ScmVarAttributeChoice{scmVarIdText(attribute), json::text(attribute, "name"), {}};
    d->opening->run([attributes] { return scmVarFetchChoices(attributes); },
                    [this](QList<ScmVarAttributeChoice> choices) {
                        QPointer<VariantsPanel> panel(this);
                        auto *dialog = new ScmVarAddDialog(d->place, d->productId, std::move(choices),
                                                           [panel] {
                                                               if (panel)
                                                                   panel->_loadVariants();
                                                           },
                                                           window());
                        connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
                        dialog->open();
                    });
}

namespace {

struct ScmVarDeleteOutcome {
    bool ok = false;
    QString message;
};

QCoro::Task<ScmVarDeleteOutcome> scmVarDelete(QString path)
{
    const ApiResponse answer = co_await ApiClient::instance().del(std::move(path));
    co_return ScmVarDeleteOutcome{answer.isSuccess(), answer.isSuccess() ? QString() : answer.message()};
}

} // namespace

void VariantsPanel::_deleteVariant(const QString &variantId)
{
    if (d->productId.isEmpty() || variantId.isEmpty())
        return;
    const QString path = scmVarPath(d->productId) + QLatin1Char('/') + encodePathSegment(variantId);
    // Deletes run beside one another, each ending in its own reload.
    auto *action = new PageAction(this, PageAction::Mode::Exclusive);
    action->setShowsFailures(false);
    connect(action, &PageAction::failed, this, [this](const QString &message) { VandoSnack::error(this, message); });
    connect(action, &PageAction::busyChanged, action, [action](bool busy) {
        if (!busy)
            action->deleteLater();
    });
    action->run([path] { return scmVarDelete(path); },
                [this](ScmVarDeleteOutcome outcome) {
                    if (outcome.ok)
                        _loadVariants();
                    else
                        VandoSnack::error(this, outcome.message);
                });
}

void VariantsPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && d && d->layout) {
        retranslate();
        // The language change is still being delivered to the widgets a redraw would delete.
        if (!d->renderQueued) {
            d->renderQueued = true;
            QTimer::singleShot(0, this, [this] {
                d->renderQueued = false;
                render();
            });
        }
    }
}

void VariantsPanel::retranslate()
{
    d->addButton->setText(vt::addVariant.text());
    d->refreshButton->setText(vt::refresh.text());
}

void VariantsPanel::render()
{
    if (d->body) {
        d->body->hide();
        d->body->deleteLater();
    }
    d->body = new QWidget(this);
    d->body->setObjectName(QStringLiteral("variantsBody"));
    auto *column = new QVBoxLayout(d->body);
    column->setContentsMargins(0, 0, 0, 0);
    d->layout->addWidget(d->body, 1);
    d->body->show();

    if (d->loading) {
        auto *spinner = new VandoSpinner(32, 3, d->body);
        spinner->setObjectName(QStringLiteral("variantsLoading"));
        column->addWidget(spinner, 0, Qt::AlignCenter);
        column->addStretch(1);
        return;
    }
    if (!d->error.isEmpty()) {
        auto *error = new QLabel(d->error, d->body);
        error->setObjectName(QStringLiteral("variantsError"));
        error->setTextFormat(Qt::PlainText);
        error->setWordWrap(true);
        VandoTheme::follow(error, [error] { error->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::css(erptone::error()))); });
        column->addWidget(error);
        column->addStretch(1);
        return;
    }
    if (d->variants.isEmpty()) {
        auto *empty = new QLabel((d->place == VariantsPlace::ProductForm ? vt::emptyForm : vt::emptyPage).text(), d->body);
        empty->setObjectName(QStringLiteral("variantsEmpty"));
        empty->setTextFormat(Qt::PlainText);
        empty->setWordWrap(true);
        scmVarHint(empty);
        column->addWidget(empty);
        column->addStretch(1);
        return;
    }
    column->addWidget(buildTable(d->body));
}

QWidget *VariantsPanel::buildTable(QWidget *parent)
{
    const bool withBarcode = d->place == VariantsPlace::ProductForm;
    QStringList headers{vt::sku.text()};
    if (withBarcode)
        headers << vt::barcodeColumn.text();
    headers << vt::attributes.text() << vt::priceAdj.text() << vt::active.text() << QString();
    auto *table = new QTableWidget(int(d->variants.size()), int(headers.size()), parent);
    table->setObjectName(QStringLiteral("variantsTable"));
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table->horizontalHeader()->setStretchLastSection(false);
    erpStyleCardTable(table);
    const int priceColumn = withBarcode ? 3 : 2;
    if (QTableWidgetItem *header = table->horizontalHeaderItem(priceColumn))
        header->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (int row = 0; row < d->variants.size(); ++row) {
        const Json &variant = d->variants.at(row);
        int col = 0;
        const QString sku = json::text(variant, "sku");
        table->setItem(row, col++, new QTableWidgetItem(sku.isEmpty() ? kScmVarDash : sku));
        if (withBarcode) {
            const QString code = json::text(variant, "barcode");
            if (code.isEmpty()) {
                table->setItem(row, col++, new QTableWidgetItem(kScmVarDash));
            } else {
                auto *copy = new QToolButton(table);
                copy->setObjectName(QStringLiteral("variantBarcodeCopy"));
                copy->setAutoRaise(true);
                copy->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
                copy->setText(code);
                copy->setToolTip(vt::clickToCopy.text());
                QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
                mono.setPointSize(9);
                copy->setFont(mono);
                VandoTheme::follow(copy, [copy] { copy->setIcon(VandoIcons::icon(QStringLiteral("content_copy"), erptone::hint(), 14)); });
                connect(copy, &QToolButton::clicked, this, [this, code] {
                    QGuiApplication::clipboard()->setText(code);
                    if (VandoSnackHost *host = VandoSnackHost::of(this))
                        host->showMessage(SnackTone::info, vt::barcodeCopied.text(), 2000);
                });
                table->setCellWidget(row, col++, copy);
            }
        }
        table->setItem(row, col++, new QTableWidgetItem(scmVarAttributesText(variant)));
        auto *price = new QTableWidgetItem(scmVarPriceDeltaText(variant));
        price->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(row, col++, price);
        const bool isActive = scmVarIsActive(variant);
        auto *flag = new QLabel(table);
        flag->setObjectName(isActive ? QStringLiteral("variantActiveYes") : QStringLiteral("variantActiveNo"));
        flag->setAlignment(Qt::AlignCenter);
        VandoTheme::follow(flag, [flag, isActive] {
            flag->setPixmap(isActive ? VandoIcons::pixmap(QStringLiteral("check_circle"), 20, erptone::on(QColor::fromRgba(kScmVarGreen)))
                                     : VandoIcons::pixmap(QStringLiteral("cancel"), 20, erptone::hint()));
        });
        table->setCellWidget(row, col++, flag);
        auto *remove = new QToolButton(table);
        remove->setObjectName(QStringLiteral("variantDelete"));
        remove->setAutoRaise(true);
        remove->setToolTip(vt::del.text());
        VandoTheme::follow(remove, [remove] {
            remove->setIcon(VandoIcons::icon(QStringLiteral("delete"), erptone::on(QColor::fromRgba(kScmVarRed)), 20));
        });
        const QString id = scmVarIdText(variant);
        connect(remove, &QToolButton::clicked, this, [this, id] { _deleteVariant(id); });
        table->setCellWidget(row, col++, remove);
    }
    table->resizeColumnsToContents();
    for (int c = 0; c < table->columnCount(); ++c)
        table->setColumnWidth(c, table->columnWidth(c) + 24);
    table->horizontalHeader()->setSectionResizeMode(withBarcode ? 2 : 1, QHeaderView::Stretch);
    return table;
}

namespace {

// The variants page: the header over the shared variants list.
class ScmVarPage : public QWidget {
public:
    ScmVarPage(const QString &productId, QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("productVariantsPage"));
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(24, 16, 24, 16);
        column->setSpacing(12);
        m_header = new QWidget(this);
        auto *headerBox = new QVBoxLayout(m_header);
        headerBox->setContentsMargins(0, 0, 0, 0);
        column->addWidget(m_header);
        renderHeader();
        m_panel = new VariantsPanel(VariantsPlace::Page, this);
        m_panel->setProductId(productId);
        column->addWidget(m_panel, 1);
        m_panel->_loadVariants();
    }

    VariantsPanel *panel() const { return m_panel; }

protected:
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::LanguageChange && m_header)
            QTimer::singleShot(0, this, [this] { renderHeader(); });
    }

private:
    void renderHeader()
    {
        QLayout *box = m_header->layout();
        while (QLayoutItem *item = box->takeAt(0)) {
            if (QWidget *w = item->widget()) {
                w->hide();
                w->deleteLater();
            }
            delete item;
        }
        box->addWidget(buildPageHeader(vt::title.text(),
                                       {.breadcrumbs = QStringList{QStringLiteral("SCM"), vt::products.text(), vt::variants.text()}},
                                       m_header));
    }

    QWidget *m_header = nullptr;
    VariantsPanel *m_panel = nullptr;
};

} // namespace

QWidget *ProductVariantsPage::create(const QString &productId, QWidget *parent)
{
    return new ScmVarPage(productId, parent);
}

} // namespace vando::scm
