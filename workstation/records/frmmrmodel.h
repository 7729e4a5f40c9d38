#pragma once
// frmMrModel: the doctor's outpatient record templates. Lists the templates the user may see
// (hospital-wide, the login department's and the user's own), shows one at a time, adds new
// ones and changes or deletes the user's own through the template writer.
#include <QString>
#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QPushButton;

namespace platform::desktop {
class Grid;
class OptionButton;
}  // namespace platform::desktop

namespace Records {

class frmMrModel : public QWidget {
    Q_OBJECT
public:
    explicit frmMrModel(QWidget* parent = nullptr);

    // Left column.
    QGroupBox* FrameList;
    QLabel* lblClass;
    platform::desktop::Grid* vsFm;
    QGroupBox* frameProperty;
    platform::desktop::OptionButton *opt1, *opt2, *opt3, *Opt0;
    QWidget* picBtn;
    QPushButton *CmdAdd, *CmdEdit, *cmdDel, *cmdSave;
    // Right side.
    QWidget* picBox;
    QLineEdit *txtMdName, *txtInputCode, *txtMdNo;
    QGroupBox* FrameLR;
    QWidget* labBox;
    // Holds FrameLR; scrolls it where the window is narrower than its fields.
    QScrollArea* lrScroll = nullptr;
    QPlainTextEdit *txtPatientTalk, *txtJws, *TxtHys, *TxtYjs, *txtGmS, *txtJzs, *txtXbS, *txtExamSee,
        *txtExamResult, *txtJY, *txtDispose, *txtMemo;
    QLineEdit *txtCnDiag, *txtDiagnosis, *TxtDiag2, *txtDiag3;
    QComboBox* CobHy;

    // Window state.
    QString EditState;  // "", "ADD", "EDIT"
    qint32 ModelId = 0;
    QString ModelLoginId;
    qint32 ShownRow = 0;
    QString FocusText;
    QString NameAtFocus;

    void InitTemplateGrid();
    void LoadTemplateList();
    void ShowTemplate(qint32 modelId);
    void MarkShareProperty(int row, int property);
    void SetEditState(const QString& state);
    void ClearTemplateFields();
    void ArrangeControls();

    void CmdAdd_Click();
    void CmdEdit_Click();
    void cmdSave_Click();
    void cmdDel_Click();
    void vsFm_RowColChange();
    void vsFm_DblClick();

    // The share property of the selected option, 0 when none is.
    int shareProperty() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildControls();
    void Diagnosis_Validate(QLineEdit* box, bool& cancel);
    void txtMdName_Validate();
    // The 32 values of the template writer, in its order.
    QStringList writerValues() const;
    bool storedAs(qint32 modelId, const QStringList& values) const;
    void writeListRow(int row, qint32 id);
};

}  // namespace Records
