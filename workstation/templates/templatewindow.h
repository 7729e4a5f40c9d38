#pragma once
// The two template maintenance windows: drug templates (frmPhamsheet) and order sheets
// (frmsetsheet). They carry the same controls and handlers; one implementation serves both,
// with the points where they differ gathered in a table of the kind (templatewindow.cpp).
//
// A window shows a flat tree of the user's templates on the left, the template on show on
// the right (header boxes and the item grid), and works in three states: viewing (empty
// state text), "Adding" and "Editting". The tree, loader and item handlers run on the
// window's own connection per call; saving writes master and lines in one transaction.
#include "platform/desktop/grid.h"
#include "workstation/data/orderitem.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

class QAction;
class QComboBox;
class frmPrintPre;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace platform::data {
class Connection;
}

namespace platform::desktop {
class CheckBox;
class OptionButton;
class ValidateOnLeave;
}  // namespace platform::desktop

namespace Templates {

enum class TemplateKind { Drug, Sheet };

// The parts of a node tag: id, department code, input code and (drug templates) the memo.
struct TemplateTag {
    QString Id;
    QString DeptCode;
    QString InputCode;
    QString Memo;
};

// Raises (a conversion error) when the tag has fewer separators than its fields.
TemplateTag SplitTemplateTag(TemplateKind kind, const QString& tag);

class TemplateWindow : public QDialog {
    Q_OBJECT
public:
    ~TemplateWindow() override;

    TemplateKind kind() const { return kind_; }
    bool isDrug() const { return kind_ == TemplateKind::Drug; }
    bool editing() const;  // "Adding" or "Editting"

    // ---- controls ------------------------------------------------------------------------
    QWidget* tbToolBar;
    platform::desktop::OptionButton *OptPerson, *OptDept, *OptAll, *OptDisable;
    QLabel* lblQuery = nullptr;  // order-sheet window only
    QLineEdit* TxtQuery;
    QPushButton* CmdQuery;
    QWidget* picTitles;
    QList<QLabel*> lblTitle;
    QTreeWidget* tvTreeView;
    QLabel* imgSplitter;
    QFrame* picSplitter;
    QWidget* picLab;
    QList<QLineEdit*> txtLab;  // 0 department, 1 input code, 2 name, 3 memo
    QList<QLabel*> lblLab;     // their labels, same order
    std::array<QString, 4> txtLabTag;
    QComboBox* CobPrescType = nullptr;  // drug window
    QLabel* lblPrescType = nullptr;
    QLabel* lblCostCaption = nullptr;  // order-sheet window from here on
    QLabel* LblCost = nullptr;
    platform::desktop::CheckBox* ChkCli = nullptr;
    platform::desktop::CheckBox* ChkJc = nullptr;
    platform::desktop::CheckBox* ChkJY = nullptr;
    QComboBox* CobType = nullptr;
    QLabel* LblName = nullptr;
    platform::desktop::Grid* vfgLabItems;
    QFrame* Frame2;
    QPushButton *CmdAddMaster, *CmdModifyMaster, *CmdDeleteMaster;
    QFrame* Frame1;
    QPushButton *Command1, *CmdPrint, *cmdSave, *cmdCancel, *CmdAdd;
    QMenu* mnuLab;
    QAction *mnuAddLab, *mnuEditLab, *mnuDeleteLab, *mnuAddLabItem, *mnuDeleteLabItem;

    // ---- per-window state ----------------------------------------------------------------
    QString WindowState;    // "", "Adding" or "Editting"
    QString LastLoadedId;   // the id the tree had the loader show last
    bool Dragging = false;  // splitter
    int CurrentRow = 0;     // the row the item commands worked on last
    QString ClassBeforeEdit;
    QString NameBeforeEdit;
    QString DeptTextAtFocus;
    struct ItemClass {
        QString Name;
        QString Code;
    };
    QList<ItemClass> Classes;  // position 0 = the first class (drop-down entry 1)
    QString FreqList, UsageList, ClassComboList;
    OrderItemLine PickedLine;

    // ---- frame ---------------------------------------------------------------------------
    void Form_Load();
    void Form_Resize();
    void SizeControls(int x);  // twips
    void imgSplitter_MouseDown(int xTwips);
    void imgSplitter_MouseMove(int xTwips);
    void imgSplitter_MouseUp();
    void Command1_Click();
    // Twips of the window's client area.
    int scaleWidth() const;
    int scaleHeight() const;

