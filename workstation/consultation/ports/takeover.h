#pragma once
// The take-over of a past record: copies the stored record mr_id into the record of the
// consultation screen in use. The screen's owner installs it; the past-record list (records/)
// calls it.
#include <QtGlobal>

#include <functional>
#include <utility>

namespace Records {

using TakeOverRecord = std::function<void(qint32 mrId)>;

inline TakeOverRecord& takeOverHook()
{
    static TakeOverRecord hook;
    return hook;
}
inline void setTakeOverRecord(TakeOverRecord takeOver) { takeOverHook() = std::move(takeOver); }
inline const TakeOverRecord& takeOverRecord() { return takeOverHook(); }

}  // namespace Records
