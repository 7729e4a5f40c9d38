/*
 * Searches the outpatient index by combined conditions and hands the chosen patient back to the
 * caller. Leaving the name, pinyin, address or unit box checks or completes its text; the query
 * button then turns the boxes into a where clause, and the matching records fill the grid. A
 * double click or Return on a row stores its numbers in PatientId and InpNo, sets OK and accepts
 * the dialog, but only if the caller has set TransferFrom to 1. Row 0 of the grid holds the
 * headings, so a row count of 1 means an empty result throughout.
 */
#include "workstation/registration/frmmzpatientquery.h"

#include "platform/automation/error.h"
#include "platform/data/connection.h"
#include "platform/data/literals.h"
#include "platform/data/recordset.h"
#include "platform/desktop/focus.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/keys.h"
#include "platform/desktop/twips.h"
#include "platform/runtime/conversions.h"
#include "platform/seams/seams.h"
#include "workstation/core/database.h"
#include "workstation/core/gateway.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"
#include "workstation/core/helpers.h"
#include "workstation/registration/registrationsql.h"
#include "workstation/shell/lookups.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rt = platform::runtime;
namespace seams = platform::seams;
using platform::data::RecordsetPtr;
using platform::desktop::ValidateOnLeave;

namespace {

const QString kTitle = QStringLiteral("主索引查询");

// Fifteen headings, in step with kWidths and the loop in InitResultGrid. The order also matters to
// kFields, which fills by column position, and to choose, which reads columns 0 and 1 back.
const QString kFormat = QStringLiteral(
    "<门诊号|<卡号|<姓名|<性别|<出生日期|<社保卡号|<身份证号|<单位|<联系地址|<邮编|<电话|<联系人|<联系人地址|<邮编|<电话");
constexpr int kWidths[15] = {1100, 1200, 1500, 800, 1500, 1500, 2000, 1500, 2000, 1200, 1500, 2000, 1200, 1200, 1200};
// The fields of columns 0 to 11; the later columns stay empty.
const char16_t* const kFields[12] = {u"PersonNo", u"HCard_no", u"Name", u"Sex", u"BirthDay", u"health_record_id",
                                     u"ID_NO", u"Unit", u"Address", nullptr, u"Phone", u"Telephone"};

// A day as "yyyy-MM-dd": the ISO form is that for the years 1 to 9999 and needs no format parser.
QString dayText(const QDate& d)
{
    // An invalid date has year 0, so it takes the second form, which yields an empty text.
    return d.year() >= 1 && d.year() <= 9999 ? d.toString(Qt::ISODate) : d.toString(QStringLiteral("yyyy-MM-dd"));
}

// Whether a text starts with a valid day "yyyy-mm-dd", alone or followed by a blank.
bool startsWithDay(const QString& text)
{
    // The length is tested first, because the positions after it are read unchecked. A text such
    // as "1980-05-06T08:00" is refused here: position 10 has to be a blank.
    if (text.size() < 10 || text[4] != u'-' || text[7] != u'-' || (text.size() != 10 && text[10] != u' '))
        return false;
    bool y = false, m = false, d = false;
    const QDate date(QStringView(text).left(4).toInt(&y), QStringView(text).mid(5, 2).toInt(&m),
                     QStringView(text).mid(8, 2).toInt(&d));
    // The shape alone is not enough: "1980-02-30" parses into three numbers but is no calendar
    // day, and isValid turns it down.
    return y && m && d && date.isValid();
}

// A birth date as "YYYY-MM-DD"; the stored text "yyyy-mm-dd hh:mm:ss" is read without the
// general date parser.
QString dateText(const QVariant& v)
{
    // Typed dates are answered from their value; only what remains is treated as text.
    if (v.typeId() == QMetaType::QDateTime)
        return dayText(v.toDateTime().date());
    if (v.typeId() == QMetaType::QDate)
        return dayText(v.toDate());
    const QString text = v.toString();
    if (startsWithDay(text))
        return text.left(10);
    // Reached by texts in another form, such as "1980/5/6", which need the general parser.
    return dayText(rt::CDate(text).date());
}

// The birth date cell as dateText gives its value; a Null gives the empty text. The
// recordset's text of a date is "yyyy-MM-dd HH:mm:ss", whose day is the value's day, and of
// a stored text that is no date that text: so a text that starts with a day is answered
// without reading the value as a date.
QString birthDayText(const platform::data::Recordset& rs, int field)
{
    QString text = rs.text(field);
    if (startsWithDay(text)) {
        text.truncate(10);
        return text;
    }
    // The value is read only when the text did not start with a day, and a Null has to be caught
    // here before dateText would try to convert it.
    const QVariant v = rs.value(field);
    return v.isNull() ? QString() : dateText(v);
}

using platform::data::doubledQuotes;

// A "contains" condition with its own leading " and ", ready to be appended to a where clause:
// column "name" and text "王" give " and name like '%王%'". The column goes in unchanged, so it has
// to be a column name from the code; only the text has its quotes doubled.
QString likeClause(const QString& column, const QString& text)
{
    return QStringLiteral(" and ") + column + QStringLiteral(" like '%") + doubledQuotes(text) + QStringLiteral("%'");
}

// The name_phonetic pattern of pinyin initials: "ZS" gives "Z% S%".
QString initialsPattern(const QString& initials)
{
    QStringList parts;
    // Blanks are skipped, so "Z S" and "ZS" give the same pattern. Each % takes up the rest of a
    // syllable and the joining blank stands for the gap between syllables; with no leading %, the
    // first initial must begin the stored spelling.
    for (const QChar c : initials)
        if (c != u' ')
            parts << QString(c) + u'%';
    return parts.join(u' ');
}

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

}  // namespace

