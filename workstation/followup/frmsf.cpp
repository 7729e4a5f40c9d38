/*
 * Lets a user list, view, enter, change, delete and print the follow-up visits of one patient, for
 * hypertension or for diabetes. One form class serves both: the disease given to the constructor
 * picks a table of cells, from which build() makes the controls, and a table of bindings, which
 * ties control names to record columns. CollectRecord() and ShowRecord() walk the same bindings in
 * opposite directions, with the record object between controls and database. A changed card number
 * loads the visit list, a double click on a row fills the fields, and add() or editRecord() then
 * unlocks them for save(). The edit mode and the current serial number, set along that path,
 * decide whether save() inserts or updates.
 */
#include "workstation/followup/frmsf.h"

#include "platform/data/connection.h"
#include "platform/data/literals.h"
#include "platform/desktop/datepicker.h"
#include "platform/desktop/focus.h"
#include "platform/desktop/formbuilder.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/mygroupbox.h"
#include "platform/desktop/twips.h"
#include "platform/seams/seams.h"
#include "workstation/core/database.h"
#include "workstation/shell/forms.h"
#include "workstation/core/gateway.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"
#include "workstation/core/helpers.h"
#include "workstation/followup/followupsql.h"
#include "workstation/followup/modgxytnb.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

namespace FollowUp {

using platform::data::textLiteral;

namespace {

using platform::desktop::DatePicker;
using platform::desktop::Form;
using platform::desktop::FormRow;
using platform::desktop::Kind;

// One caption and its control (or a unit text after the control) in a row of the sheet.
struct Cell {
    // Cells with the same number share a line. A change of number starts a new line, so cells of
    // one row must stand next to each other in the table.
    int row;
    // Empty for the second half of a pair: "血压" with TxtGxy and "/" is followed by an uncaptioned
    // TxtDxy with "mmHg", which reads as one entry.
    const char* caption;
    const char* control;  // "" for a caption alone
    const char* unit = "";
};

// Binds the hypertension controls to record columns. The rule decides how a value is converted in
// both directions, and a second column is named where a rule stores a code together with its text.
// Order matters: TxtTzzs stands after TxtHeight and TxtGTz, so a stored BMI is written over the
// one that filling those two boxes calculates.
const FieldBinding kGxyFields[] = {
    {"CobZg", Rule::Text, "ZG"}, {"TxtZGSM", Rule::Text, "ZGSM"}, {"DtSfrq", Rule::DateTime, "SFRQ"},
    {"CobSffs", Rule::Text, "SFFS"}, {"myGroupBox1", Rule::Picker, "MQZZDM", "MQZZMC"},
    {"TxtGxy", Rule::Number, "SSY"}, {"TxtDxy", Rule::Number, "SZY"}, {"TxtHeight", Rule::Number, "SG"},
    {"TxtGTz", Rule::Number, "TZ"}, {"txtDtz", Rule::Number, "XCTZ"}, {"TxtTzzs", Rule::Number, "BMI"},
    {"TxtGxl", Rule::Number, "XL"}, {"txtDXl", Rule::Number, "XCXL"}, {"TxtQttz", Rule::Text, "TZQT"},
    {"TxtGXyl", Rule::Number, "RXYL"}, {"TxtDxyl", Rule::Number, "XCRXYL"}, {"TxtGYjl", Rule::Number, "RYJL"},
    {"TxtDyjl", Rule::Number, "XCRYJL"}, {"TxtYdZc", Rule::Number, "YDZ"}, {"TxtMZfz", Rule::Number, "YDC"},
    {"TxtMzc", Rule::Number, "XCYDZ"}, {"TxtFz", Rule::Number, "XCYDC"}, {"CobSyqkG", Rule::Text, "SYQK"},
    {"cobSyqkD", Rule::Text, "XCSYQK"}, {"CobXltz", Rule::Text, "XLTZ"}, {"CobZyxw", Rule::Text, "zyxw"},
    {"TxtFzjc", Rule::Text, "FZJC"}, {"CobFyycx", Rule::Text, "FYYCX"},
    {"TxtYwblfy", Rule::Reaction, "BLFYDM", "BLFYMC"}, {"CobSffl", Rule::Category, "CCSFFL"},
    {"TxtYwmc0", Rule::Text, "YWMC1"}, {"TxtMr0", Rule::Number, "YYCS1"}, {"TxtYl0", Rule::Number, "YYJL1"},
    {"TxtDw0", Rule::Unit, "JLDW1"}, {"TxtYwmc1", Rule::Text, "YWMC2"}, {"TxtMr1", Rule::Number, "YYCS2"},
    {"TxtYl1", Rule::Number, "YYJL2"}, {"TxtDw1", Rule::Unit, "JLDW2"}, {"TxtYwmc2", Rule::Text, "YWMC3"},
    {"TxtMr2", Rule::Number, "YYCS3"}, {"TxtYl2", Rule::Number, "YYJL3"}, {"TxtDw2", Rule::Unit, "JLDW3"},
    {"TxtYwmc3", Rule::Text, "YWMC4"}, {"TxtMr3", Rule::Number, "YYCS4"}, {"TxtYl3", Rule::Number, "YYJL4"},
    {"TxtDw3", Rule::Unit, "JLDW4"}, {"txtZzyy", Rule::Text, "ZZQKYY"}, {"TxtZzjg", Rule::Text, "JGJKB"},
    {"TxtSfyj", Rule::Text, "SFYJ"}, {"DtYyrq", Rule::DateTime, "YYRQ"},
    {"TxtSfys", Rule::Doctor, "YSQMDM", "YSQMMC"},
};

// The diabetes counterpart, which adds the foot pulse and a date stored without a time. The same
// visit category goes to SFFL here but to CCSFFL for hypertension, so a column name cannot be
// carried over from the other table unchecked. DtSfrq must stay ahead of DtYyrq, as changing the
// visit date also sets the next one.
const FieldBinding kTnbFields[] = {
    {"CobZg", Rule::Text, "ZG"}, {"TxtZGSM", Rule::Text, "ZGSM"}, {"DtSfrq", Rule::DateTime, "SFRQ"},
    {"CobSffs", Rule::Text, "SFFS"}, {"myGroupBox1", Rule::Picker, "MQZZDM", "MQZZMC"},
    {"TxtGxy", Rule::Number, "SSY"}, {"TxtDxy", Rule::Number, "SZY"}, {"TxtHeight", Rule::Number, "SG"},
    {"TxtGTz", Rule::Number, "TZ"}, {"txtDtz", Rule::Number, "XCTZ"}, {"TxtTzzs", Rule::Number, "BMI"},
    {"cobZbdmbd", Rule::FootPulse, "ZBDMBDDM", "ZBDMBDMC"}, {"TxtQttz", Rule::Text, "QTTZ"},
    {"TxtGXyl", Rule::Number, "RXYL"}, {"TxtDxyl", Rule::Number, "XCRXYL"}, {"TxtGYjl", Rule::Number, "RYJL"},
    {"TxtDyjl", Rule::Number, "XCRYJL"}, {"TxtYdZc", Rule::Number, "YDZ"}, {"TxtMZfz", Rule::Number, "YDC"},
    {"TxtMzc", Rule::Number, "XCYDZ"}, {"TxtFz", Rule::Number, "XCYDC"}, {"TxtZS", Rule::Number, "ZS"},
    {"txtXcZs", Rule::Number, "XCZS"}, {"CobXltz", Rule::Text, "XLTZ"}, {"CobZyxw", Rule::Text, "ZYXW"},
    {"TxtKfxt", Rule::Number, "KFXT"}, {"TxtThxhdb", Rule::Number, "THXHDB"}, {"DtJcrq", Rule::ShortDate, "JCRQ"},
    {"TxtFzjc", Rule::Text, "QTFZJC"}, {"CobFyycx", Rule::Text, "FYYCX"},
    {"TxtYwblfy", Rule::Reaction, "YWBLFYDM", "YWBLFYMC"}, {"CobDxtFy", Rule::Text, "DXTFY"},
    {"CobSffl", Rule::Category, "SFFL"},
    {"TxtYwmc0", Rule::Text, "YWMC1"}, {"TxtMr0", Rule::Number, "YYCS1"}, {"TxtYl0", Rule::Number, "YYJL1"},
    {"TxtDw0", Rule::Unit, "JLDW1"}, {"TxtYwmc1", Rule::Text, "YWMC2"}, {"TxtMr1", Rule::Number, "YYCS2"},
    {"TxtYl1", Rule::Number, "YYJL2"}, {"TxtDw1", Rule::Unit, "JLDW2"}, {"TxtYwmc2", Rule::Text, "YWMC3"},
    {"TxtMr2", Rule::Number, "YYCS3"}, {"TxtYl2", Rule::Number, "YYJL3"}, {"TxtDw2", Rule::Unit, "JLDW3"},
    {"TxtYwmc3", Rule::Text, "ywmc4"}, {"TxtMr3", Rule::Number, "yycs4"}, {"TxtYl3", Rule::Number, "yyjl4"},
    {"TxtDw3", Rule::Unit, "jldw4"}, {"TxtYdsZl0", Rule::Text, "ydszl"}, {"TxtYdsyf0", Rule::Text, "YDS"},
    {"TxtYdsZl1", Rule::Text, "ydszl1"}, {"TxtYdsyf1", Rule::Text, "yds1"}, {"txtZzyy", Rule::Text, "ZZYY"},
    {"TxtZzjg", Rule::Text, "ZZKS"}, {"TxtSfyj", Rule::Text, "SFYJ"}, {"DtYyrq", Rule::DateTime, "YYRQ"},
    {"TxtSfys", Rule::Doctor, "SFYSDM", "SFYS"},
};

// Layout of the hypertension fields, read from left to right within a row. A control named in
// kGxyFields has to appear here too, because makeControl() runs for these cells and
// CollectRecord() and ShowRecord() use the control without a null check.
const Cell kGxyCells[] = {
    {0, "转归:", "CobZg"}, {0, "转归说明:", "TxtZGSM"}, {0, "随访日期:", "DtSfrq"}, {0, "随访方式:", "CobSffs"},
    {1, "症状:", "myGroupBox1"},
    {2, "血压", "TxtGxy", "/"}, {2, "", "TxtDxy", "mmHg"}, {2, "身高", "TxtHeight", "Cm"},
    {2, "体重", "TxtGTz", "/"}, {2, "", "txtDtz", "Kg"}, {2, "体质指数", "TxtTzzs"}, {2, "心律", "TxtGxl", "/"},
    {2, "", "txtDXl"},
    {3, "其他体征:", "TxtQttz"},
    {4, "日吸烟量", "TxtGXyl", "/"}, {4, "", "TxtDxyl", "支"}, {4, "日饮酒量", "TxtGYjl", "/"}, {4, "", "TxtDyjl", "两"},
    {4, "运动", "TxtYdZc", "次/周"}, {4, "", "TxtMZfz", "分钟/次/"}, {4, "", "TxtMzc", "次/周"}, {4, "", "TxtFz", "分钟/次"},
    {5, "摄盐情况", "CobSyqkG", "/"}, {5, "", "cobSyqkD"}, {5, "心理调整", "CobXltz"}, {5, "遵医行为", "CobZyxw"},
    {5, "辅助检查", "TxtFzjc"},
    {6, "服药依从性", "CobFyycx"}, {6, "药物不良反应", "TxtYwblfy"}, {6, "此次随访分类", "CobSffl"},
    {7, "用药情况", ""},
    {8, "药物名称", "TxtYwmc0"}, {8, "每日", "TxtMr0", "次"}, {8, "每次", "TxtYl0"}, {8, "", "TxtDw0"},
    {8, "药物名称", "TxtYwmc1"}, {8, "每日", "TxtMr1", "次"}, {8, "每次", "TxtYl1"}, {8, "", "TxtDw1"},
    {9, "药物名称", "TxtYwmc2"}, {9, "每日", "TxtMr2", "次"}, {9, "每次", "TxtYl2"}, {9, "", "TxtDw2"},
    {9, "药物名称", "TxtYwmc3"}, {9, "每日", "TxtMr3", "次"}, {9, "每次", "TxtYl3"}, {9, "", "TxtDw3"},
    {10, "转诊原因", "txtZzyy"}, {11, "转诊机构及科别", "TxtZzjg"},
    {12, "随访意见", "TxtSfyj"}, {12, "下次随访日期:", "DtYyrq"}, {12, "随访医师", "TxtSfys"},
};

// Layout of the diabetes fields, under the same agreement with kTnbFields. Rows 6 and 9 hold a
// caption without a control, which build() turns into a bold heading.
const Cell kTnbCells[] = {
    {0, "转归:", "CobZg"}, {0, "转归说明:", "TxtZGSM"}, {0, "随访日期:", "DtSfrq"}, {0, "随访方式:", "CobSffs"},
    {1, "症状:", "myGroupBox1"},
    {2, "血压", "TxtGxy", "/"}, {2, "", "TxtDxy", "mmHg"}, {2, "身高", "TxtHeight", "Cm"},
    {2, "体重", "TxtGTz", "/"}, {2, "", "txtDtz", "Kg"}, {2, "体质指数", "TxtTzzs"},
    {3, "足背动脉搏动", "cobZbdmbd"}, {3, "其他", "TxtQttz"},
    {4, "日吸烟量", "TxtGXyl", "/"}, {4, "", "TxtDxyl", "支"}, {4, "日饮酒量", "TxtGYjl", "/"}, {4, "", "TxtDyjl", "两"},
    {4, "运动", "TxtYdZc", "次/周"}, {4, "", "TxtMZfz", "分钟/次/"}, {4, "", "TxtMzc", "次/周"}, {4, "", "TxtFz", "分钟/次"},
    {5, "主食", "TxtZS", "/"}, {5, "", "txtXcZs", "克/天"}, {5, "心理调整", "CobXltz"}, {5, "遵医行为", "CobZyxw"},
    {6, "辅助检查", ""},
    {7, "空腹血糖", "TxtKfxt", "mmol/L"}, {7, "糖化血红蛋白", "TxtThxhdb"}, {7, "检查日期", "DtJcrq"},
    {7, "其他辅助检查", "TxtFzjc"},
    {8, "服药依从性", "CobFyycx"}, {8, "药物不良反应", "TxtYwblfy"}, {8, "低血糖反应", "CobDxtFy"},
    {8, "此次随访分类", "CobSffl"},
    {9, "用药情况", ""},
    {10, "药物名称", "TxtYwmc0"}, {10, "每日", "TxtMr0", "次"}, {10, "每次", "TxtYl0"}, {10, "", "TxtDw0"},
    {10, "药物名称", "TxtYwmc1"}, {10, "每日", "TxtMr1", "次"}, {10, "每次", "TxtYl1"}, {10, "", "TxtDw1"},
    {11, "药物名称", "TxtYwmc2"}, {11, "每日", "TxtMr2", "次"}, {11, "每次", "TxtYl2"}, {11, "", "TxtDw2"},
    {11, "药物名称", "TxtYwmc3"}, {11, "每日", "TxtMr3", "次"}, {11, "每次", "TxtYl3"}, {11, "", "TxtDw3"},
    {12, "胰岛素种类", "TxtYdsZl0"}, {12, "用法", "TxtYdsyf0"}, {12, "胰岛素种类", "TxtYdsZl1"}, {12, "用法", "TxtYdsyf1"},
    {13, "转诊原因", "txtZzyy"}, {14, "转诊机构及科别", "TxtZzjg"},
    {15, "随访意见", "TxtSfyj"}, {15, "下次随访日期:", "DtYyrq"}, {15, "随访医师", "TxtSfys"},
};

// The sheet: the list of visits, the patient's header, the frame the disease's cells fill
// (from its table of cells, after these rows) and the buttons.
constexpr FormRow kSheetRows[] = {
    {"main", Kind::Stack},
    {"vsFgDetail", Kind::Grid, "", 2, 0, 0, 0, "main"},
    {"FrmJBzl", Kind::Frame, "基本资料", 0, 0, 0, 0, "main"},
    {"header", Kind::Cells, "", 0, 0, 0, 0, "FrmJBzl"},
    {"TxtCardNo", Kind::TextBox, "", 1, 0, 0, 0, "header"},
    {"", Kind::Label, "卡 号:", 0, 0, 0, 0, "header"},
    {"lblName", Kind::Label, "", 3, 0, 0, 0, "header"},
    {"", Kind::Label, "姓  名:", 2, 0, 0, 0, "header"},
    {"lblSex", Kind::Label, "", 5, 0, 0, 0, "header"},
    {"", Kind::Label, "性别:", 4, 0, 0, 0, "header"},
    {"lblAge", Kind::Label, "", 7, 0, 0, 0, "header"},
    {"", Kind::Label, "年龄:", 6, 0, 0, 0, "header"},
    {"lblNation", Kind::Label, "", 9, 0, 0, 0, "header"},
    {"", Kind::Label, "民族:", 8, 0, 0, 0, "header"},
    {"lblChargeType", Kind::Label, "", 1, 1, 0, 0, "header"},
    {"", Kind::Label, "费别:", 0, 1, 0, 0, "header"},
    {"lblPhone", Kind::Label, "", 3, 1, 0, 0, "header"},
    {"", Kind::Label, "电话:", 2, 1, 0, 0, "header"},
    {"lblTel", Kind::Label, "", 5, 1, 0, 0, "header"},
    {"", Kind::Label, "手机:", 4, 1, 0, 0, "header"},
    {"lblAddress", Kind::Label, "", 7, 1, 0, 0, "header"},
    {"", Kind::Label, "住址:", 6, 1, 0, 0, "header"},
    {"Frame1", Kind::Frame, "随访情况", 5, 0, 0, 0, "main"},
    {"details", Kind::Stack, "", 0, 0, 0, 0, "Frame1"},
};
// Kept apart from kSheetRows because build() adds these rows after the disease's cells have been
// made. Their parent "main" comes from the first table, so that one has to be built first.
constexpr FormRow kButtonRows[] = {
    {"FrmButton", Kind::Panel, "", 0, 0, 0, 0, "main"},
    {"buttons", Kind::Line, "", 0, 0, 0, 0, "FrmButton"},
    {"cmdDelete", Kind::Button, "删除", 0, 0, 0, 0, "buttons"},
    {"CmdPrint", Kind::Button, "打印", 0, 0, 0, 0, "buttons"},
    {"CmdAdd", Kind::Button, "新增", 0, 0, 0, 0, "buttons"},
    {"CmdEdit", Kind::Button, "编辑", 0, 0, 0, 0, "buttons"},
    {"cmdSave", Kind::Button, "保存", 0, 0, 0, 0, "buttons"},
    {"CmdCancel", Kind::Button, "取消", 0, 0, 0, 0, "buttons"},
    {"cmdExit", Kind::Button, "退出", 0, 0, 0, 0, "buttons"},
};

// Choices by lower-case control name; an unknown name gives an empty list. For cobsffl and
// cobzbdmbd the order is part of the stored data, since CollectRecord() saves the 1-based
// position: "控制不满意" is saved as 2. Reordering or inserting entries there changes what existing
// records mean.
QStringList comboItems(const QString& name)
{
    static const QHash<QString, QStringList> items = {
        {"cobzg", {"继续访问", "失访", "迁出", "死亡", "转入", "转出", "其他"}},
        {"cobsffs", {"门诊", "家庭", "电话"}},
        {"cobsyqkg", {"轻", "中", "重"}},
        {"cobsyqkd", {"轻", "中", "重"}},
        {"cobxltz", {"良好", "一般", "差"}},
        {"cobzyxw", {"良好", "一般", "差"}},
        {"cobfyycx", {"规律", "间断", "不服药"}},
        {"cobsffl", {"控制满意", "控制不满意", "不良反应", "并发症"}},
        {"cobzbdmbd", {"未触及", "触及"}},
        {"cobdxtfy", {"无", "偶尔", "频繁"}},
    };
    return items.value(name.toLower());
}

// Tells makeControl() which line edits get the narrow width and the key filter. The names are
// compared in lower case, so new entries must be written that way.
bool isNumberBox(Disease d, const QString& name)
{
    static const QStringList common = {"txtgxy", "txtdxy", "txtheight", "txtgtz", "txtdtz", "txtgxyl", "txtdxyl",
                                       "txtgyjl", "txtdyjl", "txtydzc", "txtmzfz", "txtmzc", "txtfz",
                                       "txtmr0", "txtmr1", "txtmr2", "txtmr3", "txtyl0", "txtyl1", "txtyl2", "txtyl3"};
    static const QStringList gxy = {"txtgxl", "txtdxl"};
    static const QStringList tnb = {"txtzs", "txtxczs", "txtkfxt"};
    const QString n = name.toLower();
    return common.contains(n) || (d == Disease::Hypertension ? gxy : tnb).contains(n);
}

// The leading numeric value of a text, as the original's Val reads it ("12abc" is 12).
double leadingValue(const QString& text, bool* any = nullptr)
{
    // Takes an optional sign and then "12", "12.", "12.5" or ".5". An exponent is not read, so
    // "1e3" gives 1. Without a match the value is 0, and the any flag tells that apart from a real
    // zero.
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+))"));
    const auto m = re.match(text);
    if (any)
        *any = m.hasMatch();
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

// Stricter than leadingValue(): the whole trimmed text has to be a number, so "12abc" and an empty
// box both fail.
bool isNumeric(const QString& text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

// "###.0" / "###.00": no leading zero below 1.
QString bmiText(double value, int places)
{
    // Fixed decimals, rounded: 22.4913 gives "22.5" with one place and "22.49" with two. 0.5 with
    // one place becomes ".5", and 0 becomes ".0".
    QString s = QString::number(value, 'f', places);
    if (s.startsWith(QStringLiteral("0.")))
        s.remove(0, 1);
    return s;
}

void message(QWidget* parent, const QString& text)
{
    platform::seams::msgBox(parent, text, platform::seams::vbOKOnly);
}

// A box shown while a mouse button is down would take the release from the control being
// clicked (保存 would never see its click): the message then waits until the click is done.
class AfterTheClick : public QObject {
public:
    // The parent owns the object, so closing the form before the release also removes the waiting
    // message.
    AfterTheClick(QWidget* parent, const QString& text) : QObject(parent), parent_(parent), text_(text)
    {
        // Installed on the application because the release goes to whichever widget was clicked,
        // not to the box being left.
        qApp->installEventFilter(this);
    }

protected:
    // Waits for the first mouse release, queues the message and lets itself be deleted. The event
    // is passed on untouched.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease && !done_) {
            // The filter stays installed until deleteLater() takes effect, and one release can
            // pass through it for several objects. The flag keeps the message from appearing
            // twice.
            done_ = true;
            // A zero timer fires after the current event has been handled, so the clicked button
            // gets its release first. The lambda copies parent and text because this object may be
            // gone by then, and with parent_ as context it does not run once the form is
            // destroyed.
            QTimer::singleShot(0, parent_, [parent = parent_, text = text_] { message(parent, text); });
            // Deleting at once would destroy the filter while its own method is still running.
            deleteLater();
        }
        // Returning true would swallow the release and lose the click this class is there to
        // protect.
        return false;
    }

private:
    QWidget* parent_;
    QString text_;
    bool done_ = false;
};

