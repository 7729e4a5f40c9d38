#pragma once
// The record windows' entries in the form registry, and the take-over of a past record.
#include <QtGlobal>
#include <functional>

namespace Records {

// Registers frmMrModel, frmMrInput, frmSaveAsModel, FrmHisMrList, frmMRShow and FrmMode.
void RegisterForms();

// Copies the stored record mr_id into the record of the consultation screen in use. The
// screen's owner installs it; the past-record list calls it.
using TakeOverRecord = std::function<void(qint32 mrId)>;
void setTakeOverRecord(TakeOverRecord takeOver);
const TakeOverRecord& takeOverRecord();

}  // namespace Records
