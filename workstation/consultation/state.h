#pragma once
// The consultation screen's shared state: one instance per screen, empty, zero or false
// when the screen is made, never persisted.

#include "workstation/data/orderdetail.h"
#include "workstation/data/orderitem.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace Consultation {

struct CFState {
    qint32 mLastExamModelRow = 0;
    QString mPatientId;
    QString mRegistNo;
    bool mFromTemplate = false;
    bool mGroupMode = false;
    bool mSubNumberMode = false;  // nothing sets it
    qint32 mGroupStartRow = 0;
    bool mHistPrescCharged = false;
    QString mFocusText;
    QString mLastCardNo;
    qint32 mMrId = 0;
    QDateTime mRecordDate;  // invalid: no record added on this screen for the open visit
    QString mLoadedPrescNo;  // nothing sets it
    QString mSafetyXml;
    QStringList mDiagnosisList;  // element 1 is index 0
    qint32 mPaperWidth = 0, mPaperHeight = 0, mPaperTop = 0, mPaperLeft = 0, mPaperRight = 0, mPaperBottom = 0;
    ::OrderItemLine mDrugLine;  // the drug or price item being put into a grid row
    QString mLastCellText;
    qint32 mPrintBodyTop = 0;
    qint32 mCurrentRow = 0;
    QVector<QStringList> mRequestItems;        // [item][0..1]
    ::OrderDetailArray mOrderDetail;           // the last build of a grid's order lines
    bool mPrescSent = false;
};

}  // namespace Consultation
