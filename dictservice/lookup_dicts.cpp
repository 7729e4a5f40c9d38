#include "dictservice/lookup_dicts.h"

namespace quillet {

const platform::automation::ClassInfo& Title::info()
{
    // The one class whose type-library name is in lower case: its ProgID, description and
    // interface are written with a capital.
    static const auto ci = [] {
        const ClassId& id = classId("title");
        return platform::automation::ClassBuilder<Title>(QStringLiteral("Quillet.Title"), id.clsid, id.iid,
                                                         id.transaction)
            .method("Find", &Title::Find)
            .build();
    }();
    return ci;
}

ObjectPtr Title::Find()
{
    return find(QStringLiteral("select * from Hiscomm.dbo.title_dict "), Failure::StatementAndMessage);
}

}  // namespace quillet