// Leaving a box by keyboard shows the message at once; leaving it by pressing the mouse elsewhere
// defers it to AfterTheClick, which deletes itself.
void messageOnLeaving(QWidget* parent, const QString& text)
{
    if (QGuiApplication::mouseButtons() == Qt::NoButton)
        message(parent, text);
    else
        new AfterTheClick(parent, text);
}


}  // namespace

// The type of record_ follows the disease and does not change afterwards. save() relies on this
// when it casts the record down after testing disease_ again.
FrmSf::FrmSf(Disease disease, QWidget* parent) : QWidget(parent), disease_(disease)
{
    if (disease == Disease::Hypertension)
        record_ = std::make_unique<HypertensionFollowUpRecord>();
    else
        record_ = std::make_unique<DiabetesFollowUpRecord>();
    build();
}

FrmSf::~FrmSf() = default;

// Gives null when the name belongs to a control of another type. Callers use the result unchecked,
// so fields that one disease lacks, such as TxtKfxt for hypertension, must be asked for inside
// that disease's branch. combo() and picker() work the same way.
QLineEdit* FrmSf::edit(const QString& name) const
{
    return qobject_cast<QLineEdit*>(control(name));
}

QComboBox* FrmSf::combo(const QString& name) const
{
    return qobject_cast<QComboBox*>(control(name));
}