frmMzPatientQuery::frmMzPatientQuery(QWidget* parent) : QDialog(parent)
{
    // Stays in force for the whole construction; the error branch below restores the cursor before
    // its message box appears.
    seams::OverrideCursor wait;
    setObjectName(QStringLiteral("frmMzPatientQuery"));
    setWindowTitle(QStringLiteral("门诊病人主索引查寻"));
    setSizeGripEnabled(true);
    // Returns the widget with its own type, so creating, naming and storing it fit in one
    // expression.
    auto named = [](auto* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    auto* top = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("条件"), this);
    auto* g = new QGridLayout(frame);
    txtPatienId = named(new QLineEdit(frame), "txtPatienId");
    txtName = named(new QLineEdit(frame), "txtName");
    txtAgeStart = named(new QLineEdit(frame), "txtAgeStart");
    txtAgeEnd = named(new QLineEdit(frame), "txtAgeEnd");
    for (QLineEdit* age : {txtAgeStart, txtAgeEnd}) {
        // Three characters keep a typed number within 999, well inside the 16-bit range
        // BuildCondition converts to.
        age->setMaxLength(3);
        age->setMaximumWidth(60);
    }
    txtPatientNameSpellTop = named(new QLineEdit(frame), "txtPatientNameSpellTop");
    cboSex = named(new QComboBox(frame), "cboSex");
    txtPatientNameSpell = named(new QLineEdit(frame), "txtPatientNameSpell");
    txtUnitName = named(new QLineEdit(frame), "txtUnitName");
    txtBornPlace = named(new QLineEdit(frame), "txtBornPlace");
    cmdQuery = named(new QPushButton(QStringLiteral("查询(&Q)"), frame), "cmdQuery");
    cmdClear = named(new QPushButton(QStringLiteral("清屏(&R)"), frame), "cmdClear");
    cmdClose = named(new QPushButton(QStringLiteral("关闭(&X)"), frame), "cmdClose");

    auto* ages = new QHBoxLayout;
    ages->addWidget(txtAgeStart);
    ages->addWidget(new QLabel(QStringLiteral("至"), frame));
    ages->addWidget(txtAgeEnd);
    g->addWidget(caption(QStringLiteral("病人ID号:"), frame), 0, 0);
    g->addWidget(txtPatienId, 0, 1);
    g->addWidget(caption(QStringLiteral("姓名:"), frame), 0, 2);
    g->addWidget(txtName, 0, 3);
    g->addWidget(caption(QStringLiteral("年龄:"), frame), 0, 4);
    g->addLayout(ages, 0, 5);
    g->addWidget(caption(QStringLiteral("姓名拼音头:"), frame), 1, 0);
    g->addWidget(txtPatientNameSpellTop, 1, 1);
    g->addWidget(caption(QStringLiteral("性别:"), frame), 1, 2);
    g->addWidget(cboSex, 1, 3);
    g->addWidget(caption(QStringLiteral("姓名拼音:"), frame), 1, 4);
    g->addWidget(txtPatientNameSpell, 1, 5);
    g->addWidget(caption(QStringLiteral("单位名称:"), frame), 2, 0);
    g->addWidget(txtUnitName, 2, 1, 1, 3);
    g->addWidget(caption(QStringLiteral("地址:"), frame), 2, 4);
    g->addWidget(txtBornPlace, 2, 5);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {cmdQuery, cmdClear, cmdClose}) {
        // Buttons in a QDialog are auto-default, so Enter in a line edit would press one of them.
        // Turned off, Enter is left to EnterAsTab for moving on.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    g->addLayout(buttons, 0, 6, 3, 1);
    top->addWidget(frame);
    vfgQuery = named(new platform::desktop::Grid(this), "vfgQuery");
    vfgQuery->setEditable(false);
    top->addWidget(vfgQuery, 1);

    // A failure in here is shown but does not stop the construction: tab order, validators and
    // button connections below are still set up.
    try {
        resize(platform::desktop::twipsToPixelsX(10650, this), platform::desktop::twipsToPixelsY(6900, this));
        InitResultGrid();
        cboSex->addItems({QStringLiteral("男"), QStringLiteral("女"), QStringLiteral("其它")});
        // No choice means an empty currentText, which BuildCondition takes as no condition on the
        // sex.
        cboSex->setCurrentIndex(-1);
    } catch (const platform::automation::Error& e) {
        wait.restore();
        seams::messageBox(this, seams::Icon::Information, e.source(), glbPublic::ShownDescription(e.description()));
    }

    // The tab sequence starts at the pinyin box and differs from the layout on screen. Each pair
    // is linked in turn, so a new widget belongs at its place in this array.
    QWidget* order[] = {txtPatientNameSpell, txtName, cboSex, txtAgeStart, txtAgeEnd, txtBornPlace, txtUnitName,
                        vfgQuery, txtPatientNameSpellTop, txtPatienId, cmdClose, cmdClear, cmdQuery};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    auto* enterAsTab = new platform::desktop::EnterAsTab(this);
    // The grid needs Return itself to choose a row, and the buttons are left out as well.
    for (QWidget* w : std::initializer_list<QWidget*>{vfgQuery, cmdQuery, cmdClear, cmdClose})
        enterAsTab->exclude(w);
    cboSex->installEventFilter(this);

    // The name and pinyin handlers ignore the cancel flag and so cannot hold the focus; the
    // address and unit handlers receive it and set it when a look-up is refused.
    auto* vName = new ValidateOnLeave(txtName);
    connect(vName, &ValidateOnLeave::validate, this, [this](bool&) { nameLeft(); });
    auto* vSpell = new ValidateOnLeave(txtPatientNameSpell);
    connect(vSpell, &ValidateOnLeave::validate, this, [this](bool&) { pinyinLeft(); });
    auto* vArea = new ValidateOnLeave(txtBornPlace);
    connect(vArea, &ValidateOnLeave::validate, this, [this](bool& cancel) { areaLeft(cancel); });
    auto* vUnit = new ValidateOnLeave(txtUnitName);
    connect(vUnit, &ValidateOnLeave::gotFocus, this, [this] {
        txtUnitName->selectAll();
        // Kept for unitLeft, which skips the look-up if the text has not changed since the focus
        // came in.
        unitAtFocus_ = rt::Trim(txtUnitName->text());
    });
    connect(vUnit, &ValidateOnLeave::validate, this, [this](bool& cancel) { unitLeft(cancel); });

    connect(cmdQuery, &QPushButton::clicked, this, &frmMzPatientQuery::runQuery);
    connect(cmdClear, &QPushButton::clicked, this, &frmMzPatientQuery::ClearConditions);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(vfgQuery, &platform::desktop::Grid::dblClick, this, &frmMzPatientQuery::choose);
    connect(vfgQuery, &platform::desktop::Grid::keyDown, this, [this](int& keyCode, int) {
        if (keyCode == platform::desktop::key::Return)
            choose();
    });
    txtPatientNameSpell->setFocus();
}

