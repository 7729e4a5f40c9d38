#pragma once
#include "workstation/core/globals.h"

#include <QComboBox>
#include <QString>

namespace statistics {

// The query scope of the statistics: "1" own department, "2" all, anything else (also a
// user with none of the scope letters) "0", own records.
inline QString QueryScope()
{
    const QString& level = glbPublic::gQueryLevel;
    return level == u"1" || level == u"2" ? level : QStringLiteral("0");
}

// After Common::FillClinicDeptCombos: a user without a scope letter sees only the own
// department, as one of scope "0" does.
inline void LimitDeptCombosToScope(QComboBox* names, QComboBox* codes)
{
    if (QueryScope() != u"0" || glbPublic::gQueryLevel == u"0")
        return;
    names->clear();
    codes->clear();
    names->addItem(QString());
    codes->addItem(QString());
    names->addItem(glbPublic::gUserDeptName);
    codes->addItem(glbPublic::gUserDeptCode);
    names->setCurrentIndex(0);
}

}  // namespace statistics