DatePicker* FrmSf::picker(const QString& name) const
{
    return qobject_cast<DatePicker*>(control(name));
}

// Chooses the widget type from the start of the name: "cob" gives a combo box, "dt" a date picker,
// the rest a line edit. txtDtz therefore becomes a line edit, as it starts with "txt". The control
// is registered under its lower-case name, and the widget to put in the row is returned.
QWidget* FrmSf::makeControl(const QString& name, QWidget* parent)
{
    QWidget* w = nullptr;
    const QString n = name.toLower();
    if (n == u"mygroupbox1") {
        // The picker lies over a place of its closed height in the row, outside the layout: its
        // open list covers the rows below, and a new layout of the form does not close it.
        myGroupBox1 = new platform::desktop::myGroupBox(parent);
        myGroupBox1->setObjectName(name);
        // The picker itself is registered, while the empty place is returned for the layout. A
        // lookup by name thus reaches the picker and not its placeholder.
        controls_.insert(n, myGroupBox1);
        symptomPlace_ = new QWidget(parent);
        symptomPlace_->setObjectName(QStringLiteral("myGroupBox1Place"));
        symptomPlace_->setFixedHeight(myGroupBox1->MyTxt->height());
        // Lets eventFilter() move the picker along when the layout moves or resizes the place.
        symptomPlace_->installEventFilter(this);
        return symptomPlace_;
    } else if (n.startsWith(u"cob")) {
        auto* c = new QComboBox(parent);
        // Editable, so that ShowRecord() can display a stored text that is not in the list. Index
        // -1 leaves the box blank instead of preselecting the first choice.
        c->setEditable(true);
        c->addItems(comboItems(n));
        c->setCurrentIndex(-1);
        w = c;
    } else if (n.startsWith(u"dt")) {
        w = new DatePicker(parent);
    } else {
        auto* e = new QLineEdit(parent);
        if (isNumberBox(disease_, n)) {
            e->setMaximumWidth(60);
            // The filter is what makes KeyPress() apply; boxes without it accept free text.
            e->installEventFilter(this);
        }
        w = e;
    }
    w->setObjectName(name);
    controls_.insert(n, w);
    return w;
}