// A key pressed down in the sex list first removes its choice.
bool frmMzPatientQuery::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cboSex && event->type() == QEvent::KeyPress)
        cboSex->setCurrentIndex(-1);
    // The key is passed on, not swallowed, so the list handles the same key starting from no
    // choice.
    return QDialog::eventFilter(watched, event);
}

void frmMzPatientQuery::InitResultGrid()
{
    // Leaves just the heading row, the empty state that runQuery tests for.
    vfgQuery->setRows(1);
    vfgQuery->setFixedRows(1);
    vfgQuery->setFixedCols(0);
    vfgQuery->setFormatString(kFormat);
    for (int c = 0; c < 15; ++c)
        vfgQuery->setColWidth(c, kWidths[c]);
}

void frmMzPatientQuery::ClearConditions()
{
    for (QLineEdit* box : {txtPatienId, txtPatientNameSpell, txtName, txtBornPlace, txtAgeStart, txtAgeEnd,
                           txtUnitName, txtPatientNameSpellTop})
        box->clear();
    // Tag holds the code of a picked address or unit and is emptied along with the text. The query
    // itself searches by the visible text, not by this code.
    txtBornPlace->setProperty("Tag", QString());
    txtUnitName->setProperty("Tag", QString());
    cboSex->setCurrentIndex(-1);
    vfgQuery->setRows(1);
}

