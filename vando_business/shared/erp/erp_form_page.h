#pragma once

#include "vando_business/shared/erp/erp_field.h"
#include "vando_business/shared/erp/erp_form_expression.h"
#include "vando_business/shared/erp/erp_form_config.h"
#include "vando_business/shared/erp/erp_form_sections.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/json/json.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace vando {

class ErpFormActionsImpl;
class ErpFormFieldView;
class TextController;
class VandoPageHeader;
class VandoSpinner;

// The generic create/edit page of a record: one configuration (ErpFormConfig), the values of all
// its fields while the user works, the loads behind them (record, option lists, tenant profile,
// labels of preselected choices), computed and derived fields, templates, and the save with its
// outcome (approval pending, refusal with field errors, success with sections saved after).
//
// Everything the user can do through the controls is also reachable through the public
// operations below, which is what the controls call.
class ErpFormPage : public QWidget {
    Q_OBJECT
public:
    explicit ErpFormPage(ErpFormConfig config, QWidget *parent = nullptr);
    ~ErpFormPage() override;

    const ErpFormConfig &config() const { return m_config; }
    const ErpField *field(const QString &key) const;

    // ---- the form's values ----
    TextController *textController(const QString &key) const { return m_controllers.value(key); }
    QString text(const QString &key) const;
    bool hasSelectionSlot(const QString &key) const { return m_selectedValues.contains(key); }
    std::optional<QString> selection(const QString &key) const { return m_selectedValues.value(key); }
    bool checkboxValue(const QString &key) const { return m_checkboxValues.value(key); }
    bool toggleValue(const QString &key) const { return m_toggleValues.value(key); }
    QStringList multiSelectValues(const QString &key) const { return m_multiSelectValues.value(key); }
    QStringList galleryUrls(const QString &key) const { return m_galleryUrls.value(key); }
    Json openingHoursValue(const QString &key) const { return m_openingHours.value(key, Json::object()); }
    std::optional<QString> partyId(const QString &key) const { return m_partyIds.value(key); }
    std::optional<QString> partyName(const QString &key) const { return m_partyNames.value(key); }
    QList<ErpChoice> apiOptions(const QString &key) const { return m_apiOptions.value(key); }
    QList<Json> apiItems(const QString &key) const { return m_apiItems.value(key); }
    bool isLoadingOptions(const QString &key) const { return m_loadingOptions.contains(key); }
    bool isDetached(const QString &key) const { return m_derivedOverridden.contains(key); }
    const Json &tenantProfile() const { return m_tenantProfile; }
    QList<Json> templateVariableSchemas(const QString &key) const { return m_templateVariableSchemas.value(key); }
    TextController *templateVariableInput(const QString &fieldKey, const QString &name) const;

    // ---- page state ----
    bool isLoadingRecord() const { return m_loadingRecord; }
    std::optional<QString> loadError() const { return m_loadError; }
    bool isSaving() const { return m_submitting; }
    std::optional<QString> submitError() const { return m_errorBanner; }
    std::optional<QString> serverFieldError(const QString &key) const;
    std::optional<QString> validationError(const QString &key) const;
    QString resolvedTitle() const;

    // ---- rules ----
    bool isFieldVisible(const ErpField &field) const;
    bool isLocked(const ErpField &field) const;
    QVariantMap visibilityContext() const;
    // The keys of the fields shown, row by row (one or two per row).
    QList<QStringList> layoutRows() const { return m_rows; }
    // The save body for the form as it stands (field values only: extra payload, template
    // variables and the transformer are applied by the save).
    Json buildPayload() const;

    // ---- what the controls do ----
    // A text input's edit by the user (server error dropped, templates applied).
    void editText(const QString &key, const QString &text);
    // A choice picked in a static dropdown, the searchable picker or the country picker
    // (absent clears).
    void chooseSelection(const QString &key, std::optional<QString> value);
    void chooseCurrency(const QString &key, const QString &code);
    void toggleChip(const QString &key, const QString &value, bool selected);
    void setCheckbox(const QString &key, bool checked);
    void setToggle(const QString &key, bool on);
    void pickParty(const QString &key, std::optional<QString> id, std::optional<QString> name);
    void pickOrganisation(const QString &key, const Json &record);
    void setOpeningHours(const QString &key, Json hours);
    void setGalleryEntry(const QString &key, int row, const QString &url);
    void addGalleryEntry(const QString &key);
    void removeGalleryEntry(const QString &key, int row);
    // A finished upload of a file field: the address and the four targets.
    void applyUpload(const QString &key, const QString &url, const QString &mimeType, qint64 size,
                     const QString &kind, const QString &baseName);
    // A date, time or date-time chosen in a picker.
    void pickDate(const QString &key, QDate date);
    void pickTime(const QString &key, QTime time);
    void pickDateTime(const QString &key, const QDateTime &instant);

    // Bounds offered by the date pickers of a field (first and last day).
    std::pair<QDate, QDate> dateBounds(const ErpField &field) const;

    // Opens the field's picker (what a tap on its input does); nothing when the field is locked.
    void openPicker(const QString &key);
    QCoro::Task<> handleQuickCreate(QString key);
    QCoro::Task<> handleManageJump(QString key, QString route);
    std::optional<QString> resolveManageRoute(const ErpField &field) const;

    // Validates, then saves. A second press while saving does nothing.
    void submit();
    QCoro::Task<> submitAndWait();
    void retryLoad();
    // Cancel, Back, Back to list and the end of a save.
    void navigateBackToList();