// Builds the window in a fixed order: sheet rows, the disease's cells, buttons, then defaults and
// signals. The later steps look controls up by name or through the bound members, so they have to
// follow the step that creates these.
void FrmSf::build()
{
    const bool gxy = disease_ == Disease::Hypertension;
    setWindowTitle(gxy ? QStringLiteral("高血压随访") : QStringLiteral("糖尿病随访"));
    setObjectName(gxy ? QStringLiteral("FrmGxySf") : QStringLiteral("FrmTnbSf"));
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(10.5);
    setFont(font);
    Form f(this, kSheetRows);
    f.bind({{vsFgDetail, "vsFgDetail"}, {header_, "FrmJBzl"}, {TxtCardNo, "TxtCardNo"}, {lblName, "lblName"},
            {lblSex, "lblSex"}, {lblAge, "lblAge"}, {lblNation, "lblNation"}, {lblChargeType, "lblChargeType"},
            {lblPhone, "lblPhone"}, {lblTel, "lblTel"}, {lblAddress, "lblAddress"}, {details_, "Frame1"}});

    // These headings must match the column names in GetvsfgDetail() in number and order, since the
    // two lists are joined by index.
    const QStringList headers = gxy ? QStringList{"流水号", "随访日期", "预约日期", "收缩压", "舒张压", "随访意见", "随访医生"}
                                    : QStringList{"流水号", "随访日期", "预约日期", "空腹血糖", "随访意见", "随访医生"};
    // Row 0 is the heading, so a list without visits has one row. showListRow() and remove() count
    // on that.
    vsFgDetail->setRows(1);
    vsFgDetail->setCols(int(headers.size()));
    for (int c = 0; c < headers.size(); ++c) {
        vsFgDetail->setTextMatrix(0, c, headers[c]);
        if (c > 0) {
            vsFgDetail->setColWidth(c, 3000);
            vsFgDetail->setColAlignment(c, Qt::AlignCenter);
        }
    }
    // The hidden column holds the serial number, which showListRow() and remove() read as the key
    // of the selected visit. It may be hidden but not dropped.
    vsFgDetail->setColHidden(0, true);
    connect(vsFgDetail, &platform::desktop::Grid::dblClick, this, &FrmSf::showListRow);
    // Also fires when code sets the number, so setPatient() and GetOutPatInfo() get the list
    // loaded without asking for it. Setting the same number again emits nothing, which is why
    // save() and remove() reload the list themselves.
    connect(TxtCardNo, &QLineEdit::textChanged, this, [this](const QString& t) { GetvsfgDetail(t.trimmed()); });

    // The sheet's lines from the disease's cells. Close lines, so that the form with its frame
    // fits a screen 768 pixels high.
    auto* dl = static_cast<QVBoxLayout*>(f.layout("details"));
    dl->setSpacing(3);
    QHBoxLayout* rowLayout = nullptr;
    int lastRow = -1;
    const auto addCells = [&](const auto& cells) {
        for (const Cell& c : cells) {
            // lastRow starts at -1, so the cell of row 0 opens the first line. rowLayout is not
            // used before that.
            if (c.row != lastRow) {
                rowLayout = new QHBoxLayout;
                dl->addLayout(rowLayout);
                lastRow = c.row;
            }
            if (*c.caption) {
                auto* cap = new QLabel(QString::fromUtf8(c.caption), details_);
                const QString t = cap->text();
                // Matched on the exact caption, colon included: changing "转归:" in a cell table
                // without changing it here loses the red colour.
                if (t == u"转归:" || t == u"症状:" || (gxy && t == u"血压") || t == u"随访日期:" ||
                    (!gxy && (t == u"随访方式:" || t == u"空腹血糖")))
                    cap->setStyleSheet(QStringLiteral("color: red"));
                if (!*c.control) {
                    QFont bold = cap->font();
                    bold.setBold(true);
                    cap->setFont(bold);
                }
                rowLayout->addWidget(cap);
            }
            // The stretch of 1 gives the spare width of a line to the controls; captions and units
            // keep their natural size.
            if (*c.control)
                rowLayout->addWidget(makeControl(QString::fromLatin1(c.control), details_), 1);
            if (*c.unit)
                rowLayout->addWidget(new QLabel(QString::fromUtf8(c.unit), details_));
        }
    };
    if (gxy)
        addCells(kGxyCells);
    else
        addCells(kTnbCells);

    // Comes after the cells, so the button panel is added to "main" below a details frame that is
    // already filled.
    f.add(kButtonRows);
    f.bind({{cmdDelete, "cmdDelete"}, {CmdPrint, "CmdPrint"}, {CmdAdd, "CmdAdd"}, {CmdEdit, "CmdEdit"},
            {cmdSave, "cmdSave"}, {CmdCancel, "CmdCancel"}, {cmdExit, "cmdExit"}});
    connect(cmdDelete, &QPushButton::clicked, this, &FrmSf::remove);
    connect(CmdPrint, &QPushButton::clicked, this, &FrmSf::print);
    connect(CmdAdd, &QPushButton::clicked, this, &FrmSf::add);
    connect(CmdEdit, &QPushButton::clicked, this, &FrmSf::editRecord);
    connect(cmdSave, &QPushButton::clicked, this, &FrmSf::save);
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);

    // Symptoms.
    const QStringList symptoms =
        gxy ? QStringList{"无症状", "头痛头晕", "恶心呕吐", "眼花耳鸣", "呼吸困难", "心悸胸闷", "鼻衄出血不止", "四肢发麻",
                          "下肢水肿", "其他"}
            : QStringList{"无症状", "多饮", "多食", "多尿", "视力模糊", "感染", "手脚麻木", "下肢浮肿", "体重明显下降", "其他"};
    for (const QString& s : symptoms)
        myGroupBox1->AddList(s);
    // Widgets created later lie above earlier ones. Without this the open symptom list would be
    // covered by the fields of the rows below it.
    myGroupBox1->raise();

    edit(QStringLiteral("TxtYwblfy"))->setText(QStringLiteral("无"));
    for (int k = 0; k < 4; ++k)
        edit(QStringLiteral("TxtDw%1").arg(k))->setText(QStringLiteral("mg"));
    auto* bmi = edit(QStringLiteral("TxtTzzs"));
    // The BMI is calculated by updateBmi(), so the box takes neither typing nor focus.
    bmi->setReadOnly(true);
    bmi->setFocusPolicy(Qt::NoFocus);
    auto* doctor = edit(QStringLiteral("TxtSfys"));
    doctor->setReadOnly(true);

    // Each reported change of the visit date replaces the next visit date, including one chosen by
    // hand. When a record is shown, the stored next date still wins, because its binding comes
    // later in the table.
    connect(picker(QStringLiteral("DtSfrq")), &DatePicker::dateChange, this, [this](bool) { setNextVisitDate(); });
    connect(edit(QStringLiteral("TxtGTz")), &QLineEdit::textChanged, this, &FrmSf::updateBmi);
    connect(edit(QStringLiteral("TxtHeight")), &QLineEdit::textChanged, this, &FrmSf::updateBmi);

    // Pressure warnings on leaving the box: once for a value, which stays; the focus goes on
    // and the save takes the value as it is.
    const std::pair<const char*, std::pair<double, const char*>> warnings[] = {{"TxtGxy", {160, "收缩压过高！"}},
                                                                               {"TxtDxy", {95, "舒张压过高！"}}};
    for (const auto& [name, limit] : warnings) {
        QLineEdit* box = edit(QString::fromLatin1(name));
        auto* v = new platform::desktop::ValidateOnLeave(box);
        const double max = limit.first;
        const QString text = QString::fromUtf8(limit.second);
        // Shared by the two lambdas below and kept alive by them after the loop has ended. Each
        // box gets its own flag, and a change of its text arms the warning again.
        auto warned = std::make_shared<bool>(false);
        connect(box, &QLineEdit::textChanged, this, [warned] { *warned = false; });
        connect(v, &platform::desktop::ValidateOnLeave::validate, this, [this, box, max, text, warned](bool&) {
            // The limit itself is still accepted: with 160 as the limit, 160 passes silently and
            // 161 warns. An empty or non-numeric box gives no warning here; save() checks for an
            // empty one.
            if (*warned || !isNumeric(box->text()) || !(box->text().trimmed().toDouble() > max))
                return;
            *warned = true;
            messageOnLeaving(this, text);
        });
    }
    // Drug names (and the insulin kinds): completed from the dictionary when left.
    QStringList drugBoxes{"TxtYwmc0", "TxtYwmc1", "TxtYwmc2", "TxtYwmc3"};
    // The insulin boxes exist in kTnbCells only, so asking for them under hypertension would give
    // null.
    if (!gxy)
        drugBoxes << "TxtYdsZl0" << "TxtYdsZl1";
    for (const QString& name : drugBoxes) {
        QLineEdit* box = edit(name);
        auto* v = new platform::desktop::ValidateOnLeave(box);
        // The boxes share one global name: entering a box stores its text there and leaving it
        // clears the name again. It therefore describes the box that has the focus, not a
        // particular row.
        connect(v, &platform::desktop::ValidateOnLeave::gotFocus, this,
                [box] { ModGxyTnb::gDrugNameAtFocus = box->text(); });
        connect(v, &platform::desktop::ValidateOnLeave::validate, this,
                [box](bool&) { ModGxyTnb::CompleteDrugName(box); });
        connect(v, &platform::desktop::ValidateOnLeave::lostFocus, this, [] { ModGxyTnb::gDrugNameAtFocus.clear(); });
    }
    // Enter moves on from the drug-name boxes only; the number boxes drop it.
    for (const QString& name : drugBoxes)
        new platform::desktop::EnterAsTab(edit(name));

    if (!gxy)
        setNextVisitDate();
    // The form opens locked for viewing. This needs the buttons and fields to exist, so it cannot
    // move further up.
    setInputState(false);
    // The designed client area: the list's columns need its width.
    resize(platform::desktop::twipsToPixelsX(gxy ? 14520 : 15465, this),
           platform::desktop::twipsToPixelsY(gxy ? 9765 : 10260, this));
    doctor->setText(glbPublic::gUserName);
}

