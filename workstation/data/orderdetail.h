#pragma once
// The order lines that the consultation screen hands to the ClsPresc save methods: 37 text
// fields per line, addressed field first, then line (from 0), as the screen's array is.
// Numbers are held as their text; the writers parse them (see clspresc.h).
#include <QString>
#include <QStringList>
#include <vector>

class OrderDetailArray {
public:
    static constexpr int FieldCount = 37;

    // The fields, by the presc_detail column each one feeds.
    enum Field {
        Presc_sno = 0, item_class, rcpt_class, rcpt_on_inp_class, class_on_reckoning, item_code, item_name,
        item_spec, batch_no, package_spec, package_unit, repetition, performed_by, amount, price, units,
        order_dept, order_doctor, costs, charges, perform_stat, presctype, subj_code, package, Frequency, Dosage,
        Usage, order_no, order_sub_no, FREQ_DETAIL, daynum, PROVIDED_INDICATOR, perform_nurse, Skin_result,
        perform_result, tym, tymdm
    };

    OrderDetailArray() = default;
    explicit OrderDetailArray(int lines) : lines_(std::size_t(lines > 0 ? lines : 0), QStringList(FieldCount)) {}

    int lineCount() const { return int(lines_.size()); }
    int upperBound() const { return lineCount() - 1; }  // of the line index; -1 when empty

    const QString& at(int field, int line) const { return lines_.at(std::size_t(line)).at(field); }
    void set(int field, int line, const QString& text) { lines_.at(std::size_t(line))[field] = text; }

    // A new line at the end with the given fields (missing ones empty); its index.
    int appendLine(const QStringList& fields = {})
    {
        QStringList line = fields.mid(0, FieldCount);
        while (line.size() < FieldCount)
            line << QString();
        lines_.push_back(line);
        return upperBound();
    }

private:
    std::vector<QStringList> lines_;
};
