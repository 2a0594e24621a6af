#pragma once

#include "device/RFEProperties.h"
#include "monitoring/MonitoredListEditor.h"
#include "monitoring/MonitoredListModel.h"
#include "platform/dialogs/WindowPlacement.h"
#include "settings/MonitoredItemDictionary.h"
#include "settings/UserDefaultsManager.h"

#include <optional>
#include <vector>

// The monitored-list editor of one list kind (MonFreqsListKind, MonBandsListKind). It shows every
// slot of the settings store as it was when the editor opened. Save writes back every slot that
// has a record, numbered by its row (ID row + 1, slot = row; rows are never compacted), stores
// the enabled items the limits do not admit switched off and reports those to the delegate; with
// no limits every enabled item is refused. Text is stored as the settings store keeps it
// (MonitoredItemDictionary::storableText), and the user is told which items' texts were cut.
// Cancel stores nothing.
template <class Kind> class MonitoredListEditorOf final : public MonitoredListEditor {
public:
    using Record = typename Kind::Record;
    using Delegate = typename Kind::Delegate;

    // `delegate` may be null; it must outlive the editor. `dialogs` null: the system's.
    MonitoredListEditorOf(Delegate* delegate, std::optional<RFEProperties> limits, QWidget* parent = nullptr,
        Dialogs* dialogs = nullptr)
        : MonitoredListEditor(Kind::title(), Kind::valueHeaders(), parent, dialogs)
        , delegate_(delegate)
        , rfeProperties_(std::move(limits))
    {
        std::vector<std::optional<MonitoredListModel::Row>> rows;
        const std::int64_t count = UserDefaultsManager::monFreqBandCount();
        for (std::int64_t slot = 0; slot < count; ++slot) {
            const std::optional<Record> item = Kind::load(slot);
            rows.push_back(item
                    ? std::optional(MonitoredListModel::Row { item->enabled, item->ID, Kind::values(*item) })
                    : std::nullopt);
        }
        model()->setRows(std::move(rows));
    }

    // Opens a new editor as a window-modal sheet on `window`; it deletes itself when it closes.
    static MonitoredListEditorOf* show(
        QWidget* window, Delegate* delegate, std::optional<RFEProperties> limits, Dialogs* dialogs = nullptr)
    {
        auto* editor = new MonitoredListEditorOf(delegate, std::move(limits), window, dialogs);
        editor->setAttribute(Qt::WA_DeleteOnClose);
        editor->setWindowModality(Qt::WindowModal);
        editor->open();
        WindowPlacement::centreOver(editor, window);
        return editor;
    }

    const std::optional<RFEProperties>& rfeProperties() const { return rfeProperties_; }

protected:
    void save() override
    {
        std::vector<Record> rejected;
        const auto& rows = model()->rows();
        for (std::size_t slot = 0; slot < rows.size(); ++slot) {
            if (!rows[slot])
                continue;
            // Text pasted from a terminal may hold characters the settings file cannot; they go here,
            // so that what is stored and what is reported agree.
            const QString ID = QString::number(slot + 1);
            QStringList values = rows[slot]->values;
            for (QString& value : values) {
                if (value.size() > MonitoredItemDictionary::maximumTextLength)
                    noteShortened(ID);
                value = MonitoredItemDictionary::storableText(value);
            }
            Record item = Kind::make(rows[slot]->enabled, ID, values);
            if (item.enabled && !Kind::isValid(item, rfeProperties_)) {
                item.enabled = false;
                rejected.push_back(item);
            }
            Kind::store(item, static_cast<std::int64_t>(slot));
        }
        Kind::report(delegate_, 1, rejected);
    }

    void reportCancel() override { Kind::report(delegate_, 0, std::nullopt); }

private:
    Delegate* delegate_;
    std::optional<RFEProperties> rfeProperties_;
};
