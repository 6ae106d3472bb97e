#include "vando_business/features/erp_scm/scm_pickers.h"

#include "vando_business/features/erp_scm/scm_numbers.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/pickers/floating_list.h"
#include "vando_ui/src/kit/vando_icons.h"

#include <QBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

namespace vando::scm {

namespace {

const Tr3 kPickerClear{"Clear", "Effacer", "Futa"};
const Tr3 kPickerRequired{"Required", "Requis", "Inahitajika"};
const Tr3 kPickerProductCaption{"Product *", "Produit *", "Bidhaa *"};
const Tr3 kPickerProductHint{"Search by name, SKU, or barcode", "Rechercher par nom, SKU ou code-barres",
                             "Tafuta kwa jina, SKU, au msimbopau"};

QString pickerField(const Json &record, const char *key)
{
    const Json *value = json::find(record, key);
    if (!value || value->is_null())
        return {};
    return json::textForm(*value).value_or(QString());
}

std::optional<QString> pickerIdOf(const Json &record)
{
    const Json *value = json::find(record, "id");
    if (!value || value->is_null())
        return std::nullopt;
    return json::textForm(*value);
}

bool pickerContains(const Json &record, const char *key, const QString &query)
{
    return pickerField(record, key).toLower().contains(query);
}

QString pickerNameWith(const Json &record, const char *key, const QString &open, const QString &close)
{
    const QString name = pickerField(record, "name");
    const QString extra = pickerField(record, key);
    return extra.isEmpty() ? name : name + open + extra + close;
}

QString pickerSkuLine(const Json &record)
{
    const QString sku = pickerField(record, "sku");
    if (sku.isEmpty())
        return {};
    return tr3(QStringLiteral("SKU: "), QStringLiteral("SKU : "), QStringLiteral("SKU: ")) + sku;
}

} // namespace

ScmRecordPicker::ScmRecordPicker(QList<Json> records, std::optional<QString> selectedId,
                                 PickerChanged onChanged, QWidget *parent)
    : QWidget(parent), m_records(std::move(records)), m_ownerId(std::move(selectedId)),
      m_onChanged(std::move(onChanged))
{
}

ScmRecordPicker::~ScmRecordPicker()
{
    if (m_list)
        delete m_list.data();
}

void ScmRecordPicker::start()
{
    m_kind = kind();
    buildUi();
    if (m_kind.memory == Memory::FromOwner || m_kind.memory == Memory::FromOwnerStrict)
        m_remembered = m_ownerId;
    if (const Json *record = recordWithId(m_ownerId))
        m_edit->setText(label(*record));
    render();
}

void ScmRecordPicker::buildUi()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_caption = new QLabel;
    m_caption->setObjectName(QStringLiteral("pickerCaption"));
    m_caption->setTextFormat(Qt::PlainText);
    column->addWidget(m_caption);

    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_edit = new QLineEdit;
    m_edit->setObjectName(QStringLiteral("pickerText"));
    m_edit->installEventFilter(this);
    row->addWidget(m_edit, 1);
    m_searchIcon = new QLabel;
    m_searchIcon->setObjectName(QStringLiteral("pickerSearchIcon"));
    m_searchIcon->setPixmap(VandoIcons::pixmap(QStringLiteral("search"), 18, erptone::hint()));
    row->addWidget(m_searchIcon);
    m_clearButton = new QToolButton;
    m_clearButton->setObjectName(QStringLiteral("pickerClear"));
    m_clearButton->setAutoRaise(true);
    m_clearButton->setIcon(VandoIcons::icon(QStringLiteral("close"), erptone::hint(), 16));
    row->addWidget(m_clearButton);
    column->addWidget(box);

    m_error = new QLabel;
    m_error->setObjectName(QStringLiteral("pickerError"));
    m_error->setTextFormat(Qt::PlainText);
    column->addWidget(m_error);

    connect(m_edit, &QLineEdit::textEdited, this, &ScmRecordPicker::onTextEdited);
    connect(m_clearButton, &QToolButton::clicked, this, &ScmRecordPicker::clearChoice);
}

