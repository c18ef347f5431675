#pragma once
// What every check-box page model holds: its box table, loaded from and
// stored to the settings row by row.

#include <span>

#include "settings/CSettings.h"
#include "wizard/CWizBoxTable.h"

namespace wizard {

class CWizBoxPageModel {
public:
    void Load(const CSettings& s) { boxes_.Load(s); }
    // A checked box that the page stores also switches its filtration group
    // on: the relay runs none of a group's filters while the group is off,
    // and no preset switches outgoing filtration on, so the choice would not
    // reach the traffic. With no such box checked the group stays as it was.
    void Store(CSettings& s) const {
        boxes_.Store(s);
        if (!groupOn_) return;
        for (const SBoxRow& row : boxes_.Rows()) {
            if (row.store && boxes_.IsChecked(row.box)) {
                groupOn_(s);
                return;
            }
        }
    }
    CWizBoxTable& Boxes() { return boxes_; }
    const CWizBoxTable& Boxes() const { return boxes_; }

protected:
    using GroupSwitch = void (*)(CSettings&);
    explicit CWizBoxPageModel(std::span<const SBoxRow> rows, GroupSwitch groupOn = nullptr)
        : boxes_(rows), groupOn_(groupOn) {}

private:
    CWizBoxTable boxes_;
    GroupSwitch groupOn_;
};

}  // namespace wizard