    ErpFieldActions &actions();

    // Opens the field's dialogs without waiting for the user: tests answer them.
    static constexpr const char *kSearchablePickerName = "erpSearchablePicker";

Q_SIGNALS:
    void rendered();
    void recordLoaded();
    void optionsLoaded(const QString &key);
    void tenantDefaultsLoaded();
    void submitFinished();
    // Told when the page asks to go back to its list (tests and embedding pages listen).
    void navigatedBack();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class ErpFormFieldView;
    friend class ErpFormActionsImpl;

    void buildUi();
    void seed();
    void startLoads();
    void setupComputeListeners();
    void setupDeriveListeners();
    TextController *makeController(const QString &key, const QString &text);

    QCoro::Task<> loadRecord();
    QCoro::Task<> loadApiOptions(int index, QueryParams query);
    QCoro::Task<> loadTenantDefaults();
    QCoro::Task<> resolvePreselectedLabels();
    void reloadDependents(const QString &parentKey, const QString &value, bool preserveSelections = false);

    void recomputeDependentsOf(const QString &key);
    void recomputeField(int index);
    void recomputeDateOffsetField(const ErpField &field);
    std::optional<FormNumber> resolveSourceValue(const QString &key, const std::optional<QString> &column) const;
    bool resolveEqualityGate(const QString &key, const QString &literal) const;

    void rederiveDependentsOf(const QString &sourceKey);
    void rederiveFromPartyPicker(const QString &sourceKey, const std::optional<QString> &label);
    void setTextAsForm(TextController *controller, const QString &key, const QString &text);

    void applyTemplatePlaceholders();
    void capturePlaceholderTemplates();
    void loadTemplateVariableSchemas(const QString &sourceKey, const Json &record);
    void feedTemplateVariables(const ErpField &field);
    const Json *chosenItem(const QString &key) const;
    void applyAutofill(const ErpField &field, const Json &item);

    bool validateAll();
    QCoro::Task<> runSubmit();
    void surfaceSubmitError(const QString &message, std::optional<int> status);
    void showPendingApproval(const QString &approvalId);
    void scrollToTop();
    void syncPairedEnd(const ErpField &field, const QDateTime &picked, bool withTime);

    void render();
    void relayout(const QList<int> &visible);
    int availableWidth() const;

    ErpFormConfig m_config;
    Json m_tenantProfile = Json::object();
    QHash<QString, QString> m_placeholderTemplates;
    QHash<QString, QList<Json>> m_templateVariableSchemas;
    QHash<QString, QList<std::pair<QString, TextController *>>> m_templateVariableControllers;
    Json m_templateVariables = Json::object();
    Json m_metadata = Json::object();
    QHash<QString, TextController *> m_controllers;
    QHash<QString, std::optional<QString>> m_selectedValues;
    QHash<QString, bool> m_checkboxValues;
    QHash<QString, bool> m_toggleValues;
    QHash<QString, QStringList> m_multiSelectValues;
    QHash<QString, QStringList> m_galleryUrls;
    QHash<QString, Json> m_openingHours;
    QHash<QString, QList<ErpChoice>> m_apiOptions;
    QHash<QString, QList<Json>> m_apiItems;
    QSet<QString> m_loadingOptions;
    QHash<QString, std::optional<QString>> m_partyIds;
    QHash<QString, std::optional<QString>> m_partyNames;
    bool m_submitting = false;
    bool m_loadingRecord = false;
    std::optional<QString> m_loadError;
    std::optional<QString> m_errorBanner;
    QList<std::pair<QString, QString>> m_fieldErrors; // in the order the server gave them
    QHash<QString, QString> m_validationErrors;
    QHash<QString, QList<int>> m_computeDependents;
    QSet<QString> m_recomputing;
    QHash<QString, QList<int>> m_deriveDependents;
    QSet<QString> m_deriving;
    QSet<QString> m_derivedOverridden;
    bool m_rendering = false;
    bool m_renderAgain = false;
    bool m_started = false;

    std::unique_ptr<ErpFormActionsImpl> m_actions;
    ErpCustomFieldsSectionHandle m_customFields;
    ErpPendingDocsSectionHandle m_pendingDocs;

    QScrollArea *m_scroll = nullptr;
    VandoPageHeader *m_header = nullptr;
    QWidget *m_loadingView = nullptr;
    QWidget *m_errorCard = nullptr;
    QLabel *m_errorText = nullptr;
    QPushButton *m_retryButton = nullptr;
    QPushButton *m_backButton = nullptr;
    QWidget *m_card = nullptr;
    QWidget *m_banner = nullptr;
    QLabel *m_bannerText = nullptr;
    QWidget *m_fieldsBox = nullptr;
    QVBoxLayout *m_fieldsLayout = nullptr;
    QList<ErpFormFieldView *> m_views; // by field index
    QList<QWidget *> m_rowWidgets;
    QList<QStringList> m_rows;
    QList<int> m_laidOut;
    int m_laidOutColumns = 0;
    QPushButton *m_primary = nullptr;
    VandoSpinner *m_primarySpinner = nullptr;
    QPushButton *m_secondary = nullptr;
};

// The orange notice of a save that waits for a checker's approval (answer 202), with a "View"
// action to the submissions when the answer named the approval request. Hand-written forms show
// the same notice as the record form.
void showErpPendingApproval(QWidget *view, const QString &approvalId, const std::optional<Tr3> &message = std::nullopt);

} // namespace vando