// Serves two kinds of watched widgets: the symptom placeholder, whose geometry is passed on to the
// picker, and the number boxes, whose key presses go through KeyPress(). Returning true swallows
// the key.
bool FrmSf::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == symptomPlace_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        // Placeholder and picker have the same parent, so the geometry can be used without
        // converting coordinates. An open list keeps its present height; taking the height of the
        // place would squeeze it to one line.
        const QRect place = symptomPlace_->geometry();
        myGroupBox1->setGeometry(place.x(), place.y(), place.width(),
                                 myGroupBox1->isListOpen() ? myGroupBox1->height() : place.height());
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* box = qobject_cast<QLineEdit*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        // Combinations with Ctrl or Alt pass through, which keeps shortcuts such as copy and paste
        // working. Pasted text is not filtered here; NumberText() reduces it to a number when the
        // record is collected.
        if (box && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            qint16 code = 0;
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
                return QWidget::eventFilter(watched, event);  // "\t" is a move, not a character
            // Backspace and Enter are translated to the character codes 8 and 13 that KeyPress()
            // works with. It accepts 8 but not 13, so Enter is swallowed in the number boxes.
            if (key->key() == Qt::Key_Backspace)
                code = 8;
            else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                code = 13;
            else if (key->text().size() == 1)
                code = qint16(key->text().at(0).unicode());
            else
                return QWidget::eventFilter(watched, event);  // cursor keys, Tab, Delete
            if (KeyPress(code, box) == 0)
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Returns the code if the key is allowed and 0 if it is to be dropped. Digits, backspace and a
// first decimal point pass: in "12.5" a second "." is refused, and so is a minus sign. Without a
// box the point is refused too.
qint16 FrmSf::KeyPress(qint16 keyAscii, const QLineEdit* box)
{
    if (keyAscii == 8 || (keyAscii >= '0' && keyAscii <= '9'))
        return keyAscii;
    if (keyAscii == '.' && box && !box->text().contains(u'.'))
        return keyAscii;
    return 0;
}

// Expects metres, not the centimetres entered on the form. A height that is zero, negative or not
// a number gives 0 instead of a division by it.
double FrmSf::GetBMI(double heightMetres, double weightKg)
{
    if (!(heightMetres > 0))
        return 0;
    return weightKg / (heightMetres * heightMetres);
}

// Normalises a number box for storage: "12abc" becomes "12", "036.50" becomes "36.5" and an empty
// box becomes "0". An empty entry therefore comes back as 0 when the record is shown again.
QString FrmSf::NumberText(const QString& text)
{
    const double v = leadingValue(text);
    return QString::number(v, 'g', 15);
}

// Switches between viewing and entering. The buttons are first enabled together and then switched
// off where the state forbids them, so a caller that wants a different button state has to set it
// after this call.
void FrmSf::setInputState(bool input)
{
    // The header stays locked in both states, because the patient is handed in from outside and
    // not typed here.
    header_->setEnabled(false);
    details_->setEnabled(input);
    myGroupBox1->setEnabled(input);
    vsFgDetail->setEnabled(true);
    for (QPushButton* b : {cmdDelete, CmdPrint, CmdAdd, CmdEdit, cmdSave, CmdCancel, cmdExit})
        b->setEnabled(true);
    if (!input) {
        CmdEdit->setEnabled(false);
        cmdSave->setEnabled(false);
        CmdPrint->setEnabled(false);
    } else {
        // With the details frame enabled, the BMI and the doctor still have to be locked one by
        // one, as both are filled by code.
        edit(QStringLiteral("TxtTzzs"))->setEnabled(false);
        edit(QStringLiteral("TxtSfys"))->setEnabled(false);
    }
}

// Proposes a visit three months on: from 30 November it goes to the last day of February. If the
// visit date is invalid, the next date is left as it is.
void FrmSf::setNextVisitDate()
{
    const QDateTime from = picker(QStringLiteral("DtSfrq"))->value();
    if (from.isValid())
        picker(QStringLiteral("DtYyrq"))->setValue(from.addMonths(3));  // clamps to the month's last day
}

// Runs on each change of height or weight. While one of them is not a number, for example when
// just emptied, the BMI box is left alone.
void FrmSf::updateBmi()
{
    const QString h = edit(QStringLiteral("TxtHeight"))->text();
    const QString w = edit(QStringLiteral("TxtGTz"))->text();
    if (!isNumeric(h) || !isNumeric(w))
        return;
    // With 170 cm and 65 kg this is 65 / (1.70 * 1.70) = 22.4913, shown as "22.5" for hypertension
    // and "22.49" for diabetes.
    const double bmi = GetBMI(h.trimmed().toDouble() / 100, w.trimmed().toDouble());
    edit(QStringLiteral("TxtTzzs"))->setText(bmiText(bmi, disease_ == Disease::Hypertension ? 1 : 2));
}

QString FrmSf::sheetName() const
{
    return disease_ == Disease::Hypertension ? QStringLiteral("FrmPrtGxySf") : QStringLiteral("FrmPrtTnbSf");
}

static QString tableOf(Disease d)
{
    return QString::fromUtf16(d == Disease::Hypertension ? ModGxyTnb::HypertensionTable : ModGxyTnb::DiabetesTable);
}

// Rebuilds the list for one card, keeping the heading row. An error is reported to the user, and
// the list then holds the rows read up to that point.
void FrmSf::GetvsfgDetail(const QString& cardNo)
{
    vsFgDetail->setRows(1);
    // LSH has to stay first, since column 0 is the hidden key column. The others follow the
    // headings set in build().
    const QStringList cols = disease_ == Disease::Hypertension
                                 ? QStringList{"LSH", "SFRQ", "YYRQ", "SSY", "SZY", "SFYJ", "YSQMMC"}
                                 : QStringList{"LSH", "SFRQ", "YYRQ", "KFXT", "SFYJ", "SFYS"};
    try {
        const auto rs = FollowUpSql::liveRecordsOfCard(tableOf(disease_), cardNo);
        for (; rs && rs->isOpen() && !rs->eof(); rs->moveNext()) {
            const int r = vsFgDetail->rows();
            vsFgDetail->setRows(r + 1);
            // The current row moves along with the loading, so after a reload the last visit read
            // is the one that remove() would act on.
            vsFgDetail->setRow(r);
            for (int c = 0; c < cols.size(); ++c)
                vsFgDetail->setTextMatrix(r, c, rs->text(cols[c]));
        }
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// Fills the header from the patient index by card number. If no patient is found, the header keeps
// its previous contents.
void FrmSf::GetOutPatInfo(const QString& cardNo)
{
    try {
        const auto rs = Common::SelectOutpPatients(QStringLiteral("HCard_no=") + textLiteral(cardNo));
        if (!rs || !rs->isOpen() || rs->eof())
            return;
        lblName->setText(fennrow_core::TrimmedText(*rs, QStringLiteral("Name")));
        lblSex->setText(fennrow_core::TrimmedText(*rs, QStringLiteral("Sex")));
        lblAge->setText(Common::GetAgeYears(rs->value(QStringLiteral("BirthDay")).toDateTime()));
        lblNation->setText(fennrow_core::TrimmedText(*rs, QStringLiteral("Nation")));
        lblChargeType->setText(Common::TrimValue(rs->value(QStringLiteral("charge_type"))));
        lblPhone->setText(fennrow_core::TrimmedText(*rs, QStringLiteral("Phone")));
        lblTel->setText(fennrow_core::TrimmedText(*rs, QStringLiteral("Telephone")));
        lblAddress->setText(fennrow_core::TrimmedText(*rs, QStringLiteral("Address")));
        // Set last, when the rest of the header is filled: a changed number makes the visit list
        // load at once through textChanged.
        TxtCardNo->setText(fennrow_core::TrimmedText(*rs, QStringLiteral("HCard_no")));
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// Copies the first live row that meets the SQL condition into record_. Showing it is a separate
// step, so the caller has to follow with ShowRecord().
void FrmSf::loadRecord(const QString& condition)
{
    ClearFields();
    try {
        auto conn = fennrow_core::RequireConnection();
        const auto rs = FollowUpSql::liveRecordsWhere(*conn, tableOf(disease_), condition);
        if (!rs || !rs->isOpen() || rs->eof())
            return;
        // Goes by the columns the query returned and skips those the record does not know, so an
        // extra column in the table does no harm here.
        for (int i = 0; i < rs->fieldCount(); ++i) {
            const QString name = rs->field(i).name;
            if (!record_->has(name))
                continue;
            // For diabetes these three columns are not taken from the row; the record keeps the
            // values it already has for them.
            if (disease_ == Disease::Diabetes &&
                (name.compare(u"XGRQ", Qt::CaseInsensitive) == 0 || name.compare(u"XGRY", Qt::CaseInsensitive) == 0 ||
                 name.compare(u"XGRYBM", Qt::CaseInsensitive) == 0))
                continue;
            (*record_)[name] = rs->text(i);
        }
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// Looks up GRBJH by card number and visit serial. An empty serial stands for a visit not yet
// stored, and the result is empty if nothing is found.
QString FrmSf::personalRecordNumber(const QString& lsh)
{
    try {
        const auto rs = FollowUpSql::personalRecordNumbers(tableOf(disease_), TxtCardNo->text(), lsh);
        if (rs && rs->isOpen() && !rs->eof())
            return fennrow_core::TrimmedText(*rs, QStringLiteral("GRBJH"));
        return {};
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
        // An edited visit keeps the number it was loaded with.
        return lsh.isEmpty() ? QString() : std::as_const(*record_)[u"GRBJH"];
    }
}

// Empties line edits and combo boxes. Date pickers are left untouched, so add() sets the visit
// date itself.
void FrmSf::ClearFields()
{
    for (QWidget* w : std::as_const(controls_)) {
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->clear();
        else if (auto* c = qobject_cast<QComboBox*>(w))
            c->setCurrentIndex(-1), c->setEditText(QString());
    }
    // The loop above has also wiped the dose units, so their default has to be put back
    // afterwards.
    for (int k = 0; k < 4; ++k)
        edit(QStringLiteral("TxtDw%1").arg(k))->setText(QStringLiteral("mg"));
    cmdSave->setEnabled(true);
}

// Returns the binding table as a first and past-the-end pointer, so that one loop can serve two
// tables of different length.
static std::pair<const FieldBinding*, const FieldBinding*> bindings(Disease d)
{
    if (d == Disease::Hypertension)
        return {std::begin(kGxyFields), std::end(kGxyFields)};
    return {std::begin(kTnbFields), std::end(kTnbFields)};
}

// Moves the entries from the controls into record_, ready for the database. EditMode and
// CurrentLsh must be set before, as they decide which personal record number is looked up. LSH is
// left to save().
void FrmSf::CollectRecord()
{
    FollowUpRecord& r = *record_;
    // Read once, so the DateTime columns of one save carry the same time. They combine the
    // picker's date with the time of saving, not with a time held by the picker.
    const QString clock = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    const auto [first, last] = bindings(disease_);
    for (const FieldBinding* b = first; b != last; ++b) {
        QWidget* w = control(QString::fromLatin1(b->control));
        const QString column = QString::fromLatin1(b->column);
        const QString text = platform::desktop::controlText(w);
        switch (b->rule) {
        case Rule::Text:
        case Rule::Unit:
            r[column] = text;
            break;
        case Rule::Number:
            r[column] = NumberText(text);
            break;
        case Rule::DateTime:
            r[column] = static_cast<DatePicker*>(w)->value().date().toString(QStringLiteral("yyyy-MM-dd ")) + clock;
            break;
        case Rule::ShortDate:
            r[column] = static_cast<DatePicker*>(w)->value().date().toString(QStringLiteral("yyyy-MM-dd"));
            break;
        case Rule::Picker:
            r[column] = myGroupBox1->Bm();
            r[QString::fromLatin1(b->secondColumn)] = myGroupBox1->Text();
            break;
        // Stores code "1" for "无" or an empty box and "2" for other text. The text goes to the
        // second column as typed.
        case Rule::Reaction:
            r[column] = (text.trimmed() == u"无" || text.trimmed().isEmpty()) ? QStringLiteral("1") : QStringLiteral("2");
            r[QString::fromLatin1(b->secondColumn)] = text;
            break;
        case Rule::Category:
        case Rule::FootPulse: {
            const auto* c = static_cast<QComboBox*>(w);
            const QString t = text.trimmed();
            // indexOf() gives -1 for a text outside the list, so pos is 0 then and 1 or more for a
            // listed choice: "不良反应" gives 3.
            const int pos = int(comboItems(QString::fromLatin1(b->control)).indexOf(text)) + 1;
            if (b->rule == Rule::Category) {
                // An empty category is stored as "-1", whereas an empty foot pulse leaves both its
                // code and its text empty.
                r[column] = t.isEmpty() ? QStringLiteral("-1") : QString::number(pos);
            } else {
                r[column] = t.isEmpty() ? QString() : QString::number(pos);
                r[QString::fromLatin1(b->secondColumn)] = t.isEmpty() ? QString() : text;
            }
            Q_UNUSED(c);
            break;
        }
        case Rule::Doctor:
            // The box shows the doctor's name; the login id travels with it in the "Tag" property.
            // Code that sets the text must set the tag as well, or the two columns will describe
            // different people.
            r[column] = w->property("Tag").toString();
            r[QString::fromLatin1(b->secondColumn)] = text;
            break;
        }
    }
    using namespace glbPublic;
    // A new visit passes an empty serial, because CurrentLsh may still hold that of a visit viewed
    // earlier.
    r[u"GRBJH"] = personalRecordNumber(EditMode == u"Add" ? QString() : CurrentLsh);
    r[u"SHZT"] = QStringLiteral("0");
    r[u"DJFS"] = QStringLiteral("0");
    r[u"JLZT"] = QStringLiteral("0");
    r[u"DJRQ"].clear();
    // User and department are those signed in now. They are set for an edit as well, replacing
    // what loadRecord() has read.
    r[u"DJRY"] = gUserName;
    r[u"DJRYBM"] = gLoginId;
    r[u"DJJGDM"] = gUserDeptCode;
    r[u"DJJGMC"] = gUserDeptName;
    r[u"SYSSCBZ"].clear();
    r[u"SYSSCSJ"].clear();
    r[u"HCard_no"] = TxtCardNo->text();
}

// Fills the controls from record_, the reverse of CollectRecord(). Bindings are applied in table
// order, so signals sent by an early control are overruled by the stored values of later ones.
void FrmSf::ShowRecord()
{
    const FollowUpRecord& r = *record_;
    const auto [first, last] = bindings(disease_);
    for (const FieldBinding* b = first; b != last; ++b) {
        QWidget* w = control(QString::fromLatin1(b->control));
        const QString v = r[QString::fromLatin1(b->column)];
        auto* e = qobject_cast<QLineEdit*>(w);
        auto* c = qobject_cast<QComboBox*>(w);
        switch (b->rule) {
        case Rule::Text:
        // The same rule is used for line edits and combo boxes, so the actual widget type decides.
        // setEditText() shows the text even if it is not among the choices.
        case Rule::Number:
            if (e)
                e->setText(v);
            else if (c)
                c->setEditText(v);
            break;
        case Rule::Unit:
            e->setText(v.isEmpty() ? QStringLiteral("mg") : v);
            break;
        case Rule::DateTime:
        case Rule::ShortDate: {
            auto* p = static_cast<DatePicker*>(w);
            // Hypertension takes the first ten characters as the date and adds the current time. A
            // text that is not a date leaves the picker as it was. In the other cases the picker
            // gets the stored text to interpret.
            if (disease_ == Disease::Hypertension && b->rule == Rule::DateTime) {
                const QDateTime stored = QDateTime::fromString(v.left(10), QStringLiteral("yyyy-MM-dd"));
                if (stored.isValid())
                    p->setValue(QDateTime(stored.date(), QTime::currentTime()));
            } else {
                p->setValueText(v);
            }
            break;
        }
        case Rule::Picker:
            myGroupBox1->setBm(v);
            myGroupBox1->setText(r[QString::fromLatin1(b->secondColumn)]);
            break;
        // Code "1" shows "无" whatever the second column holds, so a reaction saved as an empty
        // text comes back as "无".
        case Rule::Reaction:
            e->setText(v.trimmed() == u"1" ? QStringLiteral("无") : r[QString::fromLatin1(b->secondColumn)]);
            break;
        case Rule::Category: {
            bool ok = false;
            const int pos = v.trimmed().toInt(&ok);
            // Turns the 1-based code back into an index: "3" selects index 2. Codes outside the
            // list, such as "-1" or "0", select nothing, and the edit text is then cleared too.
            c->setCurrentIndex(ok && pos >= 1 && pos <= c->count() ? pos - 1 : -1);
            if (c->currentIndex() < 0)
                c->setEditText(QString());
            break;
        }
        // Shown from the stored text; the code is not consulted.
        case Rule::FootPulse:
            c->setEditText(r[QString::fromLatin1(b->secondColumn)]);
            break;
        case Rule::Doctor:
            // While a new visit is being entered, the signed-in user stays its doctor even if a
            // listed visit is shown. Name and tag are set together in both branches.
            if (EditMode == u"Add") {
                e->setText(glbPublic::gUserName);
                e->setProperty("Tag", glbPublic::gLoginId);
            } else {
                e->setText(r[QString::fromLatin1(b->secondColumn)]);
                e->setProperty("Tag", v);
            }
            break;
        }
    }
}

// Brings the form to the front, through its MDI subwindow if it has one, and puts the focus on
// CmdAdd.
void FrmSf::comeForward()
{
    const auto forward = [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            sub->raise();
            if (QMdiArea* area = sub->mdiArea())
                area->setActiveSubWindow(sub);
        }
        raise();
        window()->activateWindow();
        CmdAdd->setFocus(Qt::OtherFocusReason);
    };
    forward();
    // Once more after the input that opened the form, which the other screen may go on handling.
    QTimer::singleShot(0, this, forward);
}

// Shows the visit that was double-clicked; with nothing but the heading row it does nothing. The
// fields stay as locked or unlocked as they were, and CmdEdit becomes available so that
// editRecord() can unlock them.
void FrmSf::showListRow()
{
    if (vsFgDetail->rows() <= 1)
        return;
    CmdEdit->setEnabled(true);
    CmdPrint->setEnabled(true);
    const QString key = vsFgDetail->textMatrix(vsFgDetail->row(), 0).trimmed();
    loadRecord(QStringLiteral("lsh=") + textLiteral(key));
    // Remembered as the target of a later update: save() writes to this serial number, not to the
    // row selected at that time.
    CurrentLsh = key;
    ShowRecord();
}

// Prepares an empty sheet for a new visit. The mode "Add" makes save() draw a new serial number
// and insert.
void FrmSf::add()
{
    setInputState(true);
    ClearFields();
    picker(QStringLiteral("DtSfrq"))->setValue(Common::GetServerDate(false));
    // Called directly, so the next date is right even if the picker reports no change because the
    // date was already the same.
    setNextVisitDate();
    EditMode = QStringLiteral("Add");
    auto* doctor = edit(QStringLiteral("TxtSfys"));
    doctor->setText(glbPublic::gUserName);
    // The id belongs to the name set above; CollectRecord() saves both.
    doctor->setProperty("Tag", glbPublic::gLoginId);
}

// Unlocks the visit that showListRow() has loaded, without reading it again. The target of the
// update is the CurrentLsh set there.
void FrmSf::editRecord()
{
    setInputState(true);
    // Must follow setInputState(), which enables the buttons together and would switch this one on
    // again.
    if (disease_ == Disease::Hypertension)
        CmdEdit->setEnabled(false);
    EditMode = QStringLiteral("Edit");
}

// Checks the entries one after another and stops at the first that fails, before anything is
// collected or written. Then it collects the record, gives it a serial number, inserts or updates,
// and reloads the list.
void FrmSf::save()
{
    QComboBox* zg = combo(QStringLiteral("CobZg"));
    if (zg->currentText().trimmed().isEmpty()) {
        message(this, QStringLiteral("请选择转归方式!"));
        zg->setFocus();
        return;
    }
    QLineEdit* height = edit(QStringLiteral("TxtHeight"));
    const double h = leadingValue(height->text());
    // Catches a height given in metres: 1.70 is refused, while 20 and above pass. An empty box or
    // 0 counts as not measured and is accepted.
    if (!height->text().trimmed().isEmpty() && h != 0 && h < 20) {
        message(this, QStringLiteral("身高填写错误！请注意填写单位是【厘米】!"));
        height->setFocus();
        return;
    }
    if (myGroupBox1->Text().trimmed().isEmpty()) {
        message(this, QStringLiteral("请填写症状！"));
        myGroupBox1->setFocus();
        return;
    }
    // Checks that the values are present, not how large they are; high pressure is only warned
    // about when the box is left.
    if (disease_ == Disease::Hypertension) {
        if (edit(QStringLiteral("TxtGxy"))->text().trimmed().isEmpty() ||
            edit(QStringLiteral("TxtDxy"))->text().trimmed().isEmpty()) {
            message(this, QStringLiteral("舒张压、收缩压必须填写。"));
            return;
        }
    } else if (edit(QStringLiteral("TxtKfxt"))->text().trimmed().isEmpty()) {
        message(this, QStringLiteral("请填写空腹血糖!"));
        edit(QStringLiteral("TxtKfxt"))->setFocus();
        return;
    }
    // A visit belongs to a patient: a form opened without one saves nothing.
    if (TxtCardNo->text().trimmed().isEmpty()) {
        message(this, QStringLiteral("没有病人卡号，不能保存随访记录！"));
        return;
    }
    CollectRecord();
    FollowUpRecord& r = *record_;
    bool saved = false;
    if (EditMode == u"Add") {
        // Set after CollectRecord(), replacing the serial that record_ may still hold from a visit
        // shown earlier.
        r[u"LSH"] = ModGxyTnb::NewSerialNumber(tableOf(disease_));
        saved = disease_ == Disease::Hypertension
                    ? ModGxyTnb::InsertHypertensionRecord(static_cast<HypertensionFollowUpRecord&>(r))
                    : ModGxyTnb::InsertDiabetesRecord(static_cast<DiabetesFollowUpRecord&>(r));
    } else {
        r[u"LSH"] = CurrentLsh;
        saved = disease_ == Disease::Hypertension
                    ? ModGxyTnb::UpdateHypertensionRecord(static_cast<HypertensionFollowUpRecord&>(r))
                    : ModGxyTnb::UpdateDiabetesRecord(static_cast<DiabetesFollowUpRecord&>(r));
    }
    // The card number has not changed, so no textChanged signal will refresh the list.
    GetvsfgDetail(TxtCardNo->text());
    if (saved) {
        // Locked only after success. If the write failed, the entries and the mode remain, and the
        // user can try again.
        setInputState(false);
        EditMode.clear();
    }
    // setInputState(false) has just switched printing off, so this has to come after it.
    CmdPrint->setEnabled(true);
}

// Deletes the selected visit after a confirmation and reloads the list. Row 0 is the heading, so a
// row of 0 or less means that no visit is selected.
void FrmSf::remove()
{
    if (vsFgDetail->row() <= 0) {
        message(this, QStringLiteral("请选中要删除的行！"));
        return;
    }
    if (platform::seams::msgBox(this, QStringLiteral("确定要删除随访记录么?"),
                                platform::seams::vbYesNo + platform::seams::vbQuestion,
                                QStringLiteral("提示")) != platform::seams::vbYes)
        return;
    const QString key = vsFgDetail->textMatrix(vsFgDetail->row(), 0).trimmed();
    if (disease_ == Disease::Hypertension)
        ModGxyTnb::DeleteHypertensionRecord(key);
    else
        ModGxyTnb::DeleteDiabetesRecord(key);
    QString card = TxtCardNo->text();
    while (card.startsWith(u' '))
        card.remove(0, 1);
    GetvsfgDetail(card);
}

// Opens the shared print sheet of the disease and has it load this patient's visits. If the opened
// form is not a FollowUpSheet, nothing is printed.
void FrmSf::print()
{
    QWidget* form = Forms::open(sheetName(), Forms::Kind{Forms::Instance::Shared, Forms::Placement::Separate,
                                                         Forms::Showing::Modeless},
                                nullptr);
    auto* sheet = dynamic_cast<FollowUpSheet*>(form);
    if (!sheet)
        return;
    QString card = TxtCardNo->text();
    while (card.startsWith(u' '))
        card.remove(0, 1);
    // The year comes from the visit date on the form, not from today, so viewing an older visit
    // prints that year's sheet.
    const QString year = Common::GetYearText(picker(QStringLiteral("DtSfrq"))->valueText());
    // The condition begins with " and" and so has to be appended to an existing one. The upper
    // bound includes 23:59:59 because visit dates are stored with a time, and a visit on the last
    // day of the year would otherwise fall outside.
    sheet->GetPrnDetail(QStringLiteral(" and hcard_no=") + textLiteral(card) + QStringLiteral(" and sfrq between '") +
                        year + QStringLiteral("-01-01' and '") + year + QStringLiteral("-12-31 23:59:59'"));
    const QString name = lblName->text();
    if (disease_ == Disease::Hypertension)
        sheet->setPatientName(name, QStringLiteral("姓名: ") + name, true);
    else
        sheet->setPatientName(name, QStringLiteral("姓名：") + name, false);
}

FrmGxySf::FrmGxySf(QWidget* parent) : FrmSf(Disease::Hypertension, parent) {}

// Takes the patient from the calling screen and brings the form forward. The nine arguments are
// strings of one type, so the compiler will not notice two of them being swapped; note that the
// card number comes last.
void FrmGxySf::setPatient(const QString& address, const QString& age, const QString& name, const QString& nation,
                          const QString& phone, const QString& sex, const QString& tel, const QString& chargeType,
                          const QString& cardNo)
{
    lblAddress->setText(address);
    // A number different from the present one loads the visit list here, before the remaining
    // labels are filled.
    TxtCardNo->setText(cardNo);
    lblAge->setText(age);
    lblName->setText(name);
    lblNation->setText(nation);
    lblPhone->setText(phone);
    lblSex->setText(sex);
    lblTel->setText(tel);
    lblChargeType->setText(chargeType);
    comeForward();
}

FrmTnbSf::FrmTnbSf(QWidget* parent) : FrmSf(Disease::Diabetes, parent) {}

// Same argument order and effects as FrmGxySf::setPatient(); a change to one usually has to be
// made in the other.
void FrmTnbSf::setPatient(const QString& address, const QString& age, const QString& name, const QString& nation,
                          const QString& phone, const QString& sex, const QString& tel, const QString& chargeType,
                          const QString& cardNo)
{
    lblAddress->setText(address);
    TxtCardNo->setText(cardNo);
    lblAge->setText(age);
    lblName->setText(name);
    lblNation->setText(nation);
    lblPhone->setText(phone);
    lblSex->setText(sex);
    lblTel->setText(tel);
    lblChargeType->setText(chargeType);
    comeForward();
}

}  // namespace FollowUp