// Returns the where clause, or nullopt after telling the user what is missing, so the caller needs
// no message of its own. An age that is no number leaves as an exception instead.
std::optional<QString> frmMzPatientQuery::BuildCondition()
{
    const QString ageStart = rt::Trim(txtAgeStart->text());
    const QString ageEnd = rt::Trim(txtAgeEnd->text());
    if (ageStart.isEmpty() != ageEnd.isEmpty()) {
        seams::messageBox(this, seams::Icon::Information, kTitle,
                          QStringLiteral("起始年龄和截止年龄必须同时存在或为空！"));
        return std::nullopt;
    }
    // The constant true condition lets every later part begin with " and ", whichever of them
    // comes first.
    QString where = QStringLiteral(" where 1=1 ");
    int conditions = 0;
    if (!ageStart.isEmpty()) {
        const qint16 start = rt::CInt(ageStart);  // a text that is no number raises
        const qint16 end = rt::CInt(ageEnd);
        // The higher age gives the earlier day, and "between" wants the earlier day first. With
        // ages 20 and 30 on a server day of 2024-06-15, s is 2004-06-15 and e is 1994-06-15, so e
        // leads.
        const QString s = Common::GetServerDateYearsBack(start).date().toString(QStringLiteral("yyyy-MM-dd"));
        const QString e = Common::GetServerDateYearsBack(end).date().toString(QStringLiteral("yyyy-MM-dd"));
        where += QStringLiteral(" and birthday between '") + e + QStringLiteral("' and '") + s + u'\'';
        // Both age boxes together count as one condition.
        conditions = 1;
    }
    const QString sex = rt::Trim(cboSex->currentText());
    if (!sex.isEmpty()) {
        // The card file stores "其他": the list's "其它" finds both spellings.
        if (sex == u"其它")
            where += QStringLiteral(" and (sex like '%其它%' or sex like '%其他%')");
        else
            where += likeClause(QStringLiteral("sex"), sex);
        ++conditions;
    }
    // Boxes searched with a plain "contains"; the initials box is handled separately below, since
    // its text must first become a pattern. Both it and the full pinyin box test name_phonetic,
    // and if both are filled both must match.
    const std::pair<QLineEdit*, QString> boxes[] = {{txtPatienId, QStringLiteral("personno")},
                                                    {txtPatientNameSpell, QStringLiteral("name_phonetic")},
                                                    {txtName, QStringLiteral("name")},
                                                    {txtBornPlace, QStringLiteral("address")},
                                                    {txtUnitName, QStringLiteral("Unit")}};
    for (const auto& [box, column] : boxes)
        if (!box->text().isEmpty()) {
            where += likeClause(column, box->text());
            ++conditions;
        }
    const QString initials = rt::Trim(txtPatientNameSpellTop->text());
    if (!initials.isEmpty()) {
        where += QStringLiteral(" and name_phonetic like '") + doubledQuotes(initialsPattern(initials)) + u'\'';
        ++conditions;
    }
    // An age range plus a sex reaches two and passes; a name alone counts one and is refused.
    if (conditions < 2) {
        seams::messageBox(this, seams::Icon::None, kTitle, QStringLiteral("至少要选择两个条件..."));
        return std::nullopt;
    }
    return where;
}

