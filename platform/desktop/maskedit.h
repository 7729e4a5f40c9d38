#pragma once
// A masked date box "####-##-##" whose empty places show the prompt "0": an empty box
// reads "0000-00-00", a partly typed one "2024-03-00".

#include <QDate>
#include <QLineEdit>

namespace platform::desktop {

class DateMaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DateMaskEdit(QWidget* parent = nullptr);

    // The box as shown, prompts included ("0000-00-00" when empty).
    QString maskedText() const { return displayText(); }
    // The digits shown, without the separators.
    QString clipText() const;
    bool isBlank() const { return maskedText() == QLatin1String("0000-00-00"); }
    // The date shown, invalid when the box is blank or the text is no date.
    QDate date() const;
    void setDate(const QDate& date);
    void clearDate();
};

}  // namespace platform::desktop
