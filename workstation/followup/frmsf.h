#pragma once
// The follow-up forms: FrmGxySf (hypertension) and FrmTnbSf (diabetes) on one frame. The
// patient header, the list of the patient's visits, the detail fields of the follow-up sheet
// and the buttons 删除, 打印, 新增, 编辑, 保存, 取消, 退出. Each disease gives its table, its
// list columns, its symptom items and the table that binds controls to record fields.
#include "workstation/consultation/ports/tabs.h"
#include "workstation/followup/records.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::desktop {
class DatePicker;
class Grid;
class myGroupBox;
}  // namespace platform::desktop

namespace FollowUp {

// The printable sheet a follow-up form hands its condition and the patient's name to.
class FollowUpSheet {
public:
    virtual ~FollowUpSheet() = default;
    virtual void GetPrnDetail(const QString& condition) = 0;
    // txtName's text, lblName's caption and whether lblName sizes itself to its text.
    virtual void setPatientName(const QString& name, const QString& caption, bool autoSize) = 0;
};

enum class Disease { Hypertension, Diabetes };

// How a control's text becomes a field and back.
enum class Rule {
    Text,        // as typed
    Number,      // the leading numeric value as its shortest text ("0" for none)
    DateTime,    // the picker's date and the clock time at the save
    Picker,      // the picker's Bm (code column) and Text (text column)
    Reaction,    // code "1" for "无" or empty, else "2"; the text
    Category,    // 1-based item position, "0" for typed text, "-1" when empty
    FootPulse,   // position and text, both empty when empty
    Unit,        // text, shown "mg" when stored empty
    ShortDate,   // the picker's date "yyyy-MM-dd"
    Doctor,      // code from the box's Tag, name from its text
};

struct FieldBinding {
    const char* control;
    Rule rule;
    const char* column;            // the value (or the code) column
    const char* secondColumn = "";  // the text column of Picker, Reaction, FootPulse, Doctor
};

class FrmSf : public QWidget {
    Q_OBJECT
public:
    explicit FrmSf(Disease disease, QWidget* parent = nullptr);
    ~FrmSf() override;

    Disease disease() const { return disease_; }

    // Reloads the list with the patient's live visits.
    void GetvsfgDetail(const QString& cardNo);
    // Empties the fields, then loads the first live row of the condition into CurrentRecord.
    void loadRecord(const QString& condition);
    // Fills the patient header from the patient index.
    void GetOutPatInfo(const QString& cardNo);
    static double GetBMI(double heightMetres, double weightKg);
    // The key to keep (0 drops it) for a number box.
    static qint16 KeyPress(qint16 keyAscii, const QLineEdit* box);

    // The number text of a box: its leading numeric value, "0" when there is none.
    static QString NumberText(const QString& text);

    // Form state.
    QString EditMode;
    QString CurrentLsh;
    FollowUpRecord& currentRecord() { return *record_; }

    // Controls by their names.
    QWidget* control(const QString& name) const { return controls_.value(name.toLower()); }
    QLineEdit* edit(const QString& name) const;
    QComboBox* combo(const QString& name) const;
    platform::desktop::DatePicker* picker(const QString& name) const;
    platform::desktop::myGroupBox* myGroupBox1 = nullptr;
    platform::desktop::Grid* vsFgDetail = nullptr;
    QLineEdit* TxtCardNo = nullptr;
    QLabel *lblName = nullptr, *lblSex = nullptr, *lblAge = nullptr, *lblNation = nullptr, *lblChargeType = nullptr,
           *lblPhone = nullptr, *lblTel = nullptr, *lblAddress = nullptr;
    QPushButton *cmdDelete = nullptr, *CmdPrint = nullptr, *CmdAdd = nullptr, *CmdEdit = nullptr, *cmdSave = nullptr,
                *CmdCancel = nullptr, *cmdExit = nullptr;

    void ClearFields();
    void CollectRecord();
    void ShowRecord();
    void add();
    void editRecord();
    void save();
    void remove();
    void print();
    void showListRow();
    // Handed a patient by another screen: in front of it, active, with the keyboard.
    void comeForward();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    QWidget* makeControl(const QString& name, QWidget* parent);
    void setInputState(bool input);
    void setNextVisitDate();
    void updateBmi();
    QString sheetName() const;
    // The patient's personal record number, as the patient's visits carry it: the one of the
    // visit `lsh` when it has one, else the latest visit's (empty for a patient without one).
    QString personalRecordNumber(const QString& lsh);

    Disease disease_;
    std::unique_ptr<FollowUpRecord> record_;
    QHash<QString, QWidget*> controls_;
    QGroupBox* header_ = nullptr;
    QGroupBox* details_ = nullptr;
    QWidget* symptomPlace_ = nullptr;  // the picker's place in its row
};

class FrmGxySf : public FrmSf, public Consultation::FrmGxySf {
    Q_OBJECT
public:
    explicit FrmGxySf(QWidget* parent = nullptr);
    void getJBGXYSFJL(const QString& condition) { loadRecord(condition); }
    void setPatient(const QString& address, const QString& age, const QString& name, const QString& nation,
                    const QString& phone, const QString& sex, const QString& tel, const QString& chargeType,
                    const QString& cardNo) override;
};

class FrmTnbSf : public FrmSf, public Consultation::FrmTnbSf {
    Q_OBJECT
public:
    explicit FrmTnbSf(QWidget* parent = nullptr);
    void getJBTnbSFJL(const QString& condition) { loadRecord(condition); }
    void setPatient(const QString& address, const QString& age, const QString& name, const QString& nation,
                    const QString& phone, const QString& sex, const QString& tel, const QString& chargeType,
                    const QString& cardNo) override;
};

}  // namespace FollowUp