void ScmRecordPicker::render()
{
    const QString caption = m_kind.caption.text();
    m_caption->setText(caption);
    m_caption->setVisible(!caption.isEmpty());
    m_edit->setPlaceholderText(m_kind.hint.text());
    m_clearButton->setToolTip(m_kind.clearTooltip ? kPickerClear.text() : QString());
    const bool clearable = showsClearButton();
    m_clearButton->setVisible(clearable);
    m_searchIcon->setVisible(!clearable);
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::css(erptone::error())));
    m_error->setText(m_showsError ? validationError().value_or(QString()) : QString());
    m_error->setVisible(m_showsError && validationError().has_value());
}

void ScmRecordPicker::setRecords(QList<Json> records)
{
    m_records = std::move(records);
    // Records that arrive after the field was made still show the owner's choice.
    if (m_kind.memory == Memory::OwnerOnly && m_edit->text().isEmpty())
        if (const Json *record = recordWithId(m_ownerId))
            m_edit->setText(label(*record));
    if (isListOpen())
        fillList();
}

void ScmRecordPicker::setSelectedId(std::optional<QString> id)
{
    if (id == m_ownerId)
        return;
    m_ownerId = std::move(id);
    if (m_kind.memory == Memory::OwnerOnly) {
        const Json *record = recordWithId(m_ownerId);
        m_edit->setText(record ? label(*record) : QString());
        if (m_list)
            m_list->close();
    }
    render();
}

QString ScmRecordPicker::text() const
{
    return m_edit->text();
}

QList<Json> ScmRecordPicker::options() const
{
    const QString query = m_edit->text().trimmed().toLower();
    QList<Json> out;
    for (const Json &record : m_records) {
        if (m_kind.limit > 0 && out.size() >= m_kind.limit)
            break;
        if (query.isEmpty() || matches(record, query))
            out.append(record);
    }
    return out;
}

bool ScmRecordPicker::isListOpen() const
{
    return m_list && m_list->isOpen();
}

QListWidget *ScmRecordPicker::optionList() const
{
    return m_list ? m_list->list() : nullptr;
}

bool ScmRecordPicker::showsClearButton() const
{
    if (m_kind.memory == Memory::OwnerOnly)
        return m_ownerId.has_value() && !m_ownerId->isEmpty();
    return m_remembered.has_value();
}

void ScmRecordPicker::chooseOption(int row)
{
    const QList<Json> offered = options();
    if (row >= 0 && row < offered.size())
        choose(offered.at(row));
}

void ScmRecordPicker::choose(const Json &record)
{
    const std::optional<QString> id = pickerIdOf(record);
    m_edit->setText(label(record));
    if (m_list)
        m_list->close();
    if (m_kind.memory != Memory::OwnerOnly)
        m_remembered = id;
    m_showsError = false;
    render();
    if (m_onChanged)
        m_onChanged(id);
    Q_EMIT choiceChanged(id);
}

void ScmRecordPicker::clearChoice()
{
    m_edit->clear();
    if (m_list)
        m_list->close();
    m_remembered.reset();
    render();
    if (m_onChanged)
        m_onChanged(std::nullopt);
    Q_EMIT choiceChanged(std::nullopt);
}

std::optional<QString> ScmRecordPicker::validationError() const
{
    if (!m_kind.required)
        return std::nullopt;
    const bool chosen = m_kind.memory == Memory::OwnerOnly ? (m_ownerId && !m_ownerId->isEmpty())
                                                            : m_remembered.has_value();
    if (chosen)
        return std::nullopt;
    return kPickerRequired.text();
}

std::optional<QString> ScmRecordPicker::validate()
{
    m_showsError = true;
    render();
    return validationError();
}

void ScmRecordPicker::onTextEdited(const QString &text)
{
    if (m_kind.memory == Memory::FromOwnerStrict && m_remembered) {
        const Json *record = recordWithId(m_remembered);
        // Retyping exactly the chosen label keeps the choice; anything else drops it.
        if (!record || label(*record) != text) {
            m_remembered.reset();
            render();
            if (m_onChanged)
                m_onChanged(std::nullopt);
            Q_EMIT choiceChanged(std::nullopt);
        }
    }
    openList();
}

void ScmRecordPicker::openList()
{
    if (!m_list) {
        m_list = new FloatingList(m_edit);
        m_list->setMaximumWidth(m_kind.popupCap.width());
        connect(m_list, &FloatingList::activated, this, &ScmRecordPicker::chooseOption);
    }
    fillList();
    m_list->open(m_kind.popupCap.height());
}

