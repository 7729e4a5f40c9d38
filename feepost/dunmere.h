#pragma once
// Dunmere: the inpatient fee-posting control. A host program creates it (ProgID
// "DunmereProj.Dunmere"), connects it to the outside inpatient database (Connect_DB), builds a
// fee voucher in memory (Create_Bill, Add_Item), checks it against that database (Chk_Data)
// and posts it; it also deletes vouchers and pages through patients, vouchers and lines.
//
// Every method answers with its OutMessage: empty for success, else the reason in the system's
// own words; out arguments come back by reference. A failure no method handles itself (a
// database error) is an automation error carrying the failure's text, and the OutMessage
// carries nothing then. Pass_Entry and Trans answer with their computed text instead.
//
// Its form (TDunmere) shows nothing; the form's properties Visible, Caption, Color, Font (a
// font description text), Enabled, Cursor and KeyPreview act on the widget, the others are
// kept as given. Each instance has its own connection, voucher and cursors.
#include "feepost/hospdb.h"
#include "feepost/operatorentry.h"
#include "platform/automation/control.h"
#include "platform/data/recordset.h"

#include <QDateTime>
#include <array>

namespace feepost {

// The enumerations of the type library.
namespace TxActiveFormBorderStyle {
constexpr int afbNone = 0, afbSingle = 1, afbSunken = 2, afbRaised = 3;
}
namespace TxPrintScale {
constexpr int poNone = 0, poProportional = 1, poPrintToFit = 2;
}
namespace TxMouseButton {
constexpr int mbLeft = 0, mbRight = 1, mbMiddle = 2;
}

inline constexpr const char* kLibId = "{43041205-5396-481F-B441-C19F3A68B592}";
inline constexpr const char* kClsid = "{FDE6C9F2-F6E9-496E-8DD1-39FE01CF33A0}";
inline constexpr const char* kIid = "{63092380-4816-415A-9313-1746C77BB2BB}";
inline constexpr const char* kEventsIid = "{9F6744E3-F6C5-4A10-915E-B87D88D93ADA}";
inline constexpr const char* kBorderStyleId = "{6C65C600-FCC3-4977-83A2-6C748DBBA288}";
inline constexpr const char* kPrintScaleId = "{72757840-09F7-4354-AEFB-35BE1F2FE79A}";
inline constexpr const char* kMouseButtonId = "{1FF4A183-E26C-4B00-9DF0-AA0CFBF5192F}";

// Event dispatch ids of IDunmereEvents.
namespace event {
constexpr int OnActivate = 1, OnClick = 2, OnCreate = 3, OnDblClick = 5, OnDestroy = 6, OnDeactivate = 7,
              OnKeyPress = 11, OnPaint = 16;
}

// Leading and trailing characters 0 to 32 removed.
QString trim32(const QString& text);
// Rounded to 2 places as Format "0.00" writes it (halves away from zero), read back.
double round2(double value);

struct FeeVoucherLine {
    QString yyxmbm;    // hospital item
    QVariant ylxmbm;   // insurance item (Null when the item has none)
    QVariant yyjsxmbh; // settlement item
    QString ksbm;      // department
    double dj = 0, sl = 0, zje = 0, qetc = 0, qezf = 0, bftc = 0, bfzf = 0;
};

struct FeeVoucher {
    static constexpr int MaxLines = 1000;
    QString pdh;  // untrimmed; empty when none is open
    QString zyh;  // the inpatient number; the serial number once Chk_Data found the patient
    QDateTime rq;
    std::array<FeeVoucherLine, MaxLines> lines;
    int count = 0;
    bool open() const { return !trim32(pdh).isEmpty(); }
};

// One line's split into the insurance categories, from price p, amount n, total t, cap c
// and first self-pay ratio r (percent).
void insuranceSplit(FeeVoucherLine& line, double cap, int ratio);

class Dunmere : public platform::automation::Control {
public:
    Dunmere();
    ~Dunmere() override;
    static const platform::automation::ClassInfo& info();
    const platform::automation::ClassInfo& classInfo() const override { return info(); }

