#pragma once
// ThermoMeterView: the vital-signs chart control. A host sets the patient header properties,
// hands it a recordset of readings (SetRecordSet) and pages through the weeks; the control
// draws one week a screen (draw) and prints a date range itself (PrintThermo), fetching the
// readings through the SQL gateway SQLExcute.
//
// Readings: one row per reading in the order of Recording_date, time_Point; columns by name
// Recording_date, time_Point (its hour picks the slot), vital_Signs, vital_signs_Values (a
// number, or text that reads as one; anything else, or Null, leaves no mark), units (Null is
// the empty text).
//
// Errors while paging or painting show one box (the error's description, else the standard
// text for its number; "未捕获的错误!" for anything else). A paint's box comes after the paint,
// and once until the next SetRecordSet.
#include "chartcontrol/canvas.h"
#include "platform/automation/control.h"
#include "platform/data/recordset.h"

#include <QDateTime>
#include <QSize>

namespace corvella {

using platform::automation::ObjectPtr;

class ThermoMeterView : public platform::automation::Control {
public:
    ThermoMeterView();
    ~ThermoMeterView() override;

    static const platform::automation::ClassInfo& info();
    const platform::automation::ClassInfo& classInfo() const override { return info(); }

    // ---- properties ---------------------------------------------------------------------
    QString PatName = QStringLiteral("       ");
    QString Sex = QStringLiteral("        ");
    QString ChargeInDate = QStringLiteral("          ");
    QString HospitalName;
    QDateTime ChargeInDateNewGet() { return chargeInDateNew_; }
    void ChargeInDateNewPut(const QDateTime& value);
    QString PatientID = QStringLiteral("        ");
    QDateTime LxBad;
    short iVisitid = 0;
    QString strWardName;
    QString strBedNo;
    QDateTime StartDate;
    QDateTime EndDate;
    void SetRecordSet(const ObjectPtr& recordset);

    // ---- methods ------------------------------------------------------------------------
    bool MoveNext();
    bool MovePre();
    void PrintThermo(const QDateTime& StartDate, const QDateTime& EndDate);
    void Refresh();
    void AboutBox();

    // ---- for the widget, the host's C++ side and tests ---------------------------------
    // The paint: form and readings of the page into a window of this size.
    void draw(Canvas& canvas, QSize size);
    // The print onto a canvas (its newPage between week blocks) instead of the printer.
    void printTo(Canvas& canvas, const QDateTime& start, const QDateTime& end);
    // The form of the printed chart (logical page 1421 × 1944).
    void drawPrintForm(Canvas& canvas) const;
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);

    bool hasData() const { return hasData_; }
    const platform::data::RecordsetPtr& recordset() const { return rs_; }
    int pageStart() const { return pageStart_; }
    int nextPageStart() const { return nextPageStart_; }

protected:
    QWidget* createWidget() override;

private:
    void drawForm(Canvas& c, int W, int H, int cw, int ch, int x0, int y0, int J) const;
    void drawReadings(Canvas& c, int cw, int ch, int x0, int y0, int J);
    // The print behind PrintThermo: canvas null prints on the default printer.
    void print(Canvas* canvas, const QDateTime& start, const QDateTime& end);
    void printBlocks(Canvas& c, platform::data::Recordset& rs);
    void showError(const QString& text) const;
    void paintFailed(const QString& text);
    void repaint();

    QDateTime chargeInDateNew_;
    platform::data::RecordsetPtr rs_;
    bool hasData_ = false;
    int pageStart_ = 0;
    int nextPageStart_ = 0;
    bool paintErrorShown_ = false;
};

// The text an automation error shows: its description, else the standard text for its number.
QString errorText(qint32 number, const QString& description);
// "%.0f" / "%.1f" as the C library writes them.
QString cformat(const char* format, double value);

}  // namespace corvella
