#pragma once
// myGroupBox: a one-line text box with a "..." button that drops down a list of items to
// mark any number of, plus a number box, a memo box for the trailing "other" item and
// OK/Cancel. On OK the marked items become two strings the host stores: Text (display
// text, "a;b;(memo);") and Bm (code string, "1/2/99").
//
// The control raises no events for its host beyond property-change reports (as a
// container would see them) and whether its list is open; open means the control is at
// least 4110 twips high, closed otherwise. Sizes are kept in twips as designed.

#include <QFont>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace platform::desktop {

class myGroupBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int OpenHeight = 4110;  // twips

    explicit myGroupBox(QWidget* parent = nullptr);
    ~myGroupBox() override;

    QString Text() const;
    void setText(const QString& text);
    QString Bm() const { return bm_; }
    void setBm(const QString& bm);

    Q_INVOKABLE void AddList(const QString& item, const QVariant& ignored = {});
    Q_INVOKABLE void Clear();
    Q_INVOKABLE void Refresh() {}

    bool NoMustWriteOther() const { return noMustWriteOther_; }
    void setNoMustWriteOther(bool on);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool on);
    QFont Font();
    void setFont(const QFont& font);
    qint16 ListIndex() const { return listIndex_; }
    void setListIndex(qint16 index);
    qint16 Height() const;
    void setHeight(qint16 twips);
    qint16 Width() const;
    void setWidth(qint16 twips);
    // "True"/"False"; a write of text that is no flag throws the runtime's conversion error.
    QString value() const;
    void setValue(const QString& text);
    QVariant valueIndex() const { return valueIndex_; }
    void setValueIndex(const QVariant& v);
    QString List() const { return list_; }
    void setList(const QString& text);

    // The standard-looking properties that are only kept (ScaleWidth, BackColor, Caption,
    // ...), by name without regard to case; a write converts to the property's type and
    // throws the runtime's conversion error when it cannot. Unknown names are ignored (an
    // invalid QVariant on read).
    QVariant kept(const QString& name) const;
    void setKept(const QString& name, const QVariant& value);

    // Persistence in a property bag: only values that differ from their default are written;
    // loaded values stay kept and do not reach the inner controls.
    void writeProperties(QVariantMap& bag) const;
    void readProperties(const QVariantMap& bag);
    QString committedText() const { return committedText_; }

    bool isListOpen() const;
    int itemCount() const;
    bool isMarked(int index) const;
    void setMarked(int index, bool marked);

    // Inner controls, for hosts' tab order and for tests.
    QLineEdit* MyTxt;
    QPushButton* cmdSelect;
    QListWidget* LstValue;
    QFrame* Frame1;
    QLabel* Label1;
    QLineEdit* TxtValue;
    QLabel* Label2;
    QLineEdit* txtMemo;
    QPushButton* cmdOK;
    QPushButton* CmdCancel;

signals:
    void propertyChanged(const QString& name);
    void listOpenChanged(bool open);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place(QWidget* w, int left, int top, int width, int height);
    void setHeightTwips(int twips);
    void sizeChanged();
    void toggleList();
    void previewFromMarks();
    void markByNumber(const QString& text);
    void commit();
    void cancel();
    int otherIndex() const;

    QString bm_ = QStringLiteral("0");
    QString committedText_;
    bool noMustWriteOther_ = false;
    bool enabled_ = false;
    QFont font_;
    qint16 listIndex_ = 0;
    bool value_ = false;
    QVariant valueIndex_ = QVariant::fromValue<qint16>(0);
    QString list_;
    QVariantMap kept_;  // by lower-case name
    bool wasOpen_ = false;
    int markAtPress_ = Qt::Unchecked;  // the mark of the item under the last press in the list
};

}  // namespace platform::desktop