void ScmRecordPicker::fillList()
{
    QListWidget *list = m_list->list();
    list->clear();
    m_options = options();
    const QColor main = erptone::text();
    const QColor quiet = erptone::hint();
    for (const Json &record : std::as_const(m_options)) {
        auto *item = new QListWidgetItem(list);
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("pickerOption"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(12, 4, 12, 4);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto *title = new QLabel(rowTitle(record));
        title->setObjectName(QStringLiteral("pickerOptionTitle"));
        title->setTextFormat(Qt::PlainText);
        title->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::css(main)));
        texts->addWidget(title);
        const QString subtitle = rowSubtitle(record);
        if (!subtitle.isEmpty()) {
            auto *second = new QLabel(subtitle);
            second->setObjectName(QStringLiteral("pickerOptionSubtitle"));
            second->setTextFormat(Qt::PlainText);
            second->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(erptone::css(quiet)));
            texts->addWidget(second);
        }
        line->addLayout(texts, 1);
        const QString trailing = rowTrailing(record);
        if (!trailing.isEmpty()) {
            auto *right = new QLabel(trailing);
            right->setObjectName(QStringLiteral("pickerOptionTrailing"));
            right->setTextFormat(Qt::PlainText);
            right->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::css(main)));
            line->addWidget(right);
        }
        item->setSizeHint(row->sizeHint());
        list->setItemWidget(item, row);
    }
    if (!m_options.isEmpty())
        list->setCurrentRow(0);
}

const Json *ScmRecordPicker::recordWithId(const std::optional<QString> &id) const
{
    if (!id)
        return nullptr;
    for (const Json &record : m_records)
        if (pickerIdOf(record) == id)
            return &record;
    return nullptr;
}

std::optional<QString> ScmRecordPicker::scannedMatch() const
{
    const QString code = m_edit->text().trimmed();
    if (code.isEmpty())
        return std::nullopt;
    for (const Json &record : m_records)
        if (pickerField(record, "barcode") == code || pickerField(record, "sku") == code)
            return pickerIdOf(record).value_or(QString());
    return std::nullopt;
}

bool ScmRecordPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // A scanner types a whole code and Enter: the product with that exact code wins over
            // the first fuzzy match, whose name may merely contain the digits.
            if (m_kind.picksScannedCodes) {
                if (const auto code = scannedMatch()) {
                    if (const Json *record = recordWithId(*code)) {
                        choose(*record);
                        return true;
                    }
                }
            }
            const QList<Json> offered = options();
            if (offered.isEmpty())
                return true;
            const int row = isListOpen() ? m_list->list()->currentRow() : 0;
            chooseOption(row < 0 ? 0 : row);
            return true;
        }
        if (isListOpen() && (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Escape))
            return m_list->handleKey(key);
    }
    // Focus offers the list at once, as typing does: an empty field offers every record.
    if (watched == m_edit && event->type() == QEvent::FocusIn && !isListOpen() && isVisible())
        openList();
    if (watched == m_edit && event->type() == QEvent::FocusOut && m_list)
        m_list->close();
    return QWidget::eventFilter(watched, event);
}

void ScmRecordPicker::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && m_caption)
        render();
    QWidget::changeEvent(event);
}

// ---- the five kinds

CategorySearchField::CategorySearchField(QList<Json> records, std::optional<QString> selectedId,
                                         PickerChanged onChanged, QWidget *parent)
    : ScmRecordPicker(std::move(records), std::move(selectedId), std::move(onChanged), parent)
{
    setObjectName(QStringLiteral("categorySearchField"));
    start();
}

ScmRecordPicker::Kind CategorySearchField::kind() const
{
    return {.caption = {"Category", "Catégorie", "Kategoria"},
            .popupCap = {420, 220},
            .memory = Memory::FromChoiceOnly};
}

QString CategorySearchField::label(const Json &record) const
{
    return pickerField(record, "name");
}

bool CategorySearchField::matches(const Json &record, const QString &query) const
{
    return pickerContains(record, "name", query);
}

UomSearchField::UomSearchField(QList<Json> records, std::optional<QString> selectedId,
                               PickerChanged onChanged, QWidget *parent)
    : ScmRecordPicker(std::move(records), std::move(selectedId), std::move(onChanged), parent)
{
    setObjectName(QStringLiteral("uomSearchField"));
    start();
}