    // ---- the form's properties ------------------------------------------------------------
    bool VisibleGet();
    void VisiblePut(bool value);
    bool AutoScroll = false;
    bool AutoSize = false;
    int AxBorderStyle = TxActiveFormBorderStyle::afbNone;
    QString CaptionGet();
    void CaptionPut(const QString& value);
    int ColorGet();
    void ColorPut(int value);
    QString FontGet();
    void FontPut(const QString& value);
    bool KeyPreviewGet() { return keyPreview_; }
    void KeyPreviewPut(bool value);
    int PixelsPerInch = 96;
    int PrintScale = TxPrintScale::poProportional;
    bool Scaled = true;
    bool ActiveGet();
    bool DropTarget = false;
    QString HelpFile;
    bool DoubleBuffered = false;
    int VisibleDockClientCountGet() { return 0; }
    bool EnabledGet();
    void EnabledPut(bool value);
    short CursorGet() { return cursor_; }
    void CursorPut(short value);

    // ---- methods ----------------------------------------------------------------------------
    QString Connect_DB(const QString& p_dbms, const QString& p_server, const QString& p_userid,
                       const QString& p_passwd);
    QString Disconnect_DB();
    QString Create_Bill(const QString& p_pdh, const QString& p_zyh, const QDateTime& p_rq);
    QString Add_Item(const QString& p_yyxmbm, const QString& p_ksbm, float p_dj, float p_sl);
    QString Cancel_Bill();
    QString Chk_Data();
    QString Save_Bill();
    QString Single_Bill(const QString& p_pdh, const QString& p_zyh, const QDateTime& p_rq, const QString& p_yyxmbm,
                        const QString& p_ksbm, float p_dj, float p_sl);
    QString Delete_Bill(const QString& p_pdh);
    QString Delete_One(const QString& p_pdh, const QString& p_zylsh);
    QString Delete_Bill_by_Zyh(const QString& p_zyh, const QDateTime& p_qssj, const QDateTime& p_zzsj);
    QString Prepare_Chk_Bill(const QString& p_zyh);
    QString Chk_Zyh(const QString& p_zyh);
    QString Pass_Entry(const QString& p_original);
    QString Trans(const QString& p_original, const QString& p_constant1, const QString& p_constant2);
    QString Get_Bill_Info(const QString& p_zyh, QString& p_pdh, QString& p_xmbm, QString& p_xmmc, float& p_dj,
                          float& p_sl, float& p_zje, QDateTime& p_fyfssj);
    QString GetPatientInfo(const QDateTime& p_qssj, const QDateTime& p_zzsj, const QString& p_bz, QString& p_zyh,
                           QString& p_xm, QDateTime& p_zyrq);
    QString GetItemInfo(const QString& p_pdh, QString& p_xmbm, QString& p_xmmc, float& p_dj, float& p_sl,
                        float& p_zje);

    // ---- for the widget, the host's C++ side and tests ----------------------------------------
    bool connected() const { return connected_; }
    const QString& operatorId() const { return operatorId_; }
    const FeeVoucher& voucher() const { return voucher_; }
    // The patient row (zylsh, zyrq) by serial number first, then by inpatient number; only
    // patients in hospital are found. Null when nobody.
    platform::data::RecordsetPtr inpatientLookup(const QString& number);
    void fireEvent(int dispId, QVariantList args = {});

protected:
    QWidget* createWidget() override;

private:
    // The voucher's rows in the open transaction (a failing write raises).
    void writeVoucher(const QString& ksbm);
    // The seven statements of a deletion, in the caller's transaction.
    QString deleteOne(const QString& pdh, const QString& zylsh);
    // Runs a statement on ADOQuery_Free.
    platform::data::RecordsetPtr free(const QStringList& lines, const NamedValues& values = {});

    HospDatabase hosp_;  // ADOConnection_Hosp
    bool connected_ = false;
    QString operatorId_;
    QString server_;
    FeeVoucher voucher_;
    // ADOQuery_Hosp holds Get_Bill_Info's list of the patient hospZylsh_; Prepare_Chk_Bill's
    // check runs on a cursor of its own.
    platform::data::RecordsetPtr queryHosp_, queryCheck_, queryFree_, queryBill_, queryItem_;
    QString hospZylsh_;
    std::array<platform::data::RecordsetPtr, 3> queryPatient_;
    bool keyPreview_ = false;
    short cursor_ = 0;
};

}  // namespace feepost