void frmMzPatientQuery::runQuery()
{
    std::optional<QString> where;
    // Catches chiefly an age that cannot be converted; the grid has not been touched yet, so the
    // previous result stays visible.
    try {
        where = BuildCondition();
    } catch (...) {
        // the window's own box (no icon, the program's title), unlogged: kept, not ReportError's
        const glbPublic::ErrorRecord e = glbPublic::CaughtError();
        seams::messageBox(this, seams::Icon::None, QString(), glbPublic::ShownDescription(e.Description));
        return;
    }
    if (!where)
        return;
    seams::OverrideCursor wait;
    // Clearing would cut the grid to one row, while the fill writes to rows counted in advance.
    cmdClear->setEnabled(false);
    vfgQuery->setRows(1);
    // Reports its failures itself and does not pass them on, which the enabling of the button
    // below relies on.
    FillPatientGrid(*where);
    cmdClear->setEnabled(true);
    if (vfgQuery->rows() == 1) {
        wait.restore();
        seams::messageBox(this, seams::Icon::Information, kTitle, QStringLiteral("没有满足条件的病人"));
        txtPatientNameSpell->setFocus();
    }
}

void frmMzPatientQuery::FillPatientGrid(const QString& where)
{
    RecordsetPtr rs;
    try {
        auto connection = fennrow_core::RequireConnection();
        rs = RegistrationSql::patientsOf(*connection, where);
        if (rs && rs->isOpen() && !rs->eof()) {
            vfgQuery->setUpdatesEnabled(false);
            // One row more than the records, for the heading. The rows are made once up front, so
            // recordCount must give the full number before the loop writes to them.
            vfgQuery->setRows(int(rs->recordCount()) + 1);
            int fields[12];
            // Field positions are looked up once, not for each record. Column 9 has no field and
            // gets -1, which the loop skips.
            for (int c = 0; c < 12; ++c)
                fields[c] = kFields[c] ? rs->fieldIndex(kFields[c]) : -1;
            int row = 0;
            for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
                // Raised before use, so the first record lands in row 1 under the heading.
                ++row;
                for (int c = 0; c < 12; ++c) {
                    if (fields[c] < 0)
                        continue;
                    QString text;
                    if (c == 4) {
                        text = birthDayText(*rs, fields[c]);
                    } else {
                        const QVariant v = rs->takeValue(fields[c]);  // each cell is read once
                        if (v.isNull())
                            continue;
                        text = Common::TrimValue(v);
                    }
                    // Empty texts are not written, so the cells have to be blank beforehand;
                    // runQuery cuts the grid to its heading before each fill.
                    if (!text.isEmpty())
                        vfgQuery->setTextMatrix(row, c, text);
                }
            }
            vfgQuery->setUpdatesEnabled(true);
        }
        if (rs && rs->isOpen())
            rs->close();
    } catch (...) {
        // Painting may have been switched off when the error came; without this the grid would
        // stay frozen.
        vfgQuery->setUpdatesEnabled(true);
        // The pointer is still null if the connection or the query itself failed.
        if (rs && rs->isOpen())
            rs->close();
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void frmMzPatientQuery::choose()
{
    const int row = vfgQuery->row();
    // Row 0 is the heading and a negative row is no selection. With any other TransferFrom the
    // dialog stays open and nothing is handed over.
    if (row <= 0 || row >= vfgQuery->rows() || TransferFrom != 1)
        return;
    // PatientId takes the person number of column 0 and InpNo the card number of column 1. Both
    // are set before accept, so they are ready when the dialog ends.
    PatientId = rt::Trim(vfgQuery->textMatrix(row, 0));
    InpNo = rt::Trim(vfgQuery->textMatrix(row, 1));
    OK = true;
    accept();
}

// Compares the pinyin made from the name with the typed one and, if they differ, lets the user
// decide which box wins. Yes keeps the name and overwrites the pinyin; No keeps the pinyin and
// empties the name.
void frmMzPatientQuery::nameLeft()
{
    const QString name = txtName->text();
    if (name.isEmpty() || rt::Trim(txtPatientNameSpell->text()).isEmpty())
        return;
    const QString pinyin = Common::GetPinyin(name);
    // Only the typed side is raised to upper case, so the match relies on GetPinyin giving
    // capitals.
    if (txtPatientNameSpell->text().toUpper() == pinyin)
        return;
    const int answer = seams::messageBox(this, seams::Icon::Information, kTitle,
                                         QStringLiteral("姓名与姓名拼音不符,\n是否以姓名为准?"), seams::Buttons::YesNo);
    if (answer == seams::vbYes)
        txtPatientNameSpell->setText(pinyin);
    else
        txtName->clear();
}

// The mirror of nameLeft, asked from the other side: here Yes keeps the typed pinyin and empties
// the name, and No replaces the pinyin with that of the name.
void frmMzPatientQuery::pinyinLeft()
{
    const QString spell = txtPatientNameSpell->text();
    if (spell.isEmpty() || txtName->text().isEmpty())
        return;
    const QString pinyin = Common::GetPinyin(txtName->text());
    if (rt::Trim(spell.toUpper()) == pinyin)
        return;
    const int answer =
        seams::messageBox(this, seams::Icon::Information, kTitle, QStringLiteral("姓名与姓名拼音不符,\n是否以姓名拼音为准?"),
                          seams::Buttons::YesNo);
    if (answer == seams::vbYes)
        txtName->clear();
    else
        txtPatientNameSpell->setText(pinyin);
}

void frmMzPatientQuery::areaLeft(bool& cancel)
{
    const QString typed = rt::Trim(txtBornPlace->text());
    // acceptedAddress_ is null until the first successful pick, so the null test keeps it from
    // matching before then. Afterwards, leaving the box with the accepted name unchanged opens no
    // second look-up.
    if (!acceptedAddress_.isNull() && typed == acceptedAddress_)
        return;
    if (typed.isEmpty()) {
        txtBornPlace->setProperty("Tag", QString());
        return;
    }
    seams::OverrideCursor wait;
    Common::PickedCodeName picked;
    // A true result means nothing was accepted: the box is emptied and cancel keeps the focus in
    // it.
    if (Common::PickArea(typed, picked)) {
        txtBornPlace->clear();
        txtBornPlace->setProperty("Tag", QString());
        cancel = true;
        return;
    }
    if (picked.Code.isEmpty() && picked.Name.isEmpty())
        return;  // the look-up failed and reported itself
    txtBornPlace->setText(rt::Trim(picked.Name));
    txtBornPlace->setProperty("Tag", rt::Trim(picked.Code));
    // Stored trimmed, as the comparison at the top uses the trimmed text.
    acceptedAddress_ = rt::Trim(picked.Name);
}

// Works like areaLeft, but compares with the text the box had when it got the focus, not with the
// last name picked.
void frmMzPatientQuery::unitLeft(bool& cancel)
{
    const QString typed = rt::Trim(txtUnitName->text());
    if (typed.isEmpty() || typed == unitAtFocus_) {
        txtUnitName->setProperty("Tag", QString());
        return;
    }
    seams::OverrideCursor wait;
    Common::PickedCodeName picked;
    if (Common::PickContractUnit(typed, picked)) {
        txtUnitName->clear();
        txtUnitName->setProperty("Tag", QString());
        cancel = true;
        return;
    }
    // An empty pick without a refusal leaves the typed text in place, and the focus may move on.
    if (picked.Code.isEmpty() && picked.Name.isEmpty())
        return;
    txtUnitName->setText(rt::Trim(picked.Name));
    txtUnitName->setProperty("Tag", rt::Trim(picked.Code));
}