ScmRecordPicker::Kind UomSearchField::kind() const
{
    return {.caption = {"Unit of Measure", "Unité de mesure", "Kipimo"}, .popupCap = {420, 240}};
}

QString UomSearchField::label(const Json &record) const
{
    return pickerNameWith(record, "abbreviation", QStringLiteral(" ("), QStringLiteral(")"));
}

bool UomSearchField::matches(const Json &record, const QString &query) const
{
    return pickerContains(record, "name", query) || pickerContains(record, "abbreviation", query)
           || pickerContains(record, "category", query);
}

QString UomSearchField::rowSubtitle(const Json &record) const
{
    return pickerField(record, "category");
}

StockProductSearch::StockProductSearch(QList<Json> records, std::optional<QString> selectedId,
                                       PickerChanged onChanged, QWidget *parent)
    : ScmRecordPicker(std::move(records), std::move(selectedId), std::move(onChanged), parent)
{
    setObjectName(QStringLiteral("stockProductSearch"));
    start();
}

ScmRecordPicker::Kind StockProductSearch::kind() const
{
    return {.hint = {"Search product…", "Rechercher produit…", "Tafuta bidhaa…"},
            .popupCap = {520, 220},
            .clearTooltip = false};
}

QString StockProductSearch::label(const Json &record) const
{
    return pickerNameWith(record, "sku", QStringLiteral(" ("), QStringLiteral(")"));
}

bool StockProductSearch::matches(const Json &record, const QString &query) const
{
    return label(record).toLower().contains(query);
}

ProductPickerField::ProductPickerField(QList<Json> records, std::optional<QString> selectedId,
                                       PickerChanged onChanged, QWidget *parent)
    : ScmRecordPicker(std::move(records), std::move(selectedId), std::move(onChanged), parent)
{
    setObjectName(QStringLiteral("productPickerField"));
    start();
}

ScmRecordPicker::Kind ProductPickerField::kind() const
{
    return {.caption = kPickerProductCaption,
            .hint = kPickerProductHint,
            .limit = 50,
            .popupCap = {460, 260},
            .required = true,
            .picksScannedCodes = true,
            .memory = Memory::OwnerOnly};
}

QString ProductPickerField::label(const Json &record) const
{
    return pickerNameWith(record, "sku", QStringLiteral("  ·  "), QString());
}

bool ProductPickerField::matches(const Json &record, const QString &query) const
{
    return pickerContains(record, "name", query) || pickerContains(record, "sku", query)
           || pickerContains(record, "barcode", query);
}

QString ProductPickerField::rowTitle(const Json &record) const
{
    return pickerField(record, "name");
}

QString ProductPickerField::rowSubtitle(const Json &record) const
{
    return pickerSkuLine(record);
}

QString ProductPickerField::rowTrailing(const Json &record) const
{
    const Json *price = json::find(record, "buy_price");
    if (!price || price->is_null())
        return {};
    return NumberFormatHelper::money(toDouble(*price));
}

RequisitionProductPicker::RequisitionProductPicker(QList<Json> records, std::optional<QString> selectedId,
                                                   PickerChanged onChanged, QWidget *parent)
    : ScmRecordPicker(std::move(records), std::move(selectedId), std::move(onChanged), parent)
{
    setObjectName(QStringLiteral("requisitionProductPicker"));
    start();
}

ScmRecordPicker::Kind RequisitionProductPicker::kind() const
{
    return {.caption = kPickerProductCaption,
            .hint = kPickerProductHint,
            .limit = 50,
            .popupCap = {460, 260},
            .required = true,
            .memory = Memory::FromOwnerStrict};
}

QString RequisitionProductPicker::label(const Json &record) const
{
    return pickerNameWith(record, "sku", QStringLiteral(" ("), QStringLiteral(")"));
}

bool RequisitionProductPicker::matches(const Json &record, const QString &query) const
{
    return pickerContains(record, "name", query) || pickerContains(record, "sku", query)
           || pickerContains(record, "barcode", query);
}

QString RequisitionProductPicker::rowTitle(const Json &record) const
{
    return pickerField(record, "name");
}

QString RequisitionProductPicker::rowSubtitle(const Json &record) const
{
    return pickerSkuLine(record);
}

} // namespace vando::scm
