#pragma once

#include "vando_core/src/json/json.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace vando {
class ErpListPage;
struct ErpCell;
struct ErpField;
struct ErpFormConfig;
struct ErpListConfig;
} // namespace vando

namespace vando::crm {

struct ConvertablePageConfig;

// The lead's and the contact's fields, in the active language, made afresh on each call.
QList<ErpField> _leadFields();
QList<ErpField> _contactFields();

// The Name cell of a lead or contact row: the person's "full_name", or its "display_name" when
// that is null; "—" when neither is there or "person" is not an object.
ErpCell crmPersonNameCell(const Json &row);

// A list with the "Show converted" chip: converted records are listed only while it is on.
class CrmConvertedListPage : public QWidget {
public:
    using ConfigBuilder = std::function<ErpListConfig(bool showConverted, std::function<void(bool)> onToggle)>;
    CrmConvertedListPage(ConfigBuilder builder, QWidget *parent);

    bool showsConverted() const { return _showConverted; }
    void setShowConverted(bool on);
    ErpListPage *list() const { return m_list; }

private:
    std::function<void(bool)> toggler();

    ConfigBuilder m_builder;
    bool _showConverted = false;
    ErpListPage *m_list = nullptr;
};

struct LeadsListPage {
    static ErpListConfig config(bool showConverted, std::function<void(bool)> onToggle);
    static CrmConvertedListPage *create(QWidget *parent = nullptr);
};
struct ContactsListPage {
    static ErpListConfig config(bool showConverted, std::function<void(bool)> onToggle);
    static CrmConvertedListPage *create(QWidget *parent = nullptr);
};

struct LeadAddPage {
    static ErpFormConfig config();
};
struct ContactAddPage {
    static ErpFormConfig config();
};
// The edit pages wrap the form in the conversion page.
struct LeadEditPage {
    static ConvertablePageConfig config(const QString &id);
};
struct ContactEditPage {
    static ConvertablePageConfig config(const QString &id);
};

} // namespace vando::crm