    // ---- tree, scope and query -----------------------------------------------------------
    void FillTemplateTree(const QString& filter);
    QString ScopeFilter() const;
    void ClearTemplateView();
    void tvTreeView_NodeClick(QTreeWidgetItem* node);
    void tvTreeView_MouseDown(int button);
    void OptionClick(platform::desktop::OptionButton* option);
    void CmdQuery_Click();
    void mnuAddLab_Click();
    void mnuEditLab_Click();
    void mnuDeleteLab_Click();
    void CmdModifyMaster_Click();
    void CmdDeleteMaster_Click();
    QTreeWidgetItem* selectedNode() const;
    // Selects one scope option from code (shows it only; the tree is not filled).
    void showScope(platform::desktop::OptionButton* option);

    // ---- items ---------------------------------------------------------------------------
    void SetUpItemGrid();
    void LoadTemplate(const QString& name, const QString& tag);       // drug window
    void LoadSheetTemplate(const QString& name, const QString& tag);  // order-sheet window
    void LoadAny(const QString& name, const QString& tag);            // the window's loader
    void SetRowClass(const QString& code, int row);
    QString RowClassCode(int row) const;
    void ClearItemIfClassChanged(int row);
    void ClearRowItem(int row);
    void FillRowFromDrug(const QString& classCode, const QString& drugCode, const QString& name, const QString& itemSpec,
                         const QString& dosUnit, const QString& packUnit, const QString& packSpec);
    void FillRowFromPriceItem(const QString& classCode, const QString& itemCode, const QString& name,
                              const QString& itemSpec, const QString& price);
    bool CheckRowItem(int row);
    void UpdateTotalCost();
    void MoveToNextCell();
    void mnuAddLabItem_Click();
    void mnuDeleteLabItem_Click();
    void CmdAdd_Click();
    void vfgLabItems_BeforeEdit(int row, int col, bool& cancel);
    void vfgLabItems_ValidateEdit(int row, int col, bool& cancel);
    void vfgLabItems_AfterEdit(int row, int col);
    void vfgLabItems_KeyDown(int& keyCode, int shift);
    void vfgLabItems_MouseDown(int button);
    void ChkJc_Click();
    void ChkJY_Click();
    void txtLab_GotFocus(int index);
    void txtLab_LostFocus(int index);
    void txtLab_Validate(int index, bool& cancel);

    // ---- saving and printing -------------------------------------------------------------
    void cmdSave_Click();
    void CmdCancel_Click();
    void CmdPrint_Click();
    // The print up to showing the preview: paper, colours, header, font and the grid, ended.
    void BuildPrintDocument(frmPrintPre& preview);

protected:
    explicit TemplateWindow(TemplateKind kind, QWidget* parent = nullptr);
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    // A modal request for a window already shown modeless brings it to the front.
    int exec() override;

private:
    void buildControls();
    void wireHandlers();
    void setViewing();
    void setEditingState(const QString& state);
    void applyClassRulesDrug(int row, const QString& text);
    void validateDrugName(int row, bool& cancel);
    void validateSheetName(int row, bool& cancel);
    void sheetClassValidate(int row, bool& cancel);
    void sheetClassAfterEdit(int row);
    void validateDept(bool& cancel);
    void fillDefaultFreqUsage(int row, bool onlyEmpty);
    // The tree and the loaders on the connection given, or on one of their own when none is.
    using ConnectionPtr = std::shared_ptr<platform::data::Connection>;
    void fillTemplateTree(const QString& filter, ConnectionPtr conn);
    void loadAny(const QString& name, const QString& tag, ConnectionPtr conn);
    void loadTemplate(const QString& name, const QString& tag, ConnectionPtr conn);
    void loadSheetTemplate(const QString& name, const QString& tag, ConnectionPtr conn);
    QString masterTable() const;
    QString itemsTable() const;
    void printPrepareRow(const QColor& color);
    int printRow() const;

    TemplateKind kind_;
    bool loaded_ = false;
    QList<platform::desktop::ValidateOnLeave*> txtLabGuard_;
    int splitterX_ = 0;
};

class frmPhamsheet : public TemplateWindow {
    Q_OBJECT
public:
    explicit frmPhamsheet(QWidget* parent = nullptr) : TemplateWindow(TemplateKind::Drug, parent) {}
};

class frmsetsheet : public TemplateWindow {
    Q_OBJECT
public:
    explicit frmsetsheet(QWidget* parent = nullptr) : TemplateWindow(TemplateKind::Sheet, parent) {}
};

}  // namespace Templates
